#include "reader/TextSearch.h"
#include "ReaderSession.h"
#include "StoredPassCheck.h"
#include "support/TestFiles.h"

#include "packet/Charsets.h"
#include "packet/MessageIndex.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

using namespace palvex;
using namespace palvex::test;

namespace {

struct TextSearchTest : ::testing::Test {
    ReaderSession session;
    std::unique_ptr<ReaderModel> model;

    void open(const OmenPacket& packet = sixMessages(), int at = 1) {
        session.write(packet);
        EXPECT_TRUE(session.ini().write(packet.bbsName, "lastread", QString::number(at)));
        model = std::make_unique<ReaderModel>(session.state, session.shared());
        ASSERT_TRUE(model->open());
    }
    SearchOutcome search(const QString& text, bool forward) {
        const SearchResult result = searchMessages(*model, session.charset, text, forward);
        EXPECT_EQ(result.markFailure, "");
        return result.outcome;
    }
    // Status bytes of all records on disk.
    std::vector<int> statuses() const {
        std::vector<int> all;
        for (int r = 1; r <= session.index.MessageCount; ++r)
            all.push_back(session.statusOnDisk(r));
        return all;
    }
};

} // namespace

TEST(StoredTextMatcherTest, MatchesAsShownWithLetterCaseIgnored) {
    const struct {
        int charset;
        QByteArray stored;
        const char* text; // UTF-8
        bool matches;
    } cases[] = {
        {9, "Hello World", "world", true},
        {9, "Hello World", "WORLD", true},
        {9, "Hello World", "Hello", true},           // at the start
        {9, "Hello World", "d", true},               // one character, at the end
        {9, "aaab", "aab", true},                    // a shift must not jump over it
        {9, "abcab", "cabd", false},                 // runs off the end
        {9, "ab", "abc", false},                     // longer than the text
        {9, "Hinta 5 \x80", "€", false},             // no byte shows it
        {9, "P\xC4\xC4SI\xC4\xC4", "pääsiää", true}, // Latin-1 letters, upper case stored
        {7, "P[[SI[[ {iti}", "PÄÄSIÄÄ ÄITIÅ", true},
        {7, "x[y", "xäy", true},
        {8, "\x8E\x84ni", "ääni", true},
        {8, "\xC4\xC4\xC4", "ä", false}, // box drawing in the PC set, not a letter
        {8, "\xC4\xC4\xC4", "───", true},
    };
    for (const auto& c : cases) {
        const StoredTextMatcher matcher(charsetFlagsFromCode(QString::number(c.charset)),
                                        QString::fromUtf8(c.text));
        EXPECT_EQ(matcher.matches(c.stored.constData(), c.stored.size()), c.matches)
            << c.charset << " " << c.stored.toStdString() << " / " << c.text;
    }
}

// Against a plain search of the shown text, letter case folded, over many
// short texts of few letters, where a jump too far would miss a place.
TEST(StoredTextMatcherTest, AgreesWithAPlainSearchOfTheShownText) {
    const QByteArray letters = "aAbB[{ \x84\x8E";
    std::mt19937 random(7);
    for (int charset : {7, 8, 9}) {
        const CharsetFlags flags = charsetFlagsFromCode(QString::number(charset));
        for (int round = 0; round < 3000; ++round) {
            QByteArray stored, needle;
            for (int i = int(random() % 40); i > 0; --i)
                stored += letters[random() % letters.size()];
            for (int i = 1 + int(random() % 5); i > 0; --i)
                needle += letters[random() % letters.size()];
            const QString text = bbsTextToDisplay(flags, needle);
            const bool expected =
                bbsTextToDisplay(flags, stored).toCaseFolded().contains(text.toCaseFolded());
            ASSERT_EQ(StoredTextMatcher(flags, text).matches(stored.constData(), stored.size()),
                      expected)
                << charset << " " << stored.toStdString() << " / " << needle.toStdString();
        }
    }
}

