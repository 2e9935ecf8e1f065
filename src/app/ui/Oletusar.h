#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;

namespace palvex {

class Desktop;
struct ProgramState;

// "Oletusarvot": seven options on the left that act as commands, each
// choice written to [USER] at once; on the right the values in force, the
// header and mail samples drawn in their fonts and colours.
class Oletusar : public QDialog {
    Q_OBJECT
public:
    Oletusar(ProgramState& state, Desktop& desktop, QWidget* parent = nullptr);

    // Reads the values in force into the right-hand side.
    void refresh();

private:
    QRadioButton* command(const QString& name, const QString& caption, void (Oletusar::*run)());
    void archiveAutomatically();
    void archiveManually();
    void chooseSound();
    void soundOff();
    void chooseHeaderFont();
    void choosePostColor();
    void chooseTerminal();
    void write(const QList<QPair<QString, QString>>& values);

    ProgramState& m_state;
    Desktop& m_desktop;
    QRadioButton* m_autoOption = nullptr;
    QRadioButton* m_manualOption = nullptr;
    QLabel* m_autoState = nullptr;
    QLabel* m_manualState = nullptr;
    QLabel* m_headerSample = nullptr;
    QLabel* m_postSample = nullptr;
    QLabel* m_soundFile = nullptr;
    QLabel* m_soundState = nullptr;
    QLabel* m_terminal = nullptr;
};

} // namespace palvex
