/*
 * Exercises the store of outgoing replies: a header file of 150-byte records and one text file for
 * each saved message, tied together by the slot number. save picks a freed slot or appends, remove
 * clears a record in place, and the change methods rewrite fields of a record that is already
 * there. The tests compare the bytes on disk as well as the return values, because slot numbers
 * must stay put and a failed or interrupted save must leave earlier replies whole. Others check
 * the lines of the reply list, which are built from the records and the area list.
 */
#include "packet/ReplyFiles.h"
#include "packet/CommitRecovery.h"
#include "platform/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/ReplyRecordBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The id becomes part of the file names: HEADER12.BBS for the records and MSG12 plus the slot
// number for the texts, as in MSG1201.TXT for slot 1.
const QString Id = QStringLiteral("12");

// A move or delete order on message number, always with the same author and subject. moveTo means
// something for a move order only; delete orders pass 0.
ReplyRecord order(quint8 kind, int area, int moveTo, quint32 number) {
    ReplyRecord r = replyRecord(kind, area, number, "Roskaaja", "Mainos");
    r.moveTo = moveTo;
    return r;
}

// Areas as a SYSTEM file gives them: 3 takes both kinds, 7 only private,
// 12 is an alias area taking both, 1215 public only, 2000 read-only.
const AreaList Areas = {
    {QStringLiteral("Yleinen"), QStringLiteral(" 3"), 1 | 4 | 8},
    {QStringLiteral("Yksityiset"), QStringLiteral(" 7"), 1 | 4},
    {QStringLiteral("Naamiaiset"), QStringLiteral(" 12"), 1 | 4 | 8 | 32 | 64},
    {QString::fromLatin1("P\xe4\xe4t\xf6kset"), QStringLiteral(" 1215"), 1 | 8},
    {QStringLiteral("Tiedotteet"), QStringLiteral(" 2000"), 0},
};

// Hidden files are not listed, because QDir::Files alone leaves them out. Sorting by name gives
// the fixed order that the comparisons rely on.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

QString path(const QTemporaryDir& dir, const QString& name) {
    return dir.filePath(name);
}

} // namespace

TEST(ReplyFiles, AMissingHeaderHoldsNoRecordsAndAMissingTextIsNothing) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    const auto records = files.records();
    ASSERT_TRUE(records.ok());
    EXPECT_TRUE(records.value.isEmpty());
    const auto text = files.text(0);
    // A text that is not there is a good result without a value, which callers can tell apart from
    // a read error.
    ASSERT_TRUE(text.ok());
    EXPECT_FALSE(text.value.has_value());
    // Neither creating the object nor reading through it may leave a file behind.
    EXPECT_TRUE(entries(dir).isEmpty());
}

TEST(ReplyFiles, FreedSlotsAreReusedAndTheOthersKeepTheirNumbers) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    const ReplyRecord first =
        replyRecord(ReplyRecord::PublicMessage, 3, 812, "Kalle", "Re: Kes\xe4");
    const ReplyRecord second = replyRecord(ReplyRecord::PrivateMessage, 7, 0, "Sysop", "Kysymys");
    const ReplyRecord third =
        replyRecord(ReplyRecord::AliasMessage, 12, 40000, "Kaikki", "Hei", "Varjo");
    // Slot -1 leaves the choice of slot to save, which returns the number it took. The last
    // argument says that the BBS knows only Omen, which limits the number of records.
    EXPECT_EQ(files.save(first, "eka\r\n", -1, true).value, 0);
    EXPECT_EQ(files.save(second, "toka\r\n", -1, true).value, 1);
    EXPECT_EQ(files.save(third, "kolmas\r\n", -1, true).value, 2);
    // The records follow each other without any file header or separator, so record n starts at n
    // * 150.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")),
              encodeReplyRecord(first) + encodeReplyRecord(second) + encodeReplyRecord(third));
    EXPECT_EQ(readFile(path(dir, "MSG1201.TXT")), QByteArray("toka\r\n"));

    const ReplyFiles::Deletion deleted = files.remove(0);
    ASSERT_TRUE(deleted.result.ok()) << deleted.result.error.toStdString();
    EXPECT_TRUE(deleted.notice.isEmpty());
    // Deleting fills the record with NUL bytes and moves nothing. If the later records slid down,
    // record 1 would no longer belong to MSG1201.TXT.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")),
              QByteArray(150, '\0') + encodeReplyRecord(second) + encodeReplyRecord(third));
    // The text of the deleted reply is gone, while the other two keep their names.
    EXPECT_EQ(entries(dir), (QStringList{"HEADER12.BBS", "MSG1201.TXT", "MSG1202.TXT"}));
    EXPECT_EQ(replyListLines(files.records().value, Areas, {})[0], "Viesti tuhottu.");

    const ReplyRecord fresh = replyRecord(ReplyRecord::PublicMessage, 3, 0, "Kaikki", "Uutta");
    EXPECT_EQ(files.save(fresh, "uusi\r\n", -1, true).value, 0);
    EXPECT_EQ(readFile(path(dir, "MSG1200.TXT")), QByteArray("uusi\r\n"));
    EXPECT_EQ(files.text(2).value, QByteArray("kolmas\r\n"));
    // The slot shows the new reply in place of the deleted one. It reads Uusi because its message
    // number is 0; a reply to an existing message would read Vast with the number.
    EXPECT_EQ(replyListLines(files.records().value, Areas, {})[0],
              " 1) Uusi-> Kaikki -> Yleinen ( 3)  -> Uutta  ->Julkinen viesti");
    // With no slot free, the next one is appended as record 3.
    EXPECT_EQ(files.save(fresh, "nelj\xe4s\r\n", -1, true).value, 3);
    // Slot 0 is taken again, so the file grows from 450 to 600 bytes.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")).size(), 4 * 150);
    EXPECT_EQ(readFile(path(dir, "MSG1203.TXT")), QByteArray("nelj\xe4s\r\n"));
}