// The same over texts long enough to be compared 16 and 32 places at a
// time, with letters whose two cases differ in one bit (a, ä in ISO) and
// in more (ä in the PC set), and texts of one letter and of many.
TEST(StoredTextMatcherTest, AgreesOverTextsComparedManyPlacesAtATime) {
    const QByteArray letters = "aAzZ\xE4\xC4\x84\x8E{[ .=\x1b";
    std::mt19937 random(29);
    for (int charset : {7, 8, 9}) {
        const CharsetFlags flags = charsetFlagsFromCode(QString::number(charset));
        for (int round = 0; round < 3000; ++round) {
            QByteArray stored, needle;
            for (int i = int(random() % 300); i > 0; --i)
                stored += letters[random() % letters.size()];
            for (int i = 1 + int(random() % (round % 2 ? 3 : 40)); i > 0; --i)
                needle += letters[random() % letters.size()];
            // Now and then the needle itself, somewhere in the text.
            if (round % 3 == 0 && needle.size() <= stored.size())
                stored.replace(qsizetype(random() % (stored.size() - needle.size() + 1)),
                               needle.size(), needle);
            const QString text = bbsTextToDisplay(flags, needle);
            const bool expected =
                bbsTextToDisplay(flags, stored).toCaseFolded().contains(text.toCaseFolded());
            for (const QByteArrayView also : {QByteArrayView(), QByteArrayView("\x1b=")}) {
                ASSERT_EQ(
                    StoredTextMatcher(flags, text, also).matches(stored.constData(), stored.size()),
                    expected)
                    << charset << " " << stored.toHex().toStdString() << " / "
                    << needle.toHex().toStdString();
            }
        }
    }
}

TEST_F(TextSearchTest, SearchingAgainFindsTheCurrentMessage) {
    for (bool forward : {true, false}) {
        open(sixMessages(), 2);
        EXPECT_EQ(search("Liisa", forward), SearchOutcome::Found);
        EXPECT_EQ(model->CurrentMessage, 2);
        EXPECT_EQ(search("liisa", forward), SearchOutcome::Found);
        EXPECT_EQ(model->CurrentMessage, 2);
        EXPECT_TRUE(model->takeNotices().isEmpty());
    }
}

TEST_F(TextSearchTest, EachFieldIsSearchedButNotAcrossTwoOfThem) {
    const struct {
        const char* text;
        SearchOutcome outcome;
        int message;
    } cases[] = {
        {"#14 2:", SearchOutcome::Found, 4},             // header line
        {"NELJÄS", SearchOutcome::Found, 4},             // body, letter case ignored
        {"kaikki", SearchOutcome::Found, 4},             // recipient
        {"pekka", SearchOutcome::Found, 4},              // sender
        {"subj: viisi", SearchOutcome::Found, 5},        // subject line
        {"Pekka => Kaikki", SearchOutcome::NotFound, 6}, // sender and recipient together
        {"Neljä\r\nneljäs", SearchOutcome::NotFound, 6},
    };
    for (const auto& c : cases) {
        open(sixMessages(), 4);
        EXPECT_EQ(search(QString::fromUtf8(c.text), true), c.outcome) << c.text;
        EXPECT_EQ(model->CurrentMessage, c.message) << c.text;
    }
}

TEST_F(TextSearchTest, NothingFoundEndsOnTheLastOrFirstWithEveryExaminedMessageRead) {
    open(sixMessages(), 3);
    EXPECT_EQ(search("ei missään", true), SearchOutcome::NotFound);
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_EQ(model->message().SubjectLine, "Subj: Kuusi");
    // 3 and 5 are the user's (16); 1 and 2 were not examined.
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 17, 1, 17, 1}));
    EXPECT_EQ(session.shared().index().status(4), 1);

    open(sixMessages(), 4);
    EXPECT_EQ(search("ei missään", false), SearchOutcome::NotFound);
    EXPECT_EQ(model->CurrentMessage, 1);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 1, 17, 1, 16, 0}));
    EXPECT_TRUE(model->takeNotices().isEmpty()); // the window tells
    EXPECT_EQ(notFoundText("ei missään"), QString::fromUtf8("ei missään\n\r- tekstiä ei löydy."));
}

TEST_F(TextSearchTest, RepliedAndDeletedMessagesKeepTheirStatus) {
    open(sixMessages(), 1);
    ASSERT_TRUE(session.shared().setStatus(2, StatusReplied).ok());
    ASSERT_TRUE(session.shared().setStatus(4, StatusDeleted).ok());
    EXPECT_EQ(search("ei missään", true), SearchOutcome::NotFound);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 2, 17, 8, 17, 1}));
}

TEST_F(TextSearchTest, ALetterIsFoundInEverySet) {
    for (int charset : {7, 8, 9}) {
        OmenPacket p = sixMessages(charset);
        p.message(17, 1, "Olli", "Kaikki", "Subj: Kysymys", "Mikä on {paras} äänikortti?");
        open(p, 1);
        EXPECT_EQ(search(QString::fromUtf8("ÄÄNI"), true), SearchOutcome::Found) << charset;
        EXPECT_EQ(model->CurrentMessage, 7) << charset;
        // Braces are letters in a 7-bit packet.
        EXPECT_EQ(search(QString::fromUtf8("{paras}"), false),
                  charset == 7 ? SearchOutcome::NotFound : SearchOutcome::Found)
            << charset;
        EXPECT_EQ(search(QString::fromUtf8("äparaså"), true),
                  charset == 7 ? SearchOutcome::Found : SearchOutcome::NotFound)
            << charset;
    }
}

