#pragma once

#include <QString>

// The section of the settings file that maps the Windows programs Palvex
// names to their counterparts on this platform. It lives here, beside the
// program starts that read it; packet/SettingsNames.h takes it in with all
// the other names.
namespace palvex::SettingsNames {

// [Ohjelmat]: one key per Windows program, named as the program in small
// letters. A value is a command line that the file arguments are appended
// to, or one of the program's own windows; an absent or empty key takes the
// working default of the platform (defaultProgramFor).
inline const QString ProgramSection = QStringLiteral("Ohjelmat");
inline const QString WordProcessorProgram = QStringLiteral("write.exe");
inline const QString TextEditorProgram = QStringLiteral("notepad.exe");
inline const QString ClipboardProgram = QStringLiteral("clipbrd.exe");
inline const QString HelpProgram = QStringLiteral("winhelp.exe");
inline const QString TerminalProgramName = QStringLiteral("terminal.exe");

} // namespace palvex::SettingsNames
