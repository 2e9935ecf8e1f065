/*
 * Turns the command line into a StartOptions and holds the Finnish texts for help, version and
 * unreadable file names. Both public parsers feed one loop, which goes through the arguments from
 * left to right and stops at the first error or at a request for help or version. The list must
 * start after the program's own name, since the loop would take that for a packet. Beside each
 * argument goes a flag telling whether its text still names the same file as its bytes.
 */
#include "StartOptions.h"

#include "platform/Version.h"

#include <QFile>

namespace palvex {

namespace {

const QString WorkDirOption = QStringLiteral("--workdir");

// With the home directory /home/u, "~/posti" becomes "/home/u/posti".
QString expandHome(const QString& dir, const QString& homeDir) {
    if (dir == QLatin1String("~"))
        return homeDir;
    // The "~" is replaced and nothing else, as a shell does: the rest may
    // itself look like a whole path ("~//srv", "~/:posti").
    if (dir.startsWith(QLatin1String("~/")))
        return homeDir + dir.mid(1);
    // Anything else stays as given, "~name/posti" included: other users' home directories are not
    // looked up.
    return dir;
}

// The options that QApplication takes for itself, with one or two dashes;
// the first group takes a value.
bool isQtOption(const QString& arg, bool* takesValue) {
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("session"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("visual")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"),
                                      QStringLiteral("sync")};
    // "--style=fusion" is cut to "style" and carries its own value, so takesValue is false;
    // "-style" alone sets it, and the caller must then skip the next argument.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const bool hasValue = name.contains(QLatin1Char('='));
    name = name.section(QLatin1Char('='), 0, 0);
    *takesValue = withValue.contains(name) && !hasValue;
    return withValue.contains(name) || flags.contains(name);
}

// Starts from a fresh StartOptions, so a packet or working directory read before the error is
// dropped.
StartOptions failure(const QString& error) {
    StartOptions options;
    options.action = StartOptions::Action::Error;
    options.error = error;
    return options;
}

// The parse of both forms; readable[i] tells whether arguments[i] names
// what its bytes named.
StartOptions parse(const QStringList& arguments, const QList<bool>& readable,
                   const QString& homeDir) {
    StartOptions options;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString packet;
        // A lone "-" is a packet name, not an option, and after "--" so is everything else, even a
        // name such as "-v".
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            packet = arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        } else if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            // Returns at once, so what follows is not checked: "--version --bad" prints the
            // version, while "--bad --version" is an error.
            options.action = StartOptions::Action::PrintVersion;
            return options;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.action = StartOptions::Action::PrintHelp;
            return options;
        } else if (arg == WorkDirOption || arg.startsWith(WorkDirOption + QLatin1Char('='))) {
            QString dir;
            if (arg == WorkDirOption) {
                if (i + 1 >= arguments.size())
                    return failure(QStringLiteral("Valitsimen --workdir jälkeen puuttuu "
                                                  "työhakemisto."));
                // Moves i to the value, so that readable[i] below speaks of the directory and not
                // of the option. The value is taken whatever it looks like, even with a leading
                // dash.
                dir = arguments[++i];
            } else {
                // Skips the nine characters of the option and the "=": "--workdir=/srv" gives
                // "/srv", and "--workdir=" gives an empty name, refused below.
                dir = arg.mid(WorkDirOption.size() + 1);
            }
            if (dir.isEmpty())
                return failure(QStringLiteral("Valitsimen --workdir työhakemisto on tyhjä."));
            // An unreadable directory name ends the parse, whereas an unreadable packet name is
            // only marked in packetNameUnreadable and left to the caller.
            if (!readable[i])
                return failure(QStringLiteral("Työhakemiston nimessä on merkkejä, joita ei voi "
                                              "lukea; nimeä hakemisto uudelleen: ") +
                               dir);
            // When the option is repeated, the last directory holds.
            options.workDir = expandHome(dir, homeDir);
            continue;
        } else if (bool takesValue = false; isQtOption(arg, &takesValue)) {
            // Without this skip, "fusion" in "-style fusion" would be taken for the packet. A
            // missing value does no harm: i passes the end and the loop stops.
            if (takesValue)
                ++i;
            continue;
        } else {
            return failure(QStringLiteral("Tuntematon valitsin: ") + arg);
        }
        if (!options.packet.isEmpty())
            return failure(QStringLiteral("Anna vain yksi viestipaketti: ") + options.packet +
                           QStringLiteral(", ") + packet);
        options.packet = packet;
        // i is still the packet's own index here, as the branches that move it do not reach this
        // line.
        options.packetNameUnreadable = !readable[i];
    }
    return options;
}

} // namespace

// Text arguments have no bytes to compare with, so each one counts as readable.
StartOptions parseStartOptions(const QStringList& arguments, const QString& homeDir) {
    return parse(arguments, QList<bool>(arguments.size(), true), homeDir);
}

StartOptions parseStartOptions(const QList<QByteArray>& arguments, const QString& homeDir) {
    QStringList texts;
    QList<bool> readable;
    for (const QByteArray& bytes : arguments) {
        texts << QFile::decodeName(bytes);
        // A name is readable when encoding its text gives the same bytes back. Under UTF-8 a lone
        // byte E4 decodes to U+FFFD, which encodes as EF BF BD, so the name is marked unreadable.
        readable << (QFile::encodeName(texts.last()) == bytes);
    }
    return parse(texts, readable, homeDir);
}

QString unreadableFileNameText(const QString& shownName) {
    return QStringLiteral("Tiedoston nimessä on merkkejä, joita ei voi lukea; nimeä tiedosto "
                          "uudelleen.\n\n") +
           shownName;
}

QString versionText() {
    return QStringLiteral("palvex ") + VersionText + QStringLiteral(" (") + ProgramTitle +
           QStringLiteral(")\n");
}

// The list is written by hand and must follow parse when an option changes. The Qt options that
// parse lets through are not shown.
QString helpText() {
    return QStringLiteral(
        "Käyttö: palvex [VALITSIMET] [PAKETTI]\n"
        "\n"
        "Palvex lukee BBS:ien Omen- ja QWK-viestipaketteja ja pakkaa vastaukset.\n"
        "PAKETTI avataan kuin se olisi valittu kohdasta Tiedostot ja Avaa uusi paketti.\n"
        "Lataushakemiston ulkopuolinen paketti kopioidaan ensin lataushakemistoon.\n"
        "Jos samaan työhakemistoon on jo käynnissä Palvex, paketti avataan siinä.\n"
        "\n"
        "Valitsimet:\n"
        "  --workdir HAKEMISTO  työhakemisto (PALVEX.INI, istunnot, ARKISTO ja QWK);\n"
        "                       luodaan, jos sitä ei ole. Oletus: nykyinen hakemisto.\n"
        "  -v, --version        näyttää version ja lopettaa\n"
        "  -h, --help           näyttää tämän ohjeen ja lopettaa\n");
}

} // namespace palvex