TEST(ReplyFiles, SavingAgainIntoItsSlotRewritesTheOneRecord) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    ReplyRecord reply = replyRecord(ReplyRecord::PublicMessage, 3, 812, "Kalle", "Re: Kes\xe4");
    const int slot = files.save(reply, "ensin\r\n", -1, true).value;
    reply.kind = ReplyRecord::PrivateMessage;
    // With a slot given, save overwrites that record and its text instead of looking for a free
    // one. This is how an edited reply keeps its number, here with its kind changed from public to
    // private.
    const auto again = files.save(reply, "sitten\r\n", slot, true);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value, 0);
    // The file equals a single encoded record, so nothing was appended.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), encodeReplyRecord(reply));
    EXPECT_EQ(readFile(path(dir, "MSG1200.TXT")), QByteArray("sitten\r\n"));
    EXPECT_EQ(entries(dir), (QStringList{"HEADER12.BBS", "MSG1200.TXT"}));
}

TEST(ReplyFiles, ASaveThatCannotBeWrittenLeavesBothFiles) {
#ifdef Q_OS_UNIX
    // The text too large for the disk, and the header too large for it.
    struct Case {
        const char* what;
        int records;
        QByteArray text;
    };
    // Both cases run against a limit of 1000 bytes. The 4000-byte text exceeds it by itself. In
    // the other case the text is short, but six old records take 900 bytes and a seventh makes
    // 1050, so it is the header that fails.
    const Case cases[] = {
        {"text", 1, QByteArray(4000, 't')},
        {"header", 6, QByteArray("lyhyt\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const ReplyFiles files(dir.path(), Id);
        QList<ReplySlot> old;
        for (int r = 0; r < c.records; ++r)
            old << replyRecord(ReplyRecord::PublicMessage, 3, 100 + r, "Kalle", "Vanha");
        const QByteArray oldHeader = encodeReplyHeader(old);
        // The old files are written directly and before the limit applies, so only the save under
        // test can run into it.
        writeFile(path(dir, "HEADER12.BBS"), oldHeader);
        writeFile(path(dir, "MSG1200.TXT"), "vanha\r\n");
        // Taken before the save, so that a new text file or a temporary file left by the failed
        // save shows up as a difference.
        const QStringList before = entries(dir);
        FileResult saved;
        {
            // The limit object lives only inside this block; the checks after it run when it is
            // gone.
            FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.active());
            saved = files.save(replyRecord(ReplyRecord::PublicMessage, 3, 0, "Kaikki", "Uusi"),
                               c.text, -1, true);
        }
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error.contains("ei voitu kirjoittaa")) << saved.error.toStdString();
        // Record and text must fail together. A header naming a reply without its text, or a text
        // without its record, would be a half-saved message.
        EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), oldHeader);
        EXPECT_EQ(readFile(path(dir, "MSG1200.TXT")), QByteArray("vanha\r\n"));
        EXPECT_EQ(entries(dir), before);
    }
