#include "reader/ReaderModel.h"
#include "ReaderSession.h"

#include "packet/MessageIds.h"
#include "packet/SessionFileNames.h"
#include "platform/Files.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Some 84 KB of a report as a BBS sends one: long paragraphs of words,
// broken into lines of up to 79 characters, an empty line between them.
QString longReport() {
    static const QStringList words = {
        "vuosikokous",  "p\u00e4\u00e4tti", "hallituksen",      "j\u00e4senet", "ja",
        "talousarvion", "vuodelle",         "sek\u00e4",        "keskusteli",   "yhdistyksen",
        "tulevista",    "tapahtumista",     "kes\u00e4ll\u00e4"};
    QString text;
    for (int paragraph = 1; paragraph <= 140; ++paragraph) {
        QString line = QStringLiteral("%1.").arg(paragraph);
        for (int w = 0; w < 90; ++w) {
            const QString& word = words[(paragraph * 7 + w * 3) % words.size()];
            if (line.size() + 1 + word.size() > 79) {
                text += line + '\n';
                line.clear();
            } else if (!line.isEmpty()) {
                line += ' ';
            }
            line += word;
        }
        text += line + QStringLiteral("\n\n");
    }
    return text;
}

QStringList texts(const QList<ReaderNotice>& notices) {
    QStringList list;
    for (const ReaderNotice& n : notices)
        list << n.text;
    return list;
}

struct ReaderModelTest : ::testing::Test {
    ReaderSession session;
    std::unique_ptr<ReaderModel> model;

    void open(const OmenPacket& packet = sixMessages(), const QString& lastRead = QString()) {
        session.write(packet);
        if (!lastRead.isNull()) {
            EXPECT_TRUE(session.ini().write(packet.bbsName, "lastread", lastRead));
        }
        model = std::make_unique<ReaderModel>(session.state, session.shared());
        ASSERT_TRUE(model->open());
        EXPECT_TRUE(model->takeNotices().isEmpty());
    }
    QStringList notices() { return texts(model->takeNotices()); }
    QByteArray subject() const { return model->message().SubjectLine; }
};

} // namespace

TEST_F(ReaderModelTest, LastReadChoosesTheFirstMessageWithinTheIndex) {
    const struct {
        QString stored;
        int expected;
    } cases[] = {{"", 1}, {"0", 1}, {"-3", 1}, {" 4", 4}, {"99", 6}};
    for (const auto& c : cases) {
        ReaderSession s;
        s.write(sixMessages());
        if (!c.stored.isEmpty()) {
            EXPECT_TRUE(s.ini().write("Testi-BBS", "lastread", c.stored));
        }
        ReaderModel m(s.state, s.shared());
        ASSERT_TRUE(m.open()) << c.stored.toStdString();
        EXPECT_EQ(m.CurrentMessage, c.expected) << c.stored.toStdString();
        EXPECT_EQ(m.message().MessageNumber, 10 + c.expected);
    }
}

TEST_F(ReaderModelTest, OpeningReadsQuoteStyleFormatAndCaption) {
    session.write(sixMessages());
    EXPECT_TRUE(session.ini().write("Testi-BBS", "quote", "-1"));
    EXPECT_TRUE(session.ini().write("Testi-BBS", "lastusedmode", "0"));
    ReaderModel m(session.state, session.shared());
    ASSERT_TRUE(m.open());
    EXPECT_TRUE(m.QuoteInitials);
    EXPECT_TRUE(m.QwkFormat);
    EXPECT_EQ(m.caption(), "Testi-BBS | SYSOP:Sysop Testaaja | ORIGIN:TESTBBS");

    QFile::remove(QDir(session.dir.path()).filePath("INFO01.BBS"));
    EXPECT_EQ(m.caption(), "Testi-BBS");
}

