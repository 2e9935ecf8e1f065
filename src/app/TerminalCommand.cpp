/*
 * Takes the terminal's command line from the settings file under the base directory, and turns the
 * outcome of a start attempt into the text for the user.
 */
#include "TerminalCommand.h"

#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/ProgramStart.h"

namespace palvex {

QString terminalCommandLine(const ProgramState& state) {
    return settingsFile(state.BaseDir)
        .read(SettingsNames::UserSection, SettingsNames::TerminalProgram);
}

QString terminalStartMessage(const QString& program, const ProgramStart& start) {
    if (start.started)
        return QString();
    // A missing program gets directions to the settings page; another failure shows the system's
    // own error in quotes.
    if (start.notFound)
        return program.toUpper() +
               QStringLiteral(" ei löytynyt! Mene Alustukset -kohtaan ja edelleen Oletusarvot. "
                              "Valitse sieltä haluamasi terminaaliohjelma ja palaa tähän "
                              "kohtaan uudelleen.");
    return QLatin1Char('"') + start.error.toUpper() + QLatin1Char('"');
}

} // namespace palvex