#endif
}

TEST(ReplyFiles, ASaveKilledAtAnyStepKeepsEveryEarlierReplyAndTheNextTakesAFreeSlot) {
    // Replies as the editor writes them: many lines, PC-set letters and
    // box drawing, CR LF.
    const auto text = [](const char* line, int lines) {
        // Numbers the lines, so a text that is cut short, repeated or mixed with another differs
        // from the expected bytes.
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += line + QByteArray::number(i) + " \x84\x94\x8e\xc4\xb3\r\n";
        return bytes;
    };
    const ReplyRecord first =
        replyRecord(ReplyRecord::PublicMessage, 3, 812, "Kalle", "Re: Kes\xe4");
    const ReplyRecord second = replyRecord(ReplyRecord::PrivateMessage, 7, 0, "Sysop", "Kysymys");
    const ReplyRecord third = replyRecord(ReplyRecord::PublicMessage, 1215, 40000, "Kaikki", "Hei");
    const ReplyRecord fourth = replyRecord(ReplyRecord::PublicMessage, 3, 0, "Liisa", "Lopuksi");
    const QByteArray firstText = text("Ensimm\x84inen vastaus, rivi ", 400);
    const QByteArray secondText = text("Toinen, rivi ", 30);
    const QByteArray thirdText = text("Kolmas, rivi ", 900);
    const QByteArray fourthText = text("Nelj\x84s, rivi ", 5);

    // Recovered at the next start, or by the next save without a restart.
    for (const bool atStart : {true, false}) {
        bool ranThrough = false;
        // The kill moves one step later on each round, until a save finishes without being struck.
        // The number of steps in a save is therefore not written down here and may change, as long
        // as it stays below the cap of 20.
        for (int k = 0; !ranThrough; ++k) {
            SCOPED_TRACE(
                QString("%1 after step %2").arg(atStart ? "start" : "save").arg(k).toStdString());
            ASSERT_LT(k, 20) << "the save never ran through";
            // A fresh directory for each round, so that the remains of one kill cannot affect the
            // next.
            QTemporaryDir dir;
            const ReplyFiles files(dir.path(), Id);
            ASSERT_EQ(files.save(first, firstText, -1, true).value, 0);
            ASSERT_EQ(files.save(second, secondText, -1, true).value, 1);
            {
                // The kill covers the third save only. The first two must already be complete,
                // since they are the earlier replies that have to survive.
                SimulatedKill kill(k);
                const auto saved = files.save(third, thirdText, -1, true);
                ranThrough = !kill.struck();
                // A save that was cut off must not report success, and one that ran through must
                // not report failure.
                EXPECT_EQ(saved.ok(), ranThrough);
            }
            if (atStart) {
                // Done only in the first round of the outer loop. In the second nothing calls the
                // recovery directly, so the reads below and the next save have to cope with what
                // the kill left.
                ASSERT_TRUE(recoverWorkingDirectory(dir.path()).ok());
            }

            const auto records = files.records();
            ASSERT_TRUE(records.ok()) << records.error.toStdString();
            // The elements 0 and 1 are read next, so a shorter list has to stop the test.
            ASSERT_GE(records.value.size(), 2);
            EXPECT_EQ(records.value[0], first);
            EXPECT_EQ(records.value[1], second);
            EXPECT_EQ(files.text(0).value, firstText);
            EXPECT_EQ(files.text(1).value, secondText);
            // The third is there whole, or not at all.
            const bool kept = records.value.size() == 3;
            if (kept) {
                EXPECT_EQ(records.value[2], third);
                EXPECT_EQ(files.text(2).value, thirdText);
            } else {
                EXPECT_EQ(records.value.size(), 2);
                EXPECT_FALSE(files.text(2).value.has_value());
            }

            // The save after the interruption must work in either case, and it must not reuse
            // leftovers of the third text as its own.
            const auto next = files.save(fourth, fourthText, -1, true);
            ASSERT_TRUE(next.ok()) << next.error.toStdString();
            // If the third reply survived, the fourth is appended as record 3; otherwise slot 2 is
            // still open and is taken.
            EXPECT_EQ(next.value, kept ? 3 : 2);
            EXPECT_EQ(files.text(0).value, firstText);
            EXPECT_EQ(files.text(1).value, secondText);
            if (kept) {
                EXPECT_EQ(files.text(2).value, thirdText);
            }
            EXPECT_EQ(files.text(next.value).value, fourthText);
            const QStringList expected =
                kept ? QStringList{"HEADER12.BBS", "MSG1200.TXT", "MSG1201.TXT", "MSG1202.TXT",
                                   "MSG1203.TXT"}
                     : QStringList{"HEADER12.BBS", "MSG1200.TXT", "MSG1201.TXT", "MSG1202.TXT"};
            // Hidden files are included here, unlike in entries(), so temporary files with a
            // leading dot would be found too.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        }
    }
}

TEST(ReplyFiles, TheHundredthMessageIsRefusedOnlyWhereTheBbsKnowsOnlyOmen) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    QList<ReplySlot> full;
    // Fills slots 0 to 99, so the next message would have to become record 100.
    for (int r = 0; r < OmenReplyLimit; ++r)
        full << replyRecord(ReplyRecord::PublicMessage, 1215, quint32(r + 1), "Kalle", "Vastaus");
    const QByteArray header = encodeReplyHeader(full);
    // Only the header is written. The limit counts records, so the texts are not needed.
    writeFile(path(dir, "HEADER12.BBS"), header);
    const ReplyRecord next = replyRecord(ReplyRecord::PublicMessage, 1215, 0, "Kaikki", "Sadas");

    // With true as the last argument the BBS takes Omen replies only, and the full header makes
    // save refuse.
    const auto refused = files.save(next, "ei mahdu\r\n", -1, true);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("enintään 100 viestiä")) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains("Lopeta istunto"));
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), header);
    // The refusal comes without a trace: no MSG12100.TXT is left behind.
    EXPECT_EQ(entries(dir), QStringList{"HEADER12.BBS"});

    // A freed slot below the limit takes the message even then.
    ASSERT_TRUE(files.remove(57).result.ok());
    EXPECT_EQ(files.save(next, "mahtuu\r\n", -1, true).value, 57);
    EXPECT_EQ(readFile(path(dir, "MSG1257.TXT")), QByteArray("mahtuu\r\n"));

    // A BBS that also takes QWK replies gets record 100 and its
    // three-digit text.
    const auto saved = files.save(next, "qwk\r\n", -1, false);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.value, 100);
    EXPECT_EQ(readFile(path(dir, "MSG12100.TXT")), QByteArray("qwk\r\n"));
    // Record 100 starts at byte 15000 and is the last one, so mid without a length gives exactly
    // that record.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")).mid(100 * 150), encodeReplyRecord(next));
}