TEST_F(ReaderModelTest, AMissingMessageFileFailsTheOpeningWithItsText) {
    session.write(sixMessages());
    QFile::remove(messageFilePath(session.dir.path(), "01"));
    ReaderModel m(session.state, session.shared());
    EXPECT_FALSE(m.open());
    const QList<ReaderNotice> told = m.takeNotices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].text.contains("NEWMSG01.TXT"));
    EXPECT_EQ(told[0].kind, ReaderNotice::Kind::Plain);
    m.next(); // a reader without its file ignores the commands
    EXPECT_TRUE(m.takeNotices().isEmpty());
}

TEST_F(ReaderModelTest, FieldsOfALoadedMessage) {
    open();
    const ShownMessage& m = model->message();
    EXPECT_EQ(m.MessageNumber, 11);
    EXPECT_EQ(m.MessageArea, 1);
    EXPECT_EQ(m.HeaderLine, "#11 1:YLEINEN  1-Feb-24  12:00  (-/-)  ()");
    EXPECT_EQ(m.AddressLine, "Matti => Kaikki");
    EXPECT_EQ(m.Sender, "Matti");
    EXPECT_EQ(m.Recipient, "Kaikki");
    EXPECT_EQ(m.SubjectLine, "Subj: Yksi");
    EXPECT_EQ(m.MessageBody, "\r\nensimm\xe4inen\r\n");
    EXPECT_EQ(m.MessageAreaName, "YLEINEN");
    EXPECT_EQ(m.Type.text, "Julkinen");
    EXPECT_EQ(m.MessagePosition, 2);
    EXPECT_FALSE(m.AddressedToUser);

    model->last();
    EXPECT_EQ(model->message().MessageBody, "\r\nkuudes\r\n"); // the end-of-file byte is not read
    EXPECT_TRUE(model->message().Type.SysopArea);
    model->loadMessage(5);
    EXPECT_TRUE(model->message().AddressedToUser); // letter case ignored
}

TEST_F(ReaderModelTest, ScandinavianLettersInEveryCharacterSet) {
    for (int charset : {7, 8, 9}) {
        ReaderSession s;
        s.write(sixMessages(charset));
        ReaderModel m(s.state, s.shared());
        ASSERT_TRUE(m.open());
        EXPECT_EQ(m.message().MessageBody, "\r\nensimm\xe4inen\r\n") << charset;
        m.loadMessage(3);
        EXPECT_EQ(m.message().Recipient, "\xc5ke Testaaja") << charset;
        EXPECT_TRUE(m.message().AddressedToUser) << charset;
    }
}

TEST_F(ReaderModelTest, StatusWordsAndReadMarking) {
    open();
    EXPECT_EQ(model->message().StatusText, "Uusi");
    EXPECT_EQ(session.statusOnDisk(1), StatusRead);
    model->loadMessage(1);
    EXPECT_EQ(model->message().StatusText, "Luettu");

    // A replied message is not marked read again.
    ASSERT_TRUE(session.shared().setStatus(5, StatusReplied).ok());
    model->loadMessage(5);
    EXPECT_EQ(model->message().StatusText, "Vastattu");
    EXPECT_EQ(session.statusOnDisk(5), StatusReplied | StatusPersonal);

    const struct {
        quint8 status;
        const char* word;
    } words[] = {{0, "Uusi"},      {16, "Uusi"},     {17, "Luettu"},  {18, "Vastattu"},
                 {4, "Siirretty"}, {8, "Poistettu"}, {3, "Vastattu"}, {15, "Poistettu"}};
    for (const auto& w : words)
        EXPECT_EQ(statusWord(w.status), w.word) << int(w.status);
}

TEST_F(ReaderModelTest, NextShowsTheLastMessageBoxOnce) {
    open(sixMessages(), " 5");
    model->next();
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_EQ(model->takeNotices(), (QList<ReaderNotice>{{ReaderNotice::Kind::Information,
                                                          "Viimeinen viesti.", "Testi-BBS"}}));
    model->next();
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_TRUE(model->takeNotices().isEmpty());
}

