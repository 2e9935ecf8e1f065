#include "ReaderSession.h"
#include "StoredPassCheck.h"
#include "reader/MessageList.h"
#include "reader/MessageThreads.h"
#include "reader/ReaderModel.h"
#include "reader/SubjectList.h"
#include "reader/TextSearch.h"

#include "packet/QwkConversion.h"
#include "support/Utf8Packet.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The mixed packet converted and opened in the reader of a PC-set BBS.
struct Utf8Reading : ::testing::Test {
    ReaderSession session;
    std::unique_ptr<ReaderModel> model;

    void open(const QwkPacket& packet = mixedUtf8Packet()) {
        ASSERT_TRUE(QDir(session.dir.path()).mkdir("QWK"));
        packet.write(QDir(session.dir.path()).filePath("QWK"));
        const QwkConversionResult converted = convertQwkPacket(session.dir.path(), "TS");
        ASSERT_TRUE(converted.ok()) << converted.error.toStdString();
        session.start("TS", packet.bbsName, 8, QStringLiteral("Pekka Mäkinen-Hääräläinen"));
        model = std::make_unique<ReaderModel>(session.state, session.shared());
        ASSERT_TRUE(model->open());
        EXPECT_TRUE(model->takeNotices().isEmpty());
    }
    const ShownMessage& load(int n) {
        EXPECT_TRUE(model->loadMessage(n));
        return model->message();
    }
};

QString crLf(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// A body: its lines with CR LF, then the blank filling of its last block.
void expectBody(const QString& body, const QString& lines) {
    EXPECT_TRUE(body.startsWith(crLf(lines) + QStringLiteral("\r\n"))) << body.toStdString();
    EXPECT_TRUE(body.mid(crLf(lines).size() + 2).trimmed().isEmpty()) << body.toStdString();
}

} // namespace

TEST_F(Utf8Reading, EveryPanelShowsTheCharactersOfEachMessagesOwnSet) {
    open();
    const ShownMessage& pc = load(1);
    EXPECT_FALSE(pc.Utf8);
    EXPECT_EQ(pc.AddressText, QStringLiteral("Börje Östman => Kaisa"));
    EXPECT_EQ(pc.SubjectText, QStringLiteral("Subj: Ääkköset"));
    EXPECT_TRUE(pc.BodyText.contains(QStringLiteral("Merkit: │ ja loppu.")))
        << pc.BodyText.toStdString();

    const ShownMessage& utf8 = load(2);
    EXPECT_TRUE(utf8.Utf8);
    EXPECT_EQ(utf8.AddressText, QStringLiteral("Börje Östman => ") + Utf8Recipient);
    EXPECT_EQ(utf8.SubjectText, QStringLiteral("Subj: ") + Utf8Subject);
    // Three lines, as written.
    expectBody(utf8.BodyText, Utf8Text);
    EXPECT_TRUE(utf8.HeaderText.startsWith(QStringLiteral("#2 ")));
    // The whole name of headers.dat is the user's: the message is to the user.
    EXPECT_TRUE(utf8.AddressedToUser);
    EXPECT_TRUE(model->index().status(2) & StatusPersonal);
    EXPECT_FALSE(model->index().status(1) & StatusPersonal);

    expectBody(load(3).BodyText, QStringLiteral("Rivi yksi\nRivi kaksi"));

    // The block's subject, cut inside "ä", shows what it holds and one
    // replacement character for the cut one.
    const ShownMessage& cut = load(4);
    EXPECT_EQ(cut.SubjectText, QStringLiteral("Subj: Kysymys päivän sääst") + QChar(0xFFFD));
    expectBody(cut.BodyText, QStringLiteral("Hei ääni"));
}

TEST_F(Utf8Reading, TheSubjectListShowsEachEntryInItsMessagesSet) {
    open();
    const FileValue<QStringList> entries = subjectListEntries(session.shared(), session.charset);
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value.size(), 4);
    EXPECT_EQ(entries.value[0], QStringLiteral("Börje Östman => Kaisa  Subj: Ääkköset"));
    EXPECT_EQ(entries.value[1], QStringLiteral("Börje Östman => ") + Utf8Recipient +
                                    QStringLiteral("  Subj: ") + Utf8Subject);
}