TEST(ReplyFiles, ListLinesShowKindAreaAndTheWholeNumber) {
    struct Case {
        ReplySlot slot;
        const char* line;
    };
    // A message number of 0 gives Uusi without a number, any other gives Vast and the number. An
    // alias message shows neither word, and no kind at the end. An area that is not in the list is
    // shown by its number, as 3333 here. The number 0x1234 of the move order is printed in decimal
    // as 4660.
    const Case cases[] = {
        {std::nullopt, "Viesti tuhottu."},
        // Numbers above 32767 and above 65535 show unsigned and whole.
        {replyRecord(ReplyRecord::PublicMessage, 3, 40000, "Kalle", "Re: Kes\xe4"),
         " 1) Vast-> (40000) Kalle -> Yleinen ( 3)  -> Re: Kes\xe4  ->Julkinen viesti"},
        {replyRecord(ReplyRecord::PrivateMessage, 3, 70000, "Kalle", "Iso"),
         " 1) Vast-> (70000) Kalle -> Yleinen ( 3)  -> Iso  ->Yksityisviesti"},
        // Only an area that takes both kinds says which one it is.
        {replyRecord(ReplyRecord::PrivateMessage, 7, 0, "Sysop", "Kysymys"),
         " 1) Uusi-> Sysop -> Yksityiset ( 7)  -> Kysymys "},
        {replyRecord(ReplyRecord::PublicMessage, 1215, 5, "Kaikki", "P\xe4\xe4t\xf6s"),
         " 1) Vast-> (5) Kaikki -> P\xe4\xe4t\xf6kset ( 1215)  -> P\xe4\xe4t\xf6s "},
        {replyRecord(ReplyRecord::PrivateMessage, 12, 9, "Kalle", "Salaa", "Varjo"),
         " 1) Vast-> (9) Kalle -> Naamiaiset ( 12)  -> Salaa (From Alias Varjo)  ->Yksityisviesti"},
        {replyRecord(ReplyRecord::AliasMessage, 12, 9, "Kalle", "Julki", "Varjo"),
         " 1) Kalle -> Naamiaiset ( 12)  -> Julki (From Alias Varjo) "},
        {replyRecord(ReplyRecord::PublicMessage, 3333, 0, "Kaikki", "Kadonnut"),
         " 1) Uusi-> Kaikki -> Alue n:o  3333 -> Kadonnut "},
        // A move order shows the area it moves the message to.
        {order(ReplyRecord::MoveOrder, 3, 7, 0x1234),
         " 1) Siirretty-> (4660) Roskaaja -> Yksityiset ( 7)  -> Mainos "},
        {order(ReplyRecord::DeleteOrder, 3, 0, 40000),
         " 1) Poistettu-> (40000) Roskaaja -> Yleinen ( 3)  -> Mainos "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Slot 0 is passed each time, which is why the expected lines start with 1. They are
        // written as Latin-1 bytes and have to be widened before comparing.
        EXPECT_EQ(replyListLine(0, c.slot, Areas, {}), QString::fromLatin1(c.line));
    }
    // The 7-bit set is shown in the display set; line numbers count from 1.
    const ReplyRecord seven = replyRecord(ReplyRecord::PublicMessage, 3, 0, "J{rvi", "Kes{");
    // Index 41 is shown as 42, and the brace that stands for ä in the 7-bit set is converted in
    // both the name and the subject.
    EXPECT_EQ(
        replyListLine(41, seven, Areas, {true, false, false}),
        QString::fromLatin1(" 42) Uusi-> J\xe4rvi -> Yleinen ( 3)  -> Kes\xe4  ->Julkinen viesti"));
    // A UTF-8 reply's fields are shown from UTF-8, whatever the BBS's set.
    const ReplyRecord utf8 = replyRecord(ReplyRecord::AliasMessage, 12, 9, "B\xc3\xb6rje",
                                         "\xe3\x81\x93 \xe2\x82\xac", "\xc3\x96");
    EXPECT_EQ(replyListLine(0, utf8, Areas, {false, false, true}, true),
              QStringLiteral(" 1) Börje -> Naamiaiset ( 12)  -> こ € (From Alias Ö) "));
    // The same record twice, with one flag for each. Without the flag its bytes are shown one
    // letter per byte, so ö becomes two letters; with it they are decoded as UTF-8.
    EXPECT_EQ(
        replyListLines({utf8, utf8}, Areas, {false, false, true}, {false, true}),
        (QStringList{QString::fromLatin1(" 1) B\xc3\xb6rje -> Naamiaiset ( 12)  -> "
                                         "\xe3\x81\x93 \xe2\x82\xac (From Alias \xc3\x96) "),
                     QStringLiteral(" 2) Börje -> Naamiaiset ( 12)  -> こ € (From Alias Ö) ")}));
}

TEST(ReplyFiles, DeletingARecordWhoseTextIsGoneSaysSo) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    ASSERT_TRUE(
        files.save(replyRecord(ReplyRecord::PublicMessage, 3, 0, "A", "B"), "x\r\n", -1, true)
            .ok());
    // Takes the text away behind the store's back, leaving a record that points to nothing.
    ASSERT_TRUE(QFile::remove(path(dir, "MSG1200.TXT")));
    const ReplyFiles::Deletion deleted = files.remove(0);
    // A missing text is a notice and not an error: the record is still cleared, or the user could
    // never get rid of it.
    EXPECT_TRUE(deleted.result.ok());
    EXPECT_EQ(deleted.notice, "MSG1200.TXT:a ei löydy");
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), QByteArray(150, '\0'));
    // A freed slot is not there to delete again.
    EXPECT_EQ(files.remove(0).result.error, "Viestiä ei löydy tai se on tuhottu.");
}