TEST_F(ReaderModelTest, PreviousFirstAndLast) {
    open(sixMessages(), " 3");
    model->previous();
    EXPECT_EQ(model->message().MessageNumber, 12);
    model->first();
    model->previous();
    EXPECT_EQ(model->CurrentMessage, 1);
    EXPECT_EQ(model->message().StatusText, "Luettu"); // loaded again
    model->last();
    EXPECT_EQ(model->message().MessageNumber, 16);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(ReaderModelTest, NextAreaMarksThePassedMessagesRead) {
    open();
    model->nextArea();
    EXPECT_EQ(model->CurrentMessage, 4);
    EXPECT_EQ(model->message().StatusText, "Luettu"); // passed over, then shown
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(session.statusOnDisk(r) & StatusRead) << r;
    EXPECT_FALSE(session.statusOnDisk(5) & StatusRead);

    model->nextArea(); // the last area: ends on the last message
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_TRUE(session.statusOnDisk(5) & StatusRead);
    EXPECT_TRUE(session.statusOnDisk(6) & StatusRead);
}

// The messages passed over and the one the command ends on are marked in
// one write: marks that cannot be written are told once, not for each
// message; a message shown by itself tells its own.
TEST_F(ReaderModelTest, MarksThatCannotBeWrittenAreToldOnceByTheNextAreaCommand) {
    open();
    // The index on the disk ends before the records to mark.
    writeFile(session.indexPath(), readFile(session.indexPath()).left(IndexRecordSize));
    const QString failure =
        "Hakemistotiedostoa " + QFileInfo(session.indexPath()).fileName() + " ei voi kirjoittaa.";
    model->nextArea();
    EXPECT_EQ(model->CurrentMessage, 4);
    const QList<ReaderNotice> told = model->takeNotices();
    EXPECT_EQ(told, (QList<ReaderNotice>{{ReaderNotice::Kind::Warning, failure, QString()}}));

    model->next();
    EXPECT_EQ(notices(), QStringList{failure});
}

TEST_F(ReaderModelTest, NextAreaTakesEachPassedAreaAsLoadingTheMessageWould) {
    OmenPacket p;
    p.area(1, "YLEINEN").area(2, "OHJELMAT");
    p.message(1, 1, "A", "B", "Subj: eka", "teksti");
    // The header part ends far from the message's start.
    p.message(2, 1, "A", "B", "Subj: " + QString(2000, QLatin1Char('x')), "teksti");
    p.message(3, 1, "A", "B", "Subj: kolmas", "ei otsikon loppua");
    p.message(4, 1, "A", "B", "Subj: neljäs", "teksti");
    p.message(5, 2, "A", "B", "Subj: viides", "teksti");
    session.write(p);
    // Message 3 loses its 0x02: it has no header, so no area either.
    const QString path = messageFilePath(session.dir.path(), "01");
    QByteArray bytes = readFile(path);
    const qsizetype third = bytes.indexOf("#3 ");
    bytes[bytes.indexOf('', third)] = ' ';
    writeFile(path, bytes);
    model = std::make_unique<ReaderModel>(session.state, session.shared());
    ASSERT_TRUE(model->open());

    model->nextArea();
    EXPECT_EQ(model->CurrentMessage, 3);
    EXPECT_EQ(model->message().MessageArea, 0);
    model->nextArea();
    EXPECT_EQ(model->CurrentMessage, 4);
    EXPECT_EQ(model->message().StatusText, "Luettu");
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(session.statusOnDisk(r), StatusRead) << r;
    EXPECT_EQ(session.statusOnDisk(5), 0);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(ReaderModelTest, NextToTheUserLeavesPassedMessagesUnread) {
    open();
    model->nextToUser();
    EXPECT_EQ(model->CurrentMessage, 3);
    EXPECT_FALSE(session.statusOnDisk(2) & StatusRead);
    model->nextToUser();
    EXPECT_EQ(model->CurrentMessage, 5);
    EXPECT_FALSE(session.statusOnDisk(4) & StatusRead);
    model->nextToUser(); // no further message to the user: the last one
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_EQ(session.statusOnDisk(6), StatusRead);
}

TEST_F(ReaderModelTest, FindAreaGoesToTheAreasFirstMessage) {
    open();
    model->findArea("OHJELMAT", 2);
    EXPECT_EQ(model->CurrentMessage, 4);
    model->findArea("", 1); // cancelled
    EXPECT_EQ(model->CurrentMessage, 4);
    EXPECT_TRUE(notices().isEmpty());
    model->findArea("MUUALLA", 7);
    EXPECT_EQ(notices(), QStringList{"Aluetta ei ole lukupaketissa."});
    EXPECT_EQ(model->CurrentMessage, 4);
}

TEST(MessageTextTest, BodyAndHeaderSplit) {
    const struct {
        QByteArray text, header, body;
    } cases[] = {
        {"#1 1:A\r\nX => Y\r\nS\x02\r\nrivi\r\n\x03\r\n\x01", "#1 1:A\r\nX => Y\r\nS",
         "\r\nrivi\r\n"},
        {"#1 1:A\r\nX => Y\r\nS\x02rivi\r\n", "#1 1:A\r\nX => Y\r\nS", "rivi"}, // no 0x03
        {"#1 1:A\x03\r\nX\x02rivi\r\n", "#1 1:A\x03\r\nX", ""},                 // 0x03 first
        {"ilman otsaketta\r\n\x03", "", "ilman otsaketta\r\n"},                 // no 0x02
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageHeader(c.text), c.header) << c.text.toStdString();
        EXPECT_EQ(messageBody(c.text), c.body) << c.text.toStdString();
    }
}

TEST(MessageTextTest, ParseHeaderEdgeLines) {
    MessageHeader h = parseHeader("\x01#345   27:KOKOUS  1.2.  (x)\r\nA B =>C\r\nSubj: a\r\nb");
    EXPECT_EQ(h.MessageNumber, 345);
    EXPECT_EQ(h.MessageArea, 27);
    EXPECT_EQ(h.AreaWord, "KOKOUS");
    EXPECT_EQ(h.HeaderLine, "#345   27:KOKOUS  1.2.  (x)");
    EXPECT_EQ(h.Sender, "A B");
    EXPECT_EQ(h.Recipient, ""); // " =" without " => "
    EXPECT_EQ(h.SubjectLine, "Subj: a\r\nb");

    h = parseHeader("#9 3:X\r\nPelkk\xe4 nimi\r\n");
    EXPECT_EQ(h.Sender, "Pelkk\xe4 nimi");
    EXPECT_EQ(h.Recipient, "");
    EXPECT_EQ(h.SubjectLine, "");

    h = parseHeader("");
    EXPECT_EQ(h.MessageNumber, 0);
    EXPECT_EQ(h.AddressLine, "");
}

TEST(MessageTextTest, DecodeScandinavianTakesOnlyTheEightUpperCaseSequences) {
    EXPECT_EQ(decodeScandinavian("=C4=D6=E4=F6=C5=E5=DC=FC"), "\xc4\xd6\xe4\xf6\xc5\xe5\xdc\xfc");
    EXPECT_EQ(decodeScandinavian("p=E4iv=e4=3D=20"), "p\xe4iv=e4=3D=20");
}

TEST_F(ReaderModelTest, MimeTextsAreDecodedWhateverTheirLength) {
    const QString head = "Mime-Version: 1.0\np=E4iv=E4\n";
    OmenPacket p;
    p.area(1, "A");
    p.message(1, 1, "X", "Y", "Subj: s", head);
    p.message(2, 1, "X", "Y", "Subj: s", head + longReport() + "=C4LKE=C4 LOPPU");
    open(p);
    EXPECT_TRUE(model->message().MessageBody.contains("p\xe4iv\xe4"));

    model->next();
    EXPECT_EQ(notices(), QStringList{"Viimeinen viesti."}); // nothing about memory
    EXPECT_TRUE(model->message().MessageBody.startsWith("\r\nMime-Version: 1.0\r\np\xe4iv\xe4"));
    EXPECT_TRUE(model->message().MessageBody.endsWith("\xc4LKE\xc4 LOPPU\r\n"));
}

// A report of some 84 KB, as a BBS sends one: long paragraphs, many lines.
TEST_F(ReaderModelTest, ALongMessageIsShownWholeAndOfferedToWriteOnce) {
    const QString report = longReport();
    ASSERT_GT(report.size(), 80000);
    OmenPacket p;
    p.area(1, "A");
    p.message(1, 1, "X", "Y", "Subj: s", "alku");
    p.message(2, 1, "X", "Y", "Subj: raportti", report + "LOPPU");
    p.message(3, 1, "X", "Y", "Subj: toinen", report + "TOINEN LOPPU");
    open(p);

    // Loading asks nothing and keeps the whole text.
    model->loadMessage(2);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(model->message().LongText);
    EXPECT_EQ(model->message().MessageBody,
              "\r\n" + report.toLatin1().replace("\n", "\r\n") + "LOPPU\r\n");

    // Shown, it is offered once; No keeps the reader to itself.
    const std::optional<QString> offer = model->longMessageOffer();
    ASSERT_TRUE(offer.has_value());
    EXPECT_TRUE(offer->startsWith(QString::fromUtf8("Viesti on pitkä.")));
    for (int n : {2, 1, 2}) {
        model->loadMessage(n);
        EXPECT_FALSE(model->longMessageOffer()) << n;
    }

    // Yes: Write opens the whole text; the question does not come back.
    model->loadMessage(3);
    ASSERT_TRUE(model->longMessageOffer().has_value());
    const FileValue<QString> command = model->openLongMessage();
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(command.value, "write.exe temp.txt");
    EXPECT_FALSE(model->longMessageOffer());
    EXPECT_TRUE(readFile(QDir(session.dir.path()).filePath("temp.txt"))
                    .endsWith("TOINEN LOPPU\r\n\x03\r\n"));
    EXPECT_TRUE(model->message().MessageBody.endsWith("TOINEN LOPPU\r\n"));
}

TEST_F(ReaderModelTest, ADamagedIndexIsReportedDeletedAndEndsTheProgram) {
    const struct {
        const char* what;
        int record;
        QByteArray position;
    } cases[] = {{"beyond the file", 2, "7FFFFFFF"},
                 {"next record in front", 3, "00000001"},
                 {"not a number", 2, "ZZZZZZZZ"}};
    for (const auto& c : cases) {
        ReaderSession s;
        s.write(sixMessages());
        QFile(QDir(s.dir.path()).filePath("STAT01.ZUV")).open(QIODevice::WriteOnly);
        s.index.IndexText.replace((c.record - 1) * IndexRecordSize, 8, c.position);
        ReaderModel m(s.state, s.shared());
        m.open(); // message 1 already ends at record 2
        m.next();
        m.next();
        EXPECT_TRUE(m.ended()) << c.what;
        const QList<ReaderNotice> told = m.takeNotices();
        ASSERT_EQ(told.size(), 1) << c.what;
        EXPECT_EQ(told[0].title, "Ohjelman ajo keskeytetään");
        EXPECT_EQ(told[0].kind, ReaderNotice::Kind::Stop);
        EXPECT_TRUE(fileExistsIn(s.dir.path(), "INDEX01.ZUV")) << c.what; // until it is shown
        m.removeDamagedIndex();
        EXPECT_FALSE(fileExistsIn(s.dir.path(), "INDEX01.ZUV")) << c.what;
        EXPECT_FALSE(fileExistsIn(s.dir.path(), "STAT01.ZUV")) << c.what;
        EXPECT_FALSE(m.isOpen());
        m.close();
        EXPECT_TRUE(s.ini().read("Testi-BBS", "LastRead").isEmpty());
    }
}

TEST_F(ReaderModelTest, AutomaticBrowsingEveryFiveSeconds) {
    open(sixMessages(), " 3");
    const QDateTime start(QDate(2024, 2, 1), QTime(23, 59, 57));
    model->startAutoBrowse(QString("5"), start);
    ASSERT_TRUE(model->autoBrowse());

    EXPECT_FALSE(model->clockTick(start.addSecs(4)));
    EXPECT_EQ(model->CurrentMessage, 3);
    EXPECT_TRUE(model->clockTick(start.addSecs(5))); // across midnight
    EXPECT_EQ(model->CurrentMessage, 4);
    EXPECT_FALSE(model->clockTick(start.addSecs(9)));
    EXPECT_TRUE(model->clockTick(start.addSecs(10)));
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(model->clockTick(start.addSecs(15)));
    EXPECT_EQ(notices(), QStringList{"Viimeinen viesti."});
    EXPECT_EQ(model->CurrentMessage, 6);
    EXPECT_FALSE(model->autoBrowse()); // stopped by the last message
    EXPECT_FALSE(model->clockTick(start.addSecs(60)));

    for (std::optional<QString> answer : {std::optional<QString>(""), std::optional<QString>()}) {
        model->startAutoBrowse(answer, start);
        EXPECT_FALSE(model->autoBrowse());
    }
}

TEST_F(ReaderModelTest, ClosingStoresThePositionOnce) {
    open(sixMessages(), " 2");
    model->next();
    model->next();
    model->close();
    EXPECT_TRUE(readFile(session.ini().path()).contains("LastRead= 4\r\n"));
    EXPECT_FALSE(session.shared().messageFileOpen());
    EXPECT_TRUE(session.shared().areas().isEmpty());
    EXPECT_FALSE(model->isOpen());
}

TEST_F(ReaderModelTest, FindAreaTellsApartAreasThatShareTheIndexField) {
    // 57, 1001 and 1017 all give the field "39"; 25 and 313 give "19".
    OmenPacket p;
    p.area(1001, "Local General").area(1017, "Local Chat").area(57, "Local Sysops");
    p.area(313, "Empty").area(25, "Other");
    p.message(1, 1001, "A", "B", "Subj: 1001", "yksi");
    p.message(2, 1017, "A", "B", "Subj: 1017", "kaksi");
    p.message(3, 57, "A", "B", "Subj: 57", "kolme");
    p.message(4, 25, "A", "B", "Subj: 25", "nelj\xe4");
    open(p, " 4");
    const struct {
        int area;
        int expected;
    } cases[] = {{57, 3}, {1017, 2}, {1001, 1}, {25, 4}};
    for (const auto& c : cases) {
        model->findArea("valittu", c.area);
        EXPECT_EQ(model->CurrentMessage, c.expected) << c.area;
        EXPECT_EQ(model->message().MessageArea, c.area);
    }
    EXPECT_TRUE(notices().isEmpty());
    model->findArea("Empty", 313);
    EXPECT_EQ(notices(), QStringList{"Aluetta ei ole lukupaketissa."});
    EXPECT_EQ(model->CurrentMessage, 4);
}

TEST_F(ReaderModelTest, ASessionOfMoreThan2978MessagesIsReadToItsEnd) {
    OmenPacket p;
    p.area(1, "A");
    for (int i = 1; i <= 3100; ++i)
        p.message(i, 1, "A", "B", "Subj: s", "teksti");
    open(p, " 3050");
    EXPECT_EQ(model->messageCount(), 3100);
    EXPECT_EQ(model->message().MessageNumber, 3050);
    model->last();
    EXPECT_EQ(model->message().MessageNumber, 3100);
    // The read marks leave every record of the index file in place.
    const MessageIndex onDisk = loadIndex(session.indexPath()).value;
    ASSERT_EQ(onDisk.MessageCount, 3100);
    EXPECT_EQ(onDisk.status(3050), StatusRead);
    EXPECT_EQ(onDisk.status(3100), StatusRead);
    EXPECT_EQ(onDisk.IndexText.left(3000 * IndexRecordSize),
              session.index.IndexText.left(3000 * IndexRecordSize));
}

namespace {

// Two messages; the last is followed by tail instead of its 0x03, line end
// and the end-of-file byte.
OmenPacket longMessages(const QString& firstText) {
    OmenPacket p;
    p.area(1, "A");
    p.message(1, 1, "X", "Y", "Subj: eka", firstText);
    p.message(2, 1, "X", "Y", "Subj: toka", "alku");
    return p;
}

void replaceLastEnd(ReaderSession& session, const QByteArray& tail) {
    const QString path = messageFilePath(session.dir.path(), "01");
    QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.endsWith("alku\r\n\x03\r\n\x1a"));
    bytes.chop(4);
    writeFile(path, bytes + tail);
}

} // namespace

