#pragma once

#include <QDialog>

class QLabel;

namespace palvex {

class DropDownList;

// The session picker: a prompt, a drop-down list of BBS names and "&OK" /
// "&Ulos". The result is the position of the chosen entry, or -1.
class Sessions : public QDialog {
    Q_OBJECT
public:
    explicit Sessions(QWidget* mainWindow);

    // Shows the picker modally over the main window's top-left corner.
    int pick(const QString& prompt, const QStringList& bbsNames,
             const QString& editText = QStringLiteral("Hiiri tai nuolinäppäin"));

private:
    QLabel* m_prompt;
    DropDownList* m_list;
    int m_choice = -1;
};

} // namespace palvex
