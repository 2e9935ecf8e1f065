/*
 * Reads the user's settings from an INI snapshot into the values a dialog shows. Numbers and
 * colours are parsed from their text, and the terminal program is also resolved to the program
 * that stands for it.
 */
#include "DefaultValues.h"

#include "packet/FontSettings.h"
#include "packet/IniFile.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"

namespace palvex {

DefaultValues readDefaultValues(const IniSnapshot& ini) {
    namespace Names = SettingsNames;
    const QString user = Names::UserSection;
    DefaultValues v;
    v.autoArchive = parseInteger(ini.value(user, Names::AutoArchive)) != 0;
    v.headerFontName = ini.value(user, Names::HeaderFontName);
    v.headerFontSize = parseNumber(ini.value(user, Names::HeaderFontSize));
    // A size of zero or less can't be shown, so the setting's own fallback text is parsed in its
    // place.
    if (v.headerFontSize <= 0)
        v.headerFontSize = parseNumber(Names::HeaderFontSize.fallback);
    v.headerFontBold = parseInteger(ini.value(user, Names::HeaderFontBold)) != 0;
    v.headerFontColor = colorValue(ini.value(user, Names::HeaderFontColor));
    v.postFontColor = colorValue(ini.value(user, Names::PostFontColor));
    v.postSound = ini.value(user, Names::PostSound);
    v.terminalProgram = ini.value(user, Names::TerminalProgram.name, Names::TerminalProgramShown);
    v.terminalShown = v.terminalProgram;
    // Blanks and letter case don't matter for the match. A mapping in the program section wins
    // over the built-in default; if both are empty, terminalShown keeps the stored name.
    if (v.terminalProgram.trimmed().toLower() == Names::TerminalProgramName) {
        QString mapped = ini.value(ProgramSection, Names::TerminalProgramName).trimmed();
        if (mapped.isEmpty())
            mapped = defaultProgramFor(Names::TerminalProgramName);
        if (!mapped.isEmpty())
            v.terminalShown = mapped;
    }
    return v;
}

} // namespace palvex