TEST_F(ReaderModelTest, AHugeMessageIsReadWhole) {
    const QByteArray huge = QByteArray(300000, 'z') + "LOPPU\r\n";
    session.write(longMessages(QString(300000, 'y') + "LOPPU"));
    replaceLastEnd(session, huge + '\x1a'); // no 0x03 at all
    model = std::make_unique<ReaderModel>(session.state, session.shared());
    ASSERT_TRUE(model->open());
    EXPECT_TRUE(model->message().MessageBody.endsWith("yLOPPU\r\n"));

    // The last message reaches to the end-of-file byte.
    const std::optional<QByteArray> last = model->messageText(2);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->endsWith("alku\r\n" + huge));

    // Write gets the whole of it too.
    model->loadMessage(2);
    EXPECT_TRUE(model->message().MessageBody.endsWith("zLOPPU"));
    ASSERT_TRUE(model->longMessageOffer().has_value());
    ASSERT_TRUE(model->openLongMessage().ok());
    EXPECT_EQ(readFile(QDir(session.dir.path()).filePath("temp.txt")), *last);
}

TEST_F(ReaderModelTest, TheLastMessageEndsWithItsEndMark) {
    session.write(longMessages("lyhyt"));
    // What a damaged file holds after the end mark is not part of the message.
    replaceLastEnd(session, "\x03\r\n" + QByteArray(40000, 'j') + '\x1a');
    model = std::make_unique<ReaderModel>(session.state, session.shared());
    ASSERT_TRUE(model->open());
    model->last();
    EXPECT_TRUE(notices().isEmpty()); // not too long for the pane
    EXPECT_EQ(model->message().MessageBody, "\r\nalku\r\n");
    EXPECT_TRUE(model->messageText(2)->endsWith("alku\r\n\x03\r\n"));
}