TEST(ReplyFiles, AnOrderKeepsItsAreaAndAMessageTakesANewOne) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    QList<ReplySlot> records = {order(ReplyRecord::DeleteOrder, 3, 0, 812),
                                order(ReplyRecord::MoveOrder, 3, 7, 812),
                                replyRecord(ReplyRecord::PublicMessage, 3, 0, "Kaikki", "Aihe")};
    writeFile(path(dir, "HEADER12.BBS"), encodeReplyHeader(records));
    // Records 0 and 1 are the two orders. Each refers to a message in its area, so the area cannot
    // be changed without pointing the order at another message.
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        const FileResult refused = files.changeArea(r, 1215);
        EXPECT_TRUE(refused.error.contains("aluetta ei voi vaihtaa"))
            << refused.error.toStdString();
        EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), encodeReplyHeader(records));
    }
    ASSERT_TRUE(files.changeArea(2, 1215).ok());
    // Record 2 starts at 2 * 150 = 300 and its area lies at offset 1. 1215 is 0x04BF, stored low
    // byte first as BF 04.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")).mid(300 + 1, 2), QByteArray("\xbf\x04", 2));
    records[2]->area = 1215;
    // Comparing the whole file shows that nothing but the area of record 2 changed.
    EXPECT_EQ(readFile(path(dir, "HEADER12.BBS")), encodeReplyHeader(records));
}