// The thread list's search reads a UTF-8 message's fields as UTF-8, the
// others through the BBS's set.
TEST_F(Utf8Reading, TheThreadListSearchReadsEachMessageInItsSet) {
    open();
    const FileValue<MessageThreads> threads =
        sessionThreads(session.shared(), readMessageIds(session.dir.path(), "TS"));
    ASSERT_TRUE(threads.ok());
    EXPECT_TRUE(threads.value.utf8(2));
    EXPECT_FALSE(threads.value.utf8(1));
    const auto found = [&](const QString& part) {
        MessageListOptions options;
        options.search = part;
        QList<int> records;
        for (const MessageListRow& row :
             messageListRows(threads.value, session.shared().index(), session.charset, options))
            records << row.record;
        return records;
    };
    EXPECT_EQ(found(Utf8Subject.left(5)), QList<int>{2});
    EXPECT_EQ(found(QStringLiteral("ääkköset")), QList<int>{1});
}

// The search ignores letter case for every letter, in the messages it
// passes over by their stored bytes as in the ones it loads.
TEST_F(Utf8Reading, TheSearchFindsEveryLetterWhateverItsCase) {
    open();
    struct Case {
        const char* text;
        int from;
        bool forward;
        int found;
    };
    const Case cases[] = {
        {"BÖRJE", 3, false, 2},         {"PEKKA MÄKINEN-HÄÄRÄLÄINEN", 1, true, 2},
        {"こんにちは", 4, false, 2},    {"жж", 3, false, 2},
        {"€-HINNAT", 1, true, 2},       {"ÄÄKKÖSET", 4, false, 1},
        {"KYSYMYS PÄIVÄN", 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.from);
        const SearchResult result =
            searchMessages(*model, session.charset, QString::fromUtf8(c.text), c.forward);
        EXPECT_EQ(result.outcome, SearchOutcome::Found);
        EXPECT_EQ(model->CurrentMessage, c.found);
    }
    load(1);
    EXPECT_EQ(searchMessages(*model, session.charset, QStringLiteral("ЖЖЖ"), true).outcome,
              SearchOutcome::NotFound);
}

// A UTF-8 message is passed over as its decoded text shows, a PC-set one
// as its stored bytes: a letter of either may be stored in the other's
// bytes.
TEST_F(Utf8Reading, MessagesArePassedOverAsTheirOwnSetShowsThem) {
    QwkPacket packet = mixedUtf8Packet();
    for (int i = 0; i < 6; ++i) {
        packet.message(1017, QStringLiteral("Åsa"), QStringLiteral("All"),
                       QStringLiteral("Ääni %1").arg(i),
                       QStringLiteral("Ääni ja \x1b[1mväri\x1b[0m %1 ").repeated(i + 1));
        packet.messages.last().utf8 = i % 2 == 0;
    }
    packet.extraFiles = {{QStringLiteral("HEADERS.DAT"), packet.utf8HeadersFile()}};
    open(packet);
    expectPassAsStored(*model, session.charset,
                       {QStringLiteral("ääni"), QStringLiteral("ÄÄNI"), QStringLiteral("ЖЖ"),
                        QStringLiteral("жж"), QStringLiteral("こんにちは"), QStringLiteral("€"),
                        QStringLiteral("│"), QStringLiteral("börje"), QStringLiteral("väri"),
                        QStringLiteral("Hinta on 5"), QStringLiteral("\x1b["),
                        // "ä" in UTF-8 read as PC-set bytes
                        QStringLiteral("├ñni")});
}

// The long-message rule counts a UTF-8 text's characters, and the copy for
// Write is its UTF-8 bytes.
TEST_F(Utf8Reading, ALongUtf8MessageIsMeasuredInCharacters) {
    QwkPacket packet;
    packet.conference(1, QStringLiteral("Yleinen"));
    QString text;
    for (int line = 0; line < 250; ++line)
        text += QString(79, QChar(0x3042)) + QLatin1Char('\n'); // "あ", three bytes each
    packet.message(1, QStringLiteral("Börje"), QStringLiteral("All"), QStringLiteral("Pitkä"),
                   text);
    packet.message(1, QStringLiteral("Börje"), QStringLiteral("All"), QStringLiteral("Pitkä"),
                   text + text);
    for (QwkMessage& m : packet.messages)
        m.utf8 = true;
    packet.extraFiles = {{QStringLiteral("HEADERS.DAT"), packet.utf8HeadersFile()}};
    open(packet);
    EXPECT_FALSE(load(1).LongText); // 20 000 characters in 60 000 bytes
    EXPECT_TRUE(load(2).LongText);  // 40 000 characters
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(model->writeWholeMessage(1, out));
    EXPECT_TRUE(out.data().contains(crLf(text).toUtf8()));
}