TEST_F(ReaderModelTest, StatusBitsSetThroughTheSharedSessionSurviveTheReadMarks) {
    open();
    OpenSession& shared = session.shared();
    // As the editor marks a reply and the sysop orders a move and a deletion
    // while the reader stays open.
    ASSERT_TRUE(shared.setStatus(2, StatusReplied).ok());
    ASSERT_TRUE(shared.setStatus(5, StatusMoved).ok());
    ASSERT_TRUE(shared.setStatus(6, StatusDeleted).ok());

    model->next();
    EXPECT_EQ(model->message().StatusText, "Vastattu");
    model->nextArea(); // reads 2 and 3 on its way to 4
    model->next();
    EXPECT_EQ(model->message().StatusText, "Siirretty");
    model->next();
    EXPECT_EQ(model->message().StatusText, "Poistettu");
    EXPECT_EQ(notices(), QStringList{"Viimeinen viesti."});

    const quint8 expected[] = {StatusRead,
                               StatusReplied,
                               StatusRead | StatusPersonal,
                               StatusRead,
                               StatusMoved | StatusPersonal,
                               StatusDeleted};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(session.statusOnDisk(r), expected[r - 1]) << r;
        // The reader's own marks are in the one index the others hold.
        EXPECT_EQ(shared.index().status(r), expected[r - 1]) << r;
    }
}

