/*
 * Checks how a message on screen becomes material for an answer: the quoted text, the questions
 * asked on the way, the refusals, and the HandOver that carries the result on. Most tests build
 * the raw bytes of a message file, parse its header into a ShownMessage and pass both on, so
 * header and text must describe the same message. Replies take their target area from the shown
 * message; general replies and new messages take it from a ChosenArea. Quotes are bytes in the
 * packet's character set, while names and subjects in the HandOver are decoded strings.
 */
#include "writer/Quoting.h"

#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "packet/OmenMessageFile.h"
#include "packet/QwkConversion.h"
#include "support/QwkPacketBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// A message as the message file holds it: header, 0x02, its text lines.
QByteArray messageFile(const QByteArray& sender, const QByteArray& subjectLine,
                       const QByteArray& text) {
    // The line end after 0x02 belongs to the message text, so a quote of this file starts with a
    // line holding the bare prefix. Tests that need other bytes right after 0x02 pass an empty
    // text and cut the last two bytes off.
    return "\x01#40000 1234:YLEINEN  1-Feb-24  12:00  (-/-)  ()\r\n" + sender + " => KAIKKI\r\n" +
           subjectLine + "\x02\r\n" + text;
}

// What the reader shows of that message in an area with the given flags.
ShownMessage shownMessage(const QByteArray& file, quint8 flags) {
    // The assignment through the base reference fills just the header part. The area name and
    // flags are set by hand, while the area number 1234 and message number 40000 that the
    // hand-over tests expect come from the parsed header line.
    ShownMessage m;
    static_cast<MessageHeader&>(m) = parseHeader(messageHeader(file));
    m.MessageAreaName = "Yleinen";
    m.MessageAreaType = flags;
    m.Type = areaTypeText(QString::number(flags));
    return m;
}

// Goes through an AreaRecord, whose number is decimal text, so the area number checked in a
// HandOver has been parsed back from a string by fromRecord.
ChosenArea chosen(const QByteArray& name, int number, quint8 flags) {
    return ChosenArea::fromRecord(
        AreaRecord{QString::fromLatin1(name), QString::number(number), flags});
}

// The flags stand in the order set7, set8, set9. ISO is the third and the PC set the second, and
// one of them is true at a time.
const CharsetFlags Iso{false, false, true};
const CharsetFlags Pc{false, true, false};

// Initials come from the first two words and keep the sender's own case, so "anna maria virtanen"
// gives "am>". The proper name likewise changes two words and leaves the third as it stands.
// Letters beyond ASCII must change case too: byte C4 becomes E4 inside a word. An empty sender
// still gives a usable prefix, the bare ">".
TEST(QuotingTest, NamesAndInitials) {
    struct Case {
        QByteArray sender;
        QByteArray prefix;     // with initials
        QByteArray properName; // of the sender
    } cases[] = {
        {"MATTI VIRTANEN", "MV>", "Matti Virtanen"},
        {"SYSOP", "SS>", "Sysop"}, // one word: its first letter twice
        {"anna maria virtanen", "am>", "Anna Maria virtanen"},
        {"MAIJA MEIK\xC4L\xC4INEN", "MM>", "Maija Meik\xE4l\xE4inen"},
        {"", ">", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender.toStdString());
        EXPECT_EQ(quotePrefix(c.sender, true), c.prefix);
        // Without initials the sender has no influence on the prefix.
        EXPECT_EQ(quotePrefix(c.sender, false), ">");
        EXPECT_EQ(properName(c.sender), c.properName);
    }
}

// What stands between the quotation marks replaces the whole name. A mark that is never closed
// takes the rest of the name, and a name without marks comes back unchanged.
TEST(QuotingTest, QuotesRemovedFromSender) {
    EXPECT_EQ(removeQuotes("Matti \"Masa\" Virtanen"), "Masa");
    EXPECT_EQ(removeQuotes("\"Masa"), "Masa");
    EXPECT_EQ(removeQuotes("Matti Virtanen"), "Matti Virtanen");
}

