#pragma once

#include "packet/IniFile.h"
#include "platform/FileResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace palvex {

// The model of finishing a session: which reply form, the packer's command
// lines, what the reply packet must hold and which files go afterwards.

// The session picker of the command.
inline const QString FinishPickerPrompt = QStringLiteral("Lopeta istunto");
inline const QString FinishPickerEditText = QStringLiteral("Nuolinäppäimet tai hiiri.");
inline const QString NoRepliesWritten = QStringLiteral("Viestejä ei ole kirjoitettu.");
inline const QString ArchiveQuestionTitle = QStringLiteral("Viestipaketin arkistointi");
inline const QString ArchiveQuestion =
    QStringLiteral("Siirretäänkö istunto arkistoon ennen pakkaamista?\n"
                   "Cancel peruuttaa koko pakkaustoiminnon.");
inline const QString FormatQuestionTitle = QStringLiteral("Valitse viestimuoto (OMEN tai QWK)");
inline const QString UnknownFormatQuestion = QStringLiteral(
    "Käytettyä viestimuotoa ei pystytä jostain syystä tunnistamaan. Jos käytetään Omen-muotoa, "
    "vastaa Yes. Jos haluat QWK-paketin, vastaa NO. Jos vastaat Cancel, peruutetaan koko "
    "pakkaustoiminto");
inline const QString PacketReadyText =
    QStringLiteral("Viestipaketti löytyy lähetettäväksi seuraavasta hakemistosta:\n\n");

enum class ReplyForm { Omen, Qwk };

// How the reply form is found from the BBS's section: OmenUsed and QWKUsed
// decide it when only one is set; with both the user is asked with the
// form of the last packet proposed, with neither the user is asked plainly.
struct FormChoice {
    enum Kind { Decided, AskBoth, AskUnknown } kind = AskUnknown;
    ReplyForm form = ReplyForm::Omen; // Decided: the form; AskBoth: the proposed one
};
FormChoice chooseReplyForm(const IniSnapshot& settings, const QString& bbsName);
// The question asked when the BBS knows both forms, proposing form.
QString bothFormsQuestion(const QString& bbsName, ReplyForm proposed);

// True when HEADER<id>.BBS exists and holds a byte other than NUL.
bool hasReplies(const QString& baseDir, const QString& sessionId);

// A record from number OmenReplyLimit on (a text with three digits in its
// name) that is not deleted: the OMEN reply packet cannot carry it.
bool hasRepliesBeyondOmenLimit(const QString& baseDir, const QString& sessionId);
// The refusal, proposing the QWK form when the BBS knows it.
QString omenLimitRefusal(bool qwkKnown);

// The skip and trash lists as sent: each is copied into its .PST file
// when it exists and is not empty, the trash list with CR LF after it. The
// selection SELECT<id>.CNF goes as it is when it exists.
struct OmenReplyParts : FileResult {
    bool selection = false;
    bool trashList = false;
    bool skipList = false;
    QStringList madeFiles; // the .PST files written here, full paths
};
OmenReplyParts prepareOmenReplyParts(const QString& baseDir, const QString& sessionId);

// The packer's commands: the user's command line, [USER] PkZip as loaded
// (with its blank at the end), and the arguments added to it, each whole.
struct PackerCommand {
    QString commandLine;
    QStringList arguments;
};
PackerCommand omenPackerCommand(const QString& packerPath, const QString& uploadDir,
                                const QString& sessionId, const OmenReplyParts& parts);
PackerCommand qwkPackerCommand(const QString& packerPath, const QString& uploadDir,
                               const QString& baseDir, const QString& bbsId);

// The names of the files in baseDir that the OMEN packing moves, found
// before the packer runs: the reply packet must hold each of them.
QStringList omenPacketContents(const QString& baseDir, const QString& sessionId,
                               const OmenReplyParts& parts);

// An earlier reply packet of the session in the upload directory, full
// path, or empty: RETURN<id>.??? or <BBSID>.REP.
QString earlierOmenReplyPacket(const QString& uploadDir, const QString& sessionId);
QString earlierQwkReplyPacket(const QString& uploadDir, const QString& bbsId);
QString replacePacketQuestion(const QString& packetPath);

// The names of the entries of a ZIP archive, or why it cannot be read.
FileValue<QStringList> zipEntryNames(const QString& archivePath);
// Checks the reply packet the packer made: it exists and holds every one
// of names (letter case ignored). The message names what is missing.
FileResult checkReplyPacket(const QString& archivePath, const QStringList& names);

// What is shown when the packer could not be started, failed, or left no
// packet that holds the replies; packerOutput is the packer's own text.
QString packerNotStartedText(const QString& error);
QString packerFailedText(int exitCode, const QString& packerOutput);
QString packetCheckFailedText(const QString& reason);

// The sysop orders a QWK reply packet leaves out, and the question whether
// to go on without them.
QString ordersLeftOutQuestion(int orders);
inline const QString NoQwkMessagesLeft = QStringLiteral(
    "Istunnossa on vain ylläpitäjän käskyjä, joita QWK-vastauspaketti ei voi kuljettaa. "
    "Pakkausta ei tehty; käskyt voi lähettää OMEN-muodossa.");

// Removes the packet files of a finished session: INDEX, NEWMSG and SYSTEM,
// every OMEN<id>.??? of the download directory, then INFO, NFILE, BNAMES,
// BULLET and SELECT when present. Reply texts, skip and trash lists and the
// user list stay.
void deleteSessionFiles(const QString& baseDir, const QString& downloadDir,
                        const QString& sessionId);

} // namespace palvex