TEST_F(ReaderModelTest, APlaceThatCannotBeStoredIsReported) {
    open(sixMessages(), " 2");
    model->next();
    // The settings file cannot be replaced: a directory stands in its place.
    const QString ini = session.ini().path();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    model->close();
    const QList<ReaderNotice> told = model->takeNotices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text,
              QString::fromUtf8("Tiedostoa PALVEX.INI ei voitu kirjoittaa. Lukukohtaa ei "
                                "tallennettu."));
    EXPECT_EQ(told[0].kind, ReaderNotice::Kind::Warning);
    EXPECT_FALSE(session.shared().messageFileOpen());
    EXPECT_FALSE(model->isOpen());
    EXPECT_TRUE(session.shared().areas().isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(ReaderModelTest, ALongMessageThatDoesNotFitOnTheDiskIsNotOpenedInWrite) {
    OmenPacket p;
    p.area(1, "A");
    p.message(1, 1, "X", "Y", "Subj: s", "alku");
    p.message(2, 1, "X", "Y", "Subj: s", QString(300000, 'y') + "LOPPU");
    open(p);
    const QString temp = QDir(session.dir.path()).filePath("temp.txt");
    writeFile(temp, "edellinen");
    model->loadMessage(2);
    ASSERT_TRUE(model->longMessageOffer().has_value());
    FileValue<QString> command;
    {
        FileSizeLimit limit(200000);
        ASSERT_TRUE(limit.active());
        command = model->openLongMessage();
    }
    EXPECT_EQ(command.error, QString::fromUtf8("Tiedostoa temp.txt ei voitu kirjoittaa."));
    EXPECT_EQ(readFile(temp), "edellinen");
    // The reader shows the whole message all the same.
    EXPECT_TRUE(model->message().MessageBody.endsWith("yLOPPU\r\n"));
}
#endif

// The message ids of a QWK session mark the fixed texts: a message whose
// position is marked fixed loads so, the others not.
TEST_F(ReaderModelTest, AMessageMarkedFixedInTheSessionsIdsLoadsSo) {
    session.write(sixMessages());
    const qint64 third = session.index.position(3);
    writeFile(QDir(session.dir.path()).filePath(messageIdsFileName(session.sessionId)),
              encodeMessageIdsLine(third, {"<3@bbs>", "", true}) +
                  encodeMessageIdsLine(session.index.position(1), {"<1@bbs>", "", false}));
    model = std::make_unique<ReaderModel>(session.state, session.shared());
    ASSERT_TRUE(model->open());
    EXPECT_FALSE(model->message().FixedFormat);
    model->loadMessage(3);
    EXPECT_EQ(model->message().MessagePosition, third);
    EXPECT_TRUE(model->message().FixedFormat);
    model->loadMessage(4);
    EXPECT_FALSE(model->message().FixedFormat);
}

// The header line's answers come before any thread command, without the
// thread table; the commands build it, and the answers stay the same.
TEST_F(ReaderModelTest, TheAnswersAreTheSameBeforeAndAfterAThreadCommand) {
    OmenPacket p = sixMessages();
    p.messages[1].reference = 11;
    p.messages[2].reference = 12;
    p.messages[5].reference = 14;
    open(p, "1");
    const auto answered = [&] {
        std::vector<std::optional<qint64>> numbers;
        for (int r = 1; r <= model->messageCount(); ++r) {
            EXPECT_TRUE(model->loadMessage(r));
            numbers.push_back(model->answeredNumber());
        }
        return numbers;
    };
    const std::vector<std::optional<qint64>> expected = {std::nullopt, 11,           12,
                                                         std::nullopt, std::nullopt, 14};
    EXPECT_EQ(answered(), expected);

    ASSERT_TRUE(model->loadMessage(1));
    model->nextInThread();
    EXPECT_EQ(model->CurrentMessage, 2);
    model->nextInThread();
    EXPECT_EQ(model->CurrentMessage, 3);
    model->toAnswered();
    EXPECT_EQ(model->CurrentMessage, 2);
    ASSERT_TRUE(model->loadMessage(6));
    model->previousInThread();
    EXPECT_EQ(model->CurrentMessage, 4);
    EXPECT_EQ(answered(), expected);
    EXPECT_TRUE(model->takeNotices().isEmpty());
}