TEST_F(TextSearchTest, AVeryLongTextIsFoundToo) {
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Pitkä", QString("ab").repeated(200) + " loppu");
    open(p, 1);
    EXPECT_EQ(search(QString("AB").repeated(150), true), SearchOutcome::Found);
    EXPECT_EQ(model->CurrentMessage, 7);
}

TEST_F(TextSearchTest, MimeCodedLettersAreSearchedDecoded) {
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Mime", "Mime-Version: 1.0\nK=E4vin s=F6rss=E4.");
    open(p, 1);
    EXPECT_EQ(search(QString::fromUtf8("kävin sörssä"), true), SearchOutcome::Found);
    EXPECT_EQ(model->CurrentMessage, 7);
}

TEST_F(TextSearchTest, ALongMessageIsSearchedWholeAndNothingIsAsked) {
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Pitkä", QString(40000, 'x') + "loppu");
    p.message(18, 1, "Olli", "Kaikki", "Subj: Pitkä", QString(40000, 'y') + "perä");
    p.message(19, 1, "Olli", "Kaikki", "Subj: Lyhyt", "loppu ja perä");
    open(p, 1);
    // The end of the long message lies far past 31000 characters.
    EXPECT_EQ(search("loppu", true), SearchOutcome::Found);
    EXPECT_EQ(model->CurrentMessage, 7);
    EXPECT_TRUE(model->message().MessageBody.endsWith("xloppu\r\n"));
    // Passing over long messages, going either way, asks nothing.
    EXPECT_EQ(search("ja perä", true), SearchOutcome::Found);
    EXPECT_EQ(model->CurrentMessage, 9);
    EXPECT_EQ(search("ensimmäinen", false), SearchOutcome::Found);
    EXPECT_EQ(model->CurrentMessage, 1);
    EXPECT_TRUE(model->takeNotices().isEmpty());
    const int personal = StatusRead | StatusPersonal; // messages 3 and 5 are to the user
    EXPECT_EQ(statuses(), (std::vector<int>{StatusRead, StatusRead, personal, StatusRead, personal,
                                            StatusRead, StatusRead, StatusRead, StatusRead}));
}

TEST_F(TextSearchTest, MarksThatCannotBeWrittenAreToldOnceAndTheSearchGoesOn) {
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Lopuksi", "viimeinen sana");
    open(p, 1);
    // The index on the disk ends before the records to mark.
    writeFile(session.indexPath(), readFile(session.indexPath()).left(IndexRecordSize));
    for (bool forward : {true, false}) {
        const SearchResult result =
            searchMessages(*model, session.charset,
                           QString::fromUtf8(forward ? "viimeinen" : "ei missään"), forward);
        EXPECT_EQ(result.outcome, forward ? SearchOutcome::Found : SearchOutcome::NotFound);
        EXPECT_EQ(model->CurrentMessage, forward ? 7 : 1);
        EXPECT_EQ(result.markFailure, "Hakemistotiedostoa " +
                                          QFileInfo(session.indexPath()).fileName() +
                                          " ei voi kirjoittaa.");
    }
}

