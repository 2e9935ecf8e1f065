#pragma once

#include <QDialog>

namespace palvex {

// The About window "AboutZUV": the program's name and version and the time
// of the last run, the [USER] LastRun value as the settings file holds it
// (a day count; empty when the program has not been closed yet). Command1
// closes it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QString& lastRun, QWidget* parent = nullptr);
};

} // namespace palvex
