#pragma once

#include "packet/IniFile.h"
#include "platform/FileResult.h"
#include "platform/ProgramStart.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
struct [[nodiscard]] OmenReplyParts : FileResult {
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
// path, or empty: RETURN<id>.ZIP, else the first RETURN<id>.???, or
// <BBSID>.REP.
QString earlierOmenReplyPacket(const QString& uploadDir, const QString& sessionId);
QString earlierQwkReplyPacket(const QString& uploadDir, const QString& bbsId);
// Asked with No as its default: the earlier packet may hold replies that
// were never sent.
QString replacePacketQuestion(const QString& packetPath);

// A replaced reply packet is kept in this folder of the upload directory,
// under a name no reply packet has ("KOTIBOX-1.REP"), so that finishing
// never takes it for an earlier packet and it is never sent by mistake.
inline const QString ReplacedPacketsFolder = QStringLiteral("korvatut");
// Where the packet at packetPath is kept when it is replaced: the folder of
// replaced packets beside it, its name with "-<n>" in front of the
// extension, n the first number not yet taken there.
QString replacedPacketPath(const QString& packetPath);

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

// One making of a reply packet: an earlier packet that the user let be
// replaced goes into the folder of replaced packets, the packer runs, and
// the packet it made must hold every one of contents. On any failure the
// earlier packet is put back and the packet made is removed, unless the
// packer took away one of movedFiles (files that exist nowhere else): then
// the packet made may hold the only copy, and it is kept among the
// replaced packets too.
struct ReplyPacking {
    QString packet;         // the reply packet to make, full path
    QString earlier;        // the earlier packet it replaces (the one of that name), or empty
    QStringList contents;   // the names the packet must hold
    QStringList movedFiles; // full paths
    std::function<ProgramStart()> runPacker;
};
struct [[nodiscard]] PackedReplies : FileResult {
    QString kept; // where the earlier packet is kept after a success
};
[[nodiscard]] PackedReplies packReplies(const ReplyPacking& packing);
// The message of a finished packing, naming the kept earlier packet.
QString packetReadyText(const QString& packet, const QString& kept);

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