TEST(QuotingTest, QuoteOfMessageText) {
    // QWK stores message text in blocks of 128 bytes filled up with blanks, so one full block of
    // blanks is a long but realistic filling.
    const QByteArray blanks(128, ' ');
    struct Case {
        const char* name;
        QByteArray text; // after the header's 0x02
        QByteArray quote;
    } cases[] = {
        // An OMEN message: 0x03 on a line of its own.
        {"omen", "\r\nHei,\r\n\r\nterveisi\xE4\r\n\x03\r\n",
         "MV>\r\nMV>Hei,\r\nMV>\r\nMV>terveisi\xE4\r\n"},
        // A QWK message whose last line had no line end: its text is quoted,
        // the blank filling and 0x03 are not.
        {"qwk last line", "\r\nEka\r\nviimeinen rivi" + blanks + "\x03\r\n",
         "MV>\r\nMV>Eka\r\nMV>viimeinen rivi\r\n"},
        {"blank-filled last line", "\r\nEka\r\n" + blanks + "\x03\r\n", "MV>\r\nMV>Eka\r\n"},
        {"indented last line", "\r\n  loppu \x03", "MV>\r\nMV>  loppu\r\n"},
        {"text after 0x02", "alku\r\n\x03", "MV>alku\r\n"},
        {"nothing after 0x03", "\r\nA\r\n\x03\r\n\x01#2 1:X\r\nB => C\r\nS\x02\r\nB\r\n",
         "MV>\r\nMV>A\r\n"},
    };
    // The cases fix where a quote ends: at the first 0x03, so the header of a following message
    // never gets in. Blanks before 0x03 are dropped together with a line that holds nothing else,
    // but blanks at the start of a line stay, as "  loppu" shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cutting two bytes removes the line end that messageFile puts after 0x02, so the case's
        // text begins directly behind that byte. That is why "alku" is quoted without a bare
        // prefix line before it.
        const QByteArray file =
            messageFile("MATTI VIRTANEN", "Subj: x", QByteArray()).chopped(2) + c.text;
        EXPECT_EQ(buildQuote(file, "MV>"), c.quote);
    }
    // Without 0x02 there is no place where the text begins, and the result is an empty quote
    // rather than a quoted header.
    EXPECT_EQ(buildQuote("no header end\r\n", ">"), QByteArray());
}

