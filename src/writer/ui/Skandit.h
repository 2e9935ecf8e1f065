#pragma once

#include "packet/ProgramState.h"

#include <QDialog>

class QRadioButton;

namespace palvex {

class Desktop;

// Chooses the character set of a BBS. It always opens on "I&BM"; "&OK"
// sets flags() to the chosen set, "&Ulos" leaves them as they were given.
// The caller stores the result in the settings file. The caption is the
// BBS's name (the packet's bytes) read through the set selected, so the
// user sees which set spells it right.
class Skandit : public QDialog {
    Q_OBJECT
public:
    Skandit(const CharsetFlags& flags, const QString& bbsName, Desktop& desktop,
            QWidget* parent = nullptr);

    CharsetFlags flags() const { return m_flags; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CharsetFlags selected() const;
    void showCaption();

    QString m_bbsName;
    CharsetFlags m_flags;
    Desktop& m_desktop;
    QRadioButton* m_iso = nullptr;
    QRadioButton* m_ibm = nullptr;
    QRadioButton* m_sf7 = nullptr;
};

} // namespace palvex
