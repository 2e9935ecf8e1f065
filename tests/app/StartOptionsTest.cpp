/*
 * Checks how a command line becomes an action, a working directory, a packet name or an error
 * message. One table covers arguments already decoded to text, and a second test passes raw bytes,
 * where a name may fail to decode. The parser gets the home directory as a parameter, so the
 * expansion of "~" does not depend on who runs the tests. The last test pins the start of the help
 * and the whole version line.
 */
#include "app/StartOptions.h"

#include <gtest/gtest.h>

using namespace palvex;
using Action = StartOptions::Action;

namespace {

// One row of the table. The error is compared for each action, so an empty one also demands that
// no message is set.
struct Case {
    QStringList arguments;
    Action action;
    QString workDir;
    QString packet;
    QString error;
};

} // namespace

TEST(StartOptions, CommandLinesGiveTheirActionDirectoryPacketOrMessage) {
    const QString home = "/home/matti";
    // Order and position matter in several rows: "--help" wins over the unknown option after it,
    // "--version" wins over the packet before it, but after "--" the same word is a packet name.
    // In "~//srv/posti" just the "~" is replaced, giving "/home/matti" + "//srv/posti", while
    // "~matti/x" stays as it is because no slash follows the "~".
    const Case cases[] = {
        {{}, Action::Run, "", "", ""},
        {{"MYBBS.QWK"}, Action::Run, "", "MYBBS.QWK", ""},
        {{"--workdir", "/srv/posti", "OMEN12.ZIP"}, Action::Run, "/srv/posti", "OMEN12.ZIP", ""},
        {{"--workdir=/srv/posti"}, Action::Run, "/srv/posti", "", ""},
        // The desktop passes the "~" on as it is.
        {{"--workdir", "~/.local/share/palvex"},
         Action::Run,
         "/home/matti/.local/share/palvex",
         "",
         ""},
        {{"--workdir", "~"}, Action::Run, "/home/matti", "", ""},
        // What follows "~/" stays under the home directory, whatever it is.
        {{"--workdir", "~//srv/posti"}, Action::Run, "/home/matti//srv/posti", "", ""},
        {{"--workdir", "~/:posti"}, Action::Run, "/home/matti/:posti", "", ""},
        {{"--workdir", "~matti/x"}, Action::Run, "~matti/x", "", ""},
        // Qt's own options and their values are passed over.
        {{"-platform", "offscreen", "--style=Fusion", "-reverse", "A.QWK"},
         Action::Run,
         "",
         "A.QWK",
         ""},
        {{"--", "--version"}, Action::Run, "", "--version", ""},
        {{"-"}, Action::Run, "", "-", ""},
        {{"A.QWK", "--version"}, Action::PrintVersion, "", "", ""},
        {{"-v"}, Action::PrintVersion, "", "", ""},
        {{"--help", "--bogus"}, Action::PrintHelp, "", "", ""},
        {{"-h"}, Action::PrintHelp, "", "", ""},
        {{"--bogus"}, Action::Error, "", "", QString::fromUtf8("Tuntematon valitsin: --bogus")},
        {{"--workdir"},
         Action::Error,
         "",
         "",
         QString::fromUtf8("Valitsimen --workdir jälkeen puuttuu työhakemisto.")},
        {{"--workdir="},
         Action::Error,
         "",
         "",
         QString::fromUtf8("Valitsimen --workdir työhakemisto on tyhjä.")},
        {{"A.QWK", "OMEN12.ZIP"},
         Action::Error,
         "",
         "",
         QString::fromUtf8("Anna vain yksi viestipaketti: A.QWK, OMEN12.ZIP")},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the joined arguments identify a failing one.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StartOptions options = parseStartOptions(c.arguments, home);
        EXPECT_EQ(options.action, c.action);
        // Directory and packet count for a run alone; the empty columns of the other rows are not
        // compared.
        if (c.action == Action::Run) {
            EXPECT_EQ(options.workDir, c.workDir);
            EXPECT_EQ(options.packet, c.packet);
        }
        EXPECT_EQ(options.error, c.error);
    }
}

TEST(StartOptions, ANameWhoseBytesAreNoTextCannotBeOpened) {
    const QString home = "/home/matti";
    // UTF-8 names, blanks and quotes in them, are names like any other.
    const StartOptions utf8 =
        parseStartOptions(QList<QByteArray>{"--workdir", "/srv/k\xc3\xa4ytt\xc3\xa4j\xc3\xa4",
                                            "q\" \"b \xc3\x84\xc3\xa4nilinja.QWK"},
                          home);
    EXPECT_EQ(utf8.action, Action::Run);
    // The byte pair c3 a4 is "ä" in UTF-8, so three pairs give the three letters of the name.
    EXPECT_EQ(utf8.workDir, QString::fromUtf8("/srv/käyttäjä"));
    EXPECT_EQ(utf8.packet, QString::fromUtf8("q\" \"b Äänilinja.QWK"));
    EXPECT_FALSE(utf8.packetNameUnreadable);

    // Latin-1 bytes in a UTF-8 system: the packet is marked, shown as well
    // as it can be.
    const StartOptions latin1 = parseStartOptions(QList<QByteArray>{"\xc4\xe4nilinja.QWK"}, home);
    // A packet name that does not decode is no parse error: the action stays Run, and the flag
    // carries the fault to the caller.
    EXPECT_EQ(latin1.action, Action::Run);
    EXPECT_TRUE(latin1.packetNameUnreadable);
    // Byte c4 needs a continuation byte after it and e4 is none, so decoding fails there. How the
    // two bytes are shown is left open; the ASCII rest must survive.
    EXPECT_TRUE(latin1.packet.endsWith("nilinja.QWK"));
    EXPECT_EQ(unreadableFileNameText("/dl/" + latin1.packet),
              QString::fromUtf8("Tiedoston nimessä on merkkejä, joita ei voi lukea; nimeä tiedosto "
                                "uudelleen.\n\n/dl/") +
                  latin1.packet);

    const StartOptions workDir =
        parseStartOptions(QList<QByteArray>{"--workdir", "/srv/\xe4", "A.QWK"}, home);
    // The working directory is treated more strictly than the packet: an undecodable one stops the
    // start, although the packet beside it is readable.
    EXPECT_EQ(workDir.action, Action::Error);
    EXPECT_TRUE(workDir.error.startsWith(QString::fromUtf8(
        "Työhakemiston nimessä on merkkejä, joita ei voi lukea; nimeä hakemisto uudelleen: ")));
}

TEST(StartOptions, VersionAndHelpAreFinnishAndNameTheVersion) {
    EXPECT_EQ(versionText(), QString::fromUtf8("palvex 3.07.00 (Windows Omen & QWK -etälukija)\n"));
    EXPECT_TRUE(helpText().startsWith(QString::fromUtf8("Käyttö: palvex [VALITSIMET] [PAKETTI]")));
    EXPECT_TRUE(helpText().contains("--workdir HAKEMISTO"));
}