// Current BBS software sends a paragraph as one line; its quote is the
// whole paragraph in lines of at most 69 characters after the prefix.
TEST(QuotingTest, ALongLineIsQuotedWholeInSeveralLines) {
    // The two bytes above 0x7F near the end must come through the wrapping unchanged.
    const QByteArray paragraph =
        "If you were to take survival rations for a week on the fells, you would pack "
        "rye bread, dried reindeer meat, a pot for coffee, matches kept dry in a jar and "
        "a spare pair of woollen socks; everything else is weight that slows you down, "
        "and weight is what turns a pleasant walk into a long day in the rain. \x84\x94!";
    // Four lines of 69 characters and the three blanks lost between them hold at most 4 * 69 + 3 =
    // 279 characters. A paragraph of 300 therefore needs at least five lines, which the check for
    // more than four relies on.
    ASSERT_GE(paragraph.size(), 300);
    // The marker is five characters long, blanks included; the loop that joins the lines again
    // cuts off exactly that many.
    const QByteArray nested = " MM> " + paragraph.left(120);
    // 20 + 80 = 100 characters without a blank, so there is no word boundary to break at and the
    // line has to be cut at the limit, into 69 and 31.
    const QByteArray url = "https://example.org/" + QByteArray(80, 'x');
    const QByteArray file = messageFile("MATTI VIRTANEN", "Subj: x", QByteArray()).chopped(2) +
                            "\r\n" + paragraph + "\r\n" + nested + "\r\n" + url + "\r\n" +
                            paragraph.left(100) + QByteArray(60, ' ') + "\x03\r\n";
    const QByteArray quote = buildQuote(file, "MV>");
    ASSERT_TRUE(quote.startsWith("MV>\r\n"));
    ASSERT_TRUE(quote.endsWith("\r\n"));
    QList<QByteArray> texts;
    // The final line end is cut first, or the split would yield an empty last element without a
    // prefix. As a result the last line has no '\r' while the others keep theirs, and the loop
    // removes it just where it is present.
    for (const QByteArray& line : quote.chopped(2).split('\n')) {
        ASSERT_TRUE(line.startsWith("MV>")) << line.constData();
        texts << line.mid(3).chopped(line.endsWith('\r') ? 1 : 0);
        // The limit counts the text after the prefix, so a whole quote line is longer than
        // MaxQuoteLineLength by the length of "MV>".
        EXPECT_LE(texts.last().size(), MaxQuoteLineLength) << line.constData();
    }
    // Element 0 is the bare prefix line that comes from the line end after 0x02.
    qsizetype at = 1;
    QList<QByteArray> lines;
    // The paragraph has no marker of its own, so its lines run up to the first one that starts
    // with the nested marker. Joining them with single blanks must give the paragraph back: a
    // break replaces one blank and loses nothing else.
    while (at < texts.size() && !texts[at].startsWith(" MM> "))
        lines << texts[at++];
    EXPECT_GT(lines.size(), 4);
    EXPECT_EQ(lines.join(' '), paragraph);
    // A quote in the message keeps its marker on every line.
    QByteArray nestedBack = texts.value(at++);
    // Each continuation line repeats the marker. It is cut off and a blank put in its place, which
    // undoes the wrapping.
    for (; at < texts.size() && texts[at].startsWith(" MM> "); ++at)
        nestedBack += ' ' + texts[at].mid(5);
    EXPECT_EQ(nestedBack, nested);
    EXPECT_EQ(texts.mid(at, 2), QList<QByteArray>({url.left(69), url.mid(69)}));
    // The last line, its blank filling and 0x03 left out.
    EXPECT_EQ(texts.mid(at + 2).join(' '), paragraph.left(100));
}

// A text the BBS marks fixed (headers.dat "Format = fixed") is quoted line
// by line as it stands: a table or a drawing wider than a quote line keeps
// its columns.
TEST(QuotingTest, AFixedTextIsQuotedWithoutRewrapping) {
    const QByteArray row =
        "| Kone          | Vuosi | Muisti | Hinta markoissa | Huomautus        |";
    // The row must be wider than a quote line, otherwise wrapped and unwrapped quotes would look
    // the same and the test would prove nothing.
    ASSERT_GT(row.size(), MaxQuoteLineLength);
    const QByteArray file =
        messageFile("MATTI VIRTANEN", "Subj: Taulukko", row + "\r\n" + row + "\r\n\x03\r\n");
    ShownMessage m = shownMessage(file, 9);
    m.FixedFormat = true;
    // Both ways of replying have to respect FixedFormat, so the same quote is expected from
    // buildReply and, further down, from buildGeneralReply.
    std::optional<HandOver> h = buildReply(m, file, Iso, true, QString(), "Re: Taulukko");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->EditText, "MV>\r\nMV>" + row + "\r\nMV>" + row + "\r\n");
    const ChosenArea area = chosen("Yleinen", 1234, 9);
    h = buildGeneralReply(m, file, Iso, true, area, QString(), "Re: Taulukko");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->EditText, "MV>\r\nMV>" + row + "\r\nMV>" + row + "\r\n");
    // A flowed text is wrapped as before.
    m.FixedFormat = false;
    h = buildReply(m, file, Iso, true, QString(), "Re: Taulukko");
    ASSERT_TRUE(h);
    // The row no longer appears in one piece, and the result equals that of buildQuote called with
    // its default, wrapping behaviour.
    EXPECT_FALSE(h->EditText.contains(row));
    EXPECT_EQ(h->EditText, buildQuote(file, "MV>"));
}