// A message whose stored bytes hold the text, or an escape code or a MIME
// letter, is loaded; every other one is passed over: the same in each set,
// for texts at the start and the end of a message, in its header lines,
// split over two messages, in a message longer than a block and in messages
// that lie across the blocks' ends.
TEST_F(TextSearchTest, MessagesArePassedOverAsTheirStoredBytesShow) {
    for (int charset : {7, 8, 9}) {
        SCOPED_TRACE(charset);
        OmenPacket p = sixMessages(charset);
        p.message(20, 1, QString::fromUtf8("Ääni Äänekoski"), "Kaikki",
                  QString::fromUtf8("Subj: ÄÄNI"), "otsikossa vain");
        p.message(21, 1, "Olli", "Kaikki", "Subj: Alku", QString::fromUtf8("ääni alussa"));
        p.message(22, 1, "Olli", "Kaikki", "Subj: Loppu", QString::fromUtf8("lopussa äÄnI"));
        p.message(23, 2, "Olli", "Kaikki", QString::fromUtf8("Subj: Värit"),
                  QString::fromUtf8("\x1b[1;33mÄäni\x1b[0m värein"));
        p.message(24, 2, "Olli", "Kaikki", QString::fromUtf8("Subj: Värit"), "\x1b[0mei sanaa");
        p.message(25, 2, "Olli", "Kaikki", "Subj: Pako",
                  QString::fromUtf8("pelkkä \x1b ja \x1b\x1b ilman koodia \x1b"));
        p.message(26, 2, "Olli", "Kaikki", "Subj: Mime", "Mime-Version: 1.0\nK=E4vin s=F6rss=E4.");
        p.message(27, 2, "Olli", "Kaikki", "Subj: Yhtäsuuri", "a = b ja == c =4 =C =");
        // Each MIME letter alone in a message, and codes that are no letter.
        for (const char* code : {"C4", "C5", "D6", "DC", "E4", "E5", "F6", "FC", "C6", "4A", "E"})
            p.message(32, 2, "Olli", "Kaikki", "Subj: Mime", QString("Mime =%1").arg(code));
        p.message(28, 1, "Olli", "Kaikki", QString::fromUtf8("Subj: Pitkä"),
                  QString(5000, 'x') + QString::fromUtf8("ääni"));
        p.message(29, 1, "Olli", "Kaikki", "Subj: Rivit",
                  QString::fromUtf8("Neljä\nneljäs {paras} [x] sana"));
        p.message(30, 1, "Olli", "Kaikki", "Subj: Raja", QString::fromUtf8("sana ää"));
        p.message(31, 1, "Olli", "Kaikki", "Subj: Raja", "ni alkaa");
        for (int i = 0; i < 40; ++i)
            p.message(40 + i, 1 + i % 2, "Olli", "Kaikki", "Subj: Tavallinen",
                      QString::fromUtf8("tavallinen viesti %1 ").arg(i).repeated(1 + i % 7));
        p.message(90, 1, "Olli", "Kaikki", "Subj: Viimeinen", QString::fromUtf8("ääni"));
        open(p, 1);
        expectPassAsStored(*model, session.charset,
                           {QString::fromUtf8("ääni"),
                            QString::fromUtf8("ÄÄNI"),
                            QString::fromUtf8("äÄnI"),
                            QString::fromUtf8("Äänekoski"),
                            QString::fromUtf8("Subj: ÄÄNI"),
                            "sana",
                            "{paras}",
                            "[x]",
                            "x",
                            QString::fromUtf8("ä"),
                            "#2",
                            "#9",
                            "=E4",
                            "K=E4vin",
                            QString::fromUtf8("kävin"),
                            "\x1b[",
                            "\x1b",
                            QString::fromUtf8("€"),
                            QString::fromUtf8("ää\r\n\x03\r\n\x01#31"),
                            "33m",
                            "viesti 3",
                            QString(300, 'x'),
                            "AB",
                            QString::fromUtf8("ei missään"),
                            "Neljä\r\nneljäs",
                            "\r\n\x03\r\n\x01"});
        // Every place of a block's ends among the messages.
        std::vector<qint64> sizes;
        for (qint64 size = 20; size <= 330; ++size)
            sizes.push_back(size);
        expectPassAsStored(*model, session.charset,
                           {"#2", QString::fromUtf8("ääni"), "\r\n\x03\r\n\x01", "=E4"}, sizes);
    }
}

// An index by which a message ends inside an escape code: it holds none,
// nor does the next one, which begins with its "[".
TEST_F(TextSearchTest, AMessageEndingInsideAnEscapeCodeHoldsNone) {
    OmenPacket p = sixMessages();
    p.message(17, 1, "Olli", "Kaikki", "Subj: Koodi", "puolikas \x1b[1mkoodi");
    p.message(18, 1, "Olli", "Kaikki", "Subj: Seuraava", "seuraava");
    session.write(p);
    EXPECT_TRUE(session.ini().write(p.bbsName, "lastread", "1"));
    const QByteArray file = readFile(messageFilePath(session.dir.path(), session.sessionId));
    const qint64 bracket = file.indexOf("\x1b[") + 2; // 1-based
    session.index.IndexText.replace(
        7 * IndexRecordSize, 8, QByteArray::number(bracket, 16).toUpper().rightJustified(8, '0'));
    model = std::make_unique<ReaderModel>(session.state, session.shared());
    ASSERT_TRUE(model->open());
    ASSERT_EQ(model->index().position(8), bracket);
    expectPassAsStored(*model, session.charset,
                       {"koodi", "puolikas", "ei missään", "seuraava", "\x1b"});
}
