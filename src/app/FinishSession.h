#pragma once

#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/SessionList.h"
#include "platform/FileResult.h"
#include "platform/ProgramStart.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace palvex {

// Finishing a session ("Lopeta &istunto"): which reply form, the packer's
// command lines, what the reply packet must hold and which files go
// afterwards, and the workflow (FinishSession) that takes these steps in
// their order and hands each question, message and program run to the
// window as a value.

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
// extraNames: the files of the "QWK" subdirectory sent beside <BBSID>.MSG
// (HEADERS.DAT, VOTING.DAT).
PackerCommand qwkPackerCommand(const QString& packerPath, const QString& uploadDir,
                               const QString& baseDir, const QString& bbsId,
                               const QStringList& extraNames = {});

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

// One making of a reply packet, in two steps around the packer's run:
// setAsideEarlier moves an earlier packet that the user let be replaced
// into the folder of replaced packets; settlePacking checks that the packer
// ended well and that the packet it made holds every one of contents. On
// any failure the earlier packet is put back and the packet made is
// removed, unless the packer took away one of movedFiles (files that exist
// nowhere else): then the packet made may hold the only copy, and it is
// kept among the replaced packets too.
struct ReplyPacking {
    QString packet;         // the reply packet to make, full path
    QString earlier;        // the earlier packet it replaces (the one of that name), or empty
    QStringList contents;   // the names the packet must hold
    QStringList movedFiles; // full paths
};
// Where the earlier packet was put aside (empty when there was none), or
// why it could not be: then nothing may be packed.
[[nodiscard]] FileValue<QString> setAsideEarlier(const ReplyPacking& packing);
struct [[nodiscard]] PackedReplies : FileResult {
    QString kept; // where the earlier packet is kept after a success
};
// earlierKept: what setAsideEarlier gave; run: the packer's run.
[[nodiscard]] PackedReplies settlePacking(const ReplyPacking& packing, const QString& earlierKept,
                                          const ProgramStart& run);
// The message of a finished packing, naming the kept earlier packet.
QString packetReadyText(const QString& packet, const QString& kept);

// The sysop orders a QWK reply packet leaves out, and the question whether
// to go on without them.
QString ordersLeftOutQuestion(int orders);
// The votes an OMEN reply packet leaves out, and the question whether to go
// on without them; the OMEN form has no ballots.
QString votesLeftOutQuestion(int votes);
inline const QString OnlyVotesForOmen = QStringLiteral(
    "Istunnossa on vain ääniä, joita OMEN-vastauspaketti ei voi kuljettaa. Pakkausta ei "
    "tehty; äänet voi lähettää QWK-muodossa.");
inline const QString NoQwkMessagesLeft = QStringLiteral(
    "Istunnossa on vain ylläpitäjän käskyjä, joita QWK-vastauspaketti ei voi kuljettaa. "
    "Pakkausta ei tehty; käskyt voi lähettää OMEN-muodossa.");

// What finishing asks of its window, one step at a time.
struct FinishStep {
    enum class Kind {
        Done,      // the command has ended
        Notice,    // show text, then next()
        Question,  // ask text, then answer()
        Archive,   // archive the session (the window asks the note), then archived()
        RunPacker, // run packer minimised in directory and wait, then packerRan()
    };
    enum class Notice { Information, Warning, Stop };
    enum class Question {
        Archive,        // Yes/No/Cancel, titled ArchiveQuestionTitle
        Form,           // Yes/No/Cancel, titled FormatQuestionTitle
        ReplaceEarlier, // Yes/No with No the default: the earlier packet may be unsent
        OrdersLeftOut,  // Yes/No
        VotesLeftOut,   // Yes/No
    };
    Kind kind = Kind::Done;
    QString text;
    Notice notice = Notice::Information;
    Question question = Question::Archive;
    PackerCommand packer;
    QString directory; // RunPacker: the packer is given the session's files by relative names
    bool busy = false; // the busy pointer shows from this step to the end
};
enum class FinishAnswer { Yes, No, Cancel };

// One finishing of a session. The window shows the sessions, hands the
// choice to choose() and then carries out each step returned, passing the
// answer back, until Done. Nothing is removed until the packer has ended
// well and the packet holds what it was to hold; every failure leaves the
// replies, the session and an earlier reply packet in place, and a replaced
// packet is kept aside. A call that does not answer the step given ends
// the command.
class FinishSession {
public:
    // archiveOffered: the window can archive a session; without it the
    // archive question is not asked.
    FinishSession(const ProgramState& state, bool archiveOffered);

    // The sessions to choose from, in the order the picker lists them.
    const QList<SessionEntry>& sessions() const { return m_sessions; }
    QStringList sessionNames() const;
    // The picker's choice, an index of sessions(); outside it nothing is done.
    [[nodiscard]] FinishStep choose(int index);
    [[nodiscard]] FinishStep next();
    [[nodiscard]] FinishStep answer(FinishAnswer answer);
    [[nodiscard]] FinishStep archived(bool ok);
    [[nodiscard]] FinishStep packerRan(const ProgramStart& run);

    // The session chosen, for the archiving.
    const QString& sessionId() const { return m_id; }

private:
    enum class Stage {
        Ended,
        Notices,
        AskArchive,
        Archiving,
        AskForm,
        AskReplace,
        AskOrders,
        AskVotes,
        RunningPacker,
    };
    FinishStep archiveStep();
    FinishStep archiveNow();
    FinishStep formStep();
    FinishStep packStep();
    FinishStep qwkStep();
    FinishStep omenStep();
    FinishStep omenPackStep();
    FinishStep afterReplaceQuestion();
    FinishStep qwkWriteStep();
    FinishStep packerStep();
    FinishStep afterPacker(const ProgramStart& run);
    FinishStep ask(FinishStep::Question question, const QString& text, Stage stage);
    // Ends the command with these messages; after, when set, runs once the
    // last has been shown.
    FinishStep tell(QList<FinishStep> notices, std::function<void()> after = {});
    FinishStep tell(FinishStep::Notice notice, const QString& text);
    FinishStep notice(FinishStep::Notice notice, const QString& text) const;
    FinishStep ended();
    bool uploadDirReady(QList<FinishStep>& refusal) const;
    // Removes what the stopped packing made: the QWK message file and the
    // lists copied for the OMEN packet.
    void removeMadeFiles();

    QString m_base;
    UserSettings m_user;
    int m_autoArchive = 0;
    bool m_archiveOffered = false;
    QList<SessionEntry> m_sessions;

    Stage m_stage = Stage::Ended;
    bool m_busy = false;
    QString m_id;
    QString m_bbsName;
    CharsetFlags m_charset;
    ReplyForm m_form = ReplyForm::Omen;
    QString m_bbsId;       // QWK
    QString m_earlierSeen; // an earlier packet found in the upload directory
    ReplyPacking m_packing;
    QString m_earlierKept;
    PackerCommand m_packer;
    QStringList m_madeFiles;
    QList<FinishStep> m_notices;
    std::function<void()> m_afterNotices;
};

} // namespace palvex
