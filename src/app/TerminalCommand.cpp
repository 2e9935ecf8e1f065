#include "TerminalCommand.h"

#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"

namespace palvex {

QString terminalStartMessage(const QString& program, const ProgramStart& start) {
    if (start.started)
        return QString();
    if (start.notFound)
        return program.toUpper() +
               QStringLiteral(" ei löytynyt! Mene Alustukset -kohtaan ja edelleen Oletusarvot. "
                              "Valitse sieltä haluamasi terminaaliohjelma ja palaa tähän "
                              "kohtaan uudelleen.");
    return QLatin1Char('"') + start.error.toUpper() + QLatin1Char('"');
}

void callTerminal(const ProgramState& state, Desktop& desktop) {
    const QString program = settingsFile(state.BaseDir)
                                .read(SettingsNames::UserSection, SettingsNames::TerminalProgram);
    // The terminal takes its own keyboard: the carriage return and line feed
    // that woke a terminal of the old desktop cannot be sent to another
    // program's window here, and a terminal of today needs none.
    const ProgramStart start = desktop.startProgram(program, WindowState::Normal);
    const QString message = terminalStartMessage(program, start);
    if (!message.isEmpty())
        desktop.messageBox(message, MsgIcon::None, MsgButtons::Ok);
}

} // namespace palvex