TEST(ReplyFiles, SubjectAndAliasChangesStayInTheirFields) {
    QTemporaryDir dir;
    const ReplyFiles files(dir.path(), Id);
    ReplyRecord record = replyRecord(ReplyRecord::AliasMessage, 12, 9, "Kalle", "Vanha", "Varjo");
    ASSERT_TRUE(files.save(record, "x\r\n", -1, true).ok());
    // Both new values are longer than their fields, 100 bytes against 72 and 30 against 20, so an
    // unbounded write would run into the bytes that follow.
    ASSERT_TRUE(files.changeSubject(0, QByteArray(100, 's')).ok());
    ASSERT_TRUE(files.changeAlias(0, QByteArray(30, 'a')).ok());
    const QByteArray bytes = readFile(path(dir, "HEADER12.BBS"));
    ASSERT_EQ(bytes.size(), 150);
    // One length byte and 72 bytes of text fill offsets 41 to 113.
    EXPECT_EQ(bytes.mid(41, 73), char(72) + QByteArray(72, 's'));
    // Offsets 114 to 120 lie between subject and alias and must stay NUL, which shows that the
    // long subject stopped at its end.
    EXPECT_EQ(bytes.mid(114, 7), QByteArray(7, '\0'));
    EXPECT_EQ(bytes.mid(121, 21), char(20) + QByteArray(20, 'a'));
    // The record is still an alias message; changing its texts does not touch the kind byte.
    EXPECT_EQ(bytes[0], char(0x21));
    EXPECT_TRUE(inAliasArea(decodeReplyRecord(bytes), Areas));
    EXPECT_FALSE(inAliasArea(replyRecord(ReplyRecord::PublicMessage, 3, 0, "A", "B"), Areas));
}

TEST(ReplyFiles, PrivateAndPublicSwitchOnlyWhereTheAreaTakesBoth) {
    struct Case {
        quint8 kind;
        int area;
        ReplyFiles::KindChange change;
        quint8 kindAfter;
    };
    // Area 3 takes both kinds and lets the switch go either way. An alias message stays as it is
    // even in area 12, which also takes both. Area 7 takes only private mail, and 3333 is not in
    // the list.
    const Case cases[] = {
        {ReplyRecord::PrivateMessage, 3, ReplyFiles::KindChange::MadePublic, 0x01},
        {ReplyRecord::PublicMessage, 3, ReplyFiles::KindChange::MadePrivate, 0x11},
        {ReplyRecord::AliasMessage, 12, ReplyFiles::KindChange::Unchanged, 0x21},
        {ReplyRecord::PrivateMessage, 7, ReplyFiles::KindChange::AreaNotBoth, 0x11},
        {ReplyRecord::PublicMessage, 3333, ReplyFiles::KindChange::AreaMissing, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        QTemporaryDir dir;
        const ReplyFiles files(dir.path(), Id);
        ASSERT_TRUE(files.save(replyRecord(c.kind, c.area, 0, "A", "B"), "x\r\n", -1, true).ok());
        const auto switched = files.switchPrivatePublic(0, Areas);
        // A refused switch is a normal answer and not an error: the call succeeds, and the value
        // tells why the kind stayed the same.
        ASSERT_TRUE(switched.ok());
        EXPECT_EQ(switched.value, c.change);
        // The kind is the first byte of the record: 0x01 public, 0x11 private, 0x21 alias.
        EXPECT_EQ(readFile(path(dir, "HEADER12.BBS"))[0], char(c.kindAfter));
    }
    EXPECT_EQ(kindChangeText(ReplyFiles::KindChange::MadePublic), "Viesti muutettu julkiseksi");
}