// The QWK conversion puts the first text line right after 0x02 and
// closes a last line without a line end with 0x03 behind the blank
// filling of its block; both lines are quoted.
TEST(QuotingTest, QuoteOfConvertedQwkMessages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The packet's files go into the QWK folder below the directory given to convertQwkPacket. The
    // converted text is read from that directory itself, with the id "TS" as part of its file
    // name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("QWK"));
    test::QwkPacket packet;
    packet.closeLastLine = false;
    packet.conference(1, "Yleinen")
        .message(1, "MATTI VIRTANEN", "ALL", "Kokous", "Hei kaikki,\n\nkokous on huomenna.")
        .message(1, "MAIJA MEIK\u00c4L\u00c4INEN", "ALL", "Re: Kokous", "Selv\u00e4.");
    packet.write(QDir(dir.path()).filePath("QWK"));
    ASSERT_TRUE(convertQwkPacket(dir.path(), "TS").ok());
    const QByteArray file = test::readFile(QDir(dir.path()).filePath("NEWMSGTS.TXT"));
    // A message starts with 0x01. Searching from position 1 skips the marker of the first message,
    // so the result is the start of the second and splits the file in two.
    const qsizetype second = file.indexOf('\x01', 1);
    ASSERT_GT(second, 0);
    EXPECT_EQ(buildQuote(file.left(second), "MV>"),
              "MV>Hei kaikki,\r\nMV>\r\nMV>kokous on huomenna.\r\n");
    // The accented letter is expected as the single byte E4, so the converted file is in the ISO
    // set here.
    EXPECT_EQ(buildQuote(file.mid(second), "MM>"), QByteArray("MM>Selv\xE4.\r\n"));
}

// Just the leading "Subj: " is removed. Later colons belong to the subject, and a line without the
// marker is proposed whole.
TEST(QuotingTest, ProposedSubject) {
    EXPECT_EQ(proposedSubject("Subj: Re: Kokous"), "Re: Kokous");
    EXPECT_EQ(proposedSubject("Subj: Aika: huomenna"), "Aika: huomenna");
    EXPECT_EQ(proposedSubject("Kokous"), "Kokous");
}

// aliasTooLong returns the text to show, and no value when the alias fits. Twenty characters and
// an empty alias pass; the twenty-first brings a message that begins with the alias itself.
TEST(QuotingTest, AliasLimit) {
    const QByteArray twenty(20, 'x');
    EXPECT_FALSE(aliasTooLong(QString::fromLatin1(twenty)));
    EXPECT_FALSE(aliasTooLong(QString()));
    EXPECT_EQ(aliasTooLong(QString::fromLatin1(twenty + 'y')),
              QString::fromLatin1(twenty + 'y') + "\non liian pitkä.");
    const InputQuestion q = aliasQuestion("Masa");
    EXPECT_EQ(q.prompt, "Kirjoita Aliasnimesi. Korkeintaan 20 kirjainta!");
    EXPECT_EQ(q.caption, "Aliasnimi");
    EXPECT_EQ(q.proposed, "Masa");
}

