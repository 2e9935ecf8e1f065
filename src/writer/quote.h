#pragma once

#include <QDialog>

class QRadioButton;

namespace palvex {

class Desktop;

// Chooses the quoting style of a BBS: the sender's initials and ">", or
// ">" alone. A click sets quoteInitials at once (for the rest of the run);
// "&OK" also writes key Quote of the BBS's section.
class quote : public QDialog {
    Q_OBJECT
public:
    quote(bool& quoteInitials, const QString& baseDir, const QString& bbsName, Desktop& desktop,
          QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void store();

    bool& m_quoteInitials;
    QString m_baseDir;
    QString m_bbsName;
    Desktop& m_desktop;
};

} // namespace palvex