// Flags 9, 13 and 41 share bit 1, which the refused areas 8 and 0 in the later tests lack. 13 is 9
// plus 4 and comes out as PrivatePublicArea, 41 is 9 plus 32 and comes out as AliasArea. The
// second word of the sender starts with a quotation mark, which therefore becomes the second
// initial, "M\">". In the alias area the sender is the single word MASA, so its first letter is
// doubled to "MM>".
TEST(QuotingTest, ReplyHandOver) {
    const QByteArray file =
        messageFile("MATTI \"MASA\" VIRTANEN", "Subj: Re: Kokous", "Tervetuloa\r\n\x03\r\n");
    struct Case {
        quint8 flags;
        QByteArray writeTo;
        QByteArray quote;
        bool privatePublic;
        bool alias;
    } cases[] = {
        {9, "Matti \"masa\" virtanen", "M\">\r\nM\">Tervetuloa\r\n", false, false},
        {13, "Matti \"masa\" virtanen", "M\">\r\nM\">Tervetuloa\r\n", true, false},
        // An alias area answers the nickname alone.
        {41, "Masa", "MM>\r\nMM>Tervetuloa\r\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        const ShownMessage m = shownMessage(file, c.flags);
        EXPECT_FALSE(replyRefusal(m, StatusRead));
        const InputQuestion q = replySubjectQuestion(m);
        EXPECT_EQ(q.prompt, "Kirjoita aihe tai paina Enter");
        EXPECT_EQ(q.caption, "Vastaus -> " + QString::fromLatin1(c.writeTo) + " -> Yleinen");
        EXPECT_EQ(q.proposed, "Re: Kokous");
        EXPECT_FALSE(q.userListButton);
        // The proposed subject is passed back unchanged, as when the user accepts the question
        // with Enter.
        const std::optional<HandOver> h = buildReply(m, file, Iso, true, "salanimi", q.proposed);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->EditText, c.quote);
        EXPECT_EQ(h->WriteTo, QString::fromLatin1(c.writeTo));
        EXPECT_EQ(h->WriteSubject, "Re: Kokous");
        EXPECT_EQ(h->WriteAreaName, "Yleinen");
        EXPECT_EQ(h->WriteAreaNumber, 1234);
        // A reply refers to its original by number and is not marked as new; a general reply has
        // number 0 and WriteIsNew set instead.
        EXPECT_EQ(h->ReplyToNumber, 40000);
        EXPECT_FALSE(h->WriteIsNew);
        EXPECT_FALSE(h->EditExisting);
        EXPECT_EQ(h->AliasName, "salanimi"); // a reply keeps the alias as typed
        EXPECT_EQ(h->PrivatePublicArea, c.privatePublic);
        EXPECT_EQ(h->AliasArea, c.alias);
    }
    const ShownMessage m = shownMessage(file, 9);
    EXPECT_FALSE(buildReply(m, file, Iso, false, "", "R")); // a one-character subject ends it
    // Two characters are enough for a subject, and without initials the quote has the bare ">".
    EXPECT_EQ(buildReply(m, file, Iso, false, "", "Re")->EditText, ">\r\n>Tervetuloa\r\n");
}

TEST(QuotingTest, ReplyRefusals) {
    const QByteArray file = messageFile("A B", "Subj: x", "y\r\n\x03\r\n");
    // The area is writable here, so the refusal comes from the replied bit in the status alone.
    EXPECT_EQ(replyRefusal(shownMessage(file, 9), StatusRead | StatusReplied)->text,
              "Vastattu aiemmin. Käytä yleisvastausta.");
    const std::optional<WriteRefusal> readOnly = replyRefusal(shownMessage(file, 8), StatusRead);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->text, "Sinulla ei ole kirjoitusoikeuksia\ntälle alueelle.");
    EXPECT_TRUE(readOnly->title.isEmpty());
}

TEST(QuotingTest, InitialsInTheBbsSet) {
    const QByteArray file = messageFile("\xC4KE \xD6STERBERG", "Subj: x", "rivi\r\n\x03\r\n");
    // The header was parsed from ISO bytes, but the text handed over is in the PC set. The
    // initials must be turned into that set as well, C4 to 8E and D6 to 99, or one quote would mix
    // two character sets. WriteTo is decoded text and stays independent of this.
    const std::optional<HandOver> h =
        buildReply(shownMessage(file, 9), toPc(file), Pc, true, "", "Moi");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->EditText, "\x8E\x99>\r\n\x8E\x99>rivi\r\n");
    EXPECT_EQ(h->WriteTo, QString::fromLatin1("\xC4ke \xD6sterberg"));
}

// Unlike a direct reply, a general reply addresses the nickname in every area listed here, so
// prefix and addressee are the same throughout. The alias gets capital initials in the alias area
// and is kept as typed in the others.
TEST(QuotingTest, GeneralReplyHandOver) {
    const QByteArray file =
        messageFile("MATTI \"MASA\" VIRTANEN", "Subj: Kokous", "Teksti\r\n\x03\r\n");
    const ShownMessage m = shownMessage(file, 8); // read-only: a general reply may go elsewhere
    struct Case {
        quint8 flags;
        QByteArray alias;
        bool privatePublic;
        bool aliasArea;
    } cases[] = {{9, "pelle peloton", false, false},
                 {5, "pelle peloton", false, false},
                 {13, "pelle peloton", true, false},
                 {41, "Pelle Peloton", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        const ChosenArea area = chosen("Muut", 3001, c.flags);
        EXPECT_FALSE(generalReplyRefusal(area));
        const InputQuestion q = generalReplySubjectQuestion(m, area);
        EXPECT_EQ(q.prompt, "Kirjoita viestin aihe");
        EXPECT_EQ(q.caption, "Viesti -> Masa -> Muut");
        EXPECT_EQ(q.proposed, "Kokous");
        const std::optional<HandOver> h =
            buildGeneralReply(m, file, Iso, true, area, "pelle peloton", "K");
        ASSERT_TRUE(h); // one character is enough here
        EXPECT_EQ(h->EditText, "MM>\r\nMM>Teksti\r\n");
        EXPECT_EQ(h->WriteTo, "Masa");
        EXPECT_EQ(h->WriteSubject, "K");
        EXPECT_EQ(h->WriteAreaName, "Muut");
        EXPECT_EQ(h->WriteAreaNumber, 3001);
        EXPECT_EQ(h->ReplyToNumber, 0);
        EXPECT_TRUE(h->WriteIsNew);
        EXPECT_EQ(h->AliasName, QString::fromLatin1(c.alias));
        EXPECT_EQ(h->PrivatePublicArea, c.privatePublic);
        EXPECT_EQ(h->AliasArea, c.aliasArea);
        // The shown message lies in a read-only area, yet the flag is false because it is the
        // chosen area that counts.
        EXPECT_FALSE(h->ReadOnlyArea);
    }
    // An empty subject ends the writing, while the single character used above is accepted.
    EXPECT_FALSE(buildGeneralReply(m, file, Iso, true, chosen("Muut", 3001, 9), "", ""));
    const std::optional<WriteRefusal> refused = generalReplyRefusal(chosen("Uutiset", 7, 8));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Sinulla ei ole kirjoitusoikeuksia tälle alueelle.");
    EXPECT_EQ(refused->title, "Uutiset");
}

// The addressee proposed is "All" except for flags 5, where 8 is missing and the sender of the
// shown message is proposed, spelled as in its header.
TEST(QuotingTest, NewMessageHandOver) {
    const ShownMessage m =
        shownMessage(messageFile("MATTI VIRTANEN", "Subj: x", "y\r\n\x03\r\n"), 9);
    struct Case {
        quint8 flags;
        QByteArray proposed;
        QByteArray alias;
        bool privatePublic;
        bool aliasArea;
    } cases[] = {{9, "All", "", false, false},
                 {5, "MATTI VIRTANEN", "", false, false},
                 {13, "All", "", true, false},
                 {41, "All", "Salainen", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        const ChosenArea area = chosen("Muut", 12, c.flags);
        EXPECT_FALSE(newMessageRefusal(area));
        const InputQuestion to = addresseeQuestion(m, area);
        EXPECT_EQ(to.prompt, "Kirjoita vastaanottajan nimi");
        EXPECT_EQ(to.caption, "Uusi viesti -> Muut( 12)");
        EXPECT_EQ(to.proposed, QString::fromLatin1(c.proposed));
        EXPECT_TRUE(to.userListButton);
        const InputQuestion subject =
            newMessageSubjectQuestion(QString::fromLatin1("PEKKA PUUP\xC4\xC4"), area);
        // The caption shows the name in proper case, but the HandOver below must keep the spelling
        // the user typed.
        EXPECT_EQ(subject.caption, "Viesti -> Pekka Puupää -> Muut");
        EXPECT_TRUE(subject.proposed.isEmpty());
        const std::optional<HandOver> h =
            buildNewMessage(area, "salainen", QString::fromLatin1("PEKKA PUUP\xC4\xC4"), "Hei");
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->EditText.isEmpty());
        EXPECT_EQ(h->WriteTo, QString::fromLatin1("PEKKA PUUP\xC4\xC4")); // as typed
        EXPECT_EQ(h->WriteSubject, "Hei");
        EXPECT_EQ(h->WriteAreaName, "Muut");
        EXPECT_EQ(h->WriteAreaNumber, 12);
        EXPECT_EQ(h->ReplyToNumber, 0);
        EXPECT_TRUE(h->WriteIsNew);
        EXPECT_EQ(h->AliasName, c.aliasArea ? QString("Salainen") : QString("salainen"));
        EXPECT_EQ(h->PrivatePublicArea, c.privatePublic);
        EXPECT_EQ(h->AliasArea, c.aliasArea);
    }
    const ChosenArea area = chosen("Muut", 12, 9);
    // A new message needs at least two characters in both the addressee and the subject; either
    // one being shorter yields no HandOver.
    EXPECT_FALSE(buildNewMessage(area, "", "A", "Hei"));
    EXPECT_FALSE(buildNewMessage(area, "", "All", "H"));
    const std::optional<WriteRefusal> refused = newMessageRefusal(chosen("Uutiset", 7, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Sinulla ei ole tälle alueelle kirjoitusoikeuksia");
    EXPECT_EQ(refused->title, "Uutiset");
}

} // namespace

// A UTF-8 message of a converted packet is quoted in UTF-8: its initials
// whole characters, its long line broken between characters, "€" and
// "こんにちは" byte for byte; the addressee and the subject shown decoded.
TEST(QuotingTest, AUtf8MessageIsQuotedInUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("QWK"));
    test::QwkPacket packet;
    // The first two words make 5 + 1 + 40 = 46 characters. The third would bring the line to 87,
    // over the limit of 69, so the break falls at the second blank. Counted in bytes, the first
    // part alone would be 15 + 1 + 120 = 136, so this break shows that the limit is in characters.
    const QString longLine = QStringLiteral("こんにちは ") + QString(40, QChar(0x20AC)) +
                             QStringLiteral(" ") + QString(40, QChar(0x3042));
    packet.conference(1, "Yleinen")
        .message(1, QStringLiteral("Östen Ärlig"), "ALL", QStringLiteral("Hinnat €"),
                 QStringLiteral("Hinta 5 €.\n") + longLine);
    packet.messages[0].utf8 = true;
    packet.extraFiles = {{QStringLiteral("HEADERS.DAT"), packet.utf8HeadersFile()}};
    packet.write(QDir(dir.path()).filePath("QWK"));
    ASSERT_TRUE(convertQwkPacket(dir.path(), "TS").ok());
    const QByteArray file = test::readFile(QDir(dir.path()).filePath("NEWMSGTS.TXT"));

    ShownMessage m = shownMessage(file, 9);
    m.Utf8 = true;
    // The PC set is passed on purpose: the message's Utf8 mark has to win over the set of the BBS.
    const std::optional<HandOver> h = buildReply(m, file, Pc, true, QString(), "Re: Hinnat");
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->EditTextUtf8);
    const QString prefix = QStringLiteral("ÖÄ>");
    const QString expected = prefix + QStringLiteral("Hinta 5 €.\r\n") + prefix +
                             QStringLiteral("こんにちは ") + QString(40, QChar(0x20AC)) +
                             QStringLiteral("\r\n") + prefix + QString(40, QChar(0x3042)) +
                             QStringLiteral("\r\n");
    // Comparing decoded text gives a readable failure message. The byte comparison after it is
    // still needed, since decoding replaces malformed sequences and could hide a difference.
    EXPECT_EQ(QString::fromUtf8(h->EditText), expected);
    EXPECT_EQ(h->EditText, expected.toUtf8());
    EXPECT_EQ(h->WriteTo, QStringLiteral("Östen Ärlig"));
    EXPECT_EQ(replySubjectQuestion(m).proposed, QStringLiteral("Hinnat €"));
}
