/*
 * Checks how what the editor hands over becomes a stored reply: its kind and alias, the fields in
 * the BBS's character set, the question about a private message, and the choice between that set
 * and UTF-8. The tests start from the HandOver that reply() builds and change the fields they are
 * about. editorReplyRecord() gives a record or an error, so ok() is checked before the value is
 * used.
 */
#include "writer/EditorReply.h"
#include "writer/EditorText.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// The alias is filled in, but AliasArea and PrivatePublicArea keep their defaults. The tests count
// on these meaning a plain public area, and turn the flags on themselves.
HandOver reply(const QString& to, const QString& subject) {
    HandOver h;
    h.WriteTo = to;
    h.WriteSubject = subject;
    h.WriteAreaNumber = 1017;
    h.ReplyToNumber = 4711;
    h.AliasName = QStringLiteral("Velho");
    return h;
}

} // namespace

TEST(EditorReply, TheKindAndTheAliasFollowTheArea) {
    const CharsetFlags pc = charsetFlagsFromCode(QStringLiteral("8"));
    const struct {
        const char* what;
        bool aliasArea;
        QString alias;
        quint8 kind;
        QByteArray storedAlias;
    } cases[] = {
        {"public area", false, "Velho", ReplyRecord::PublicMessage, ""},
        {"alias area", true, "Velho", ReplyRecord::AliasMessage, "Velho"},
        {"alias area, no alias set", true, "", ReplyRecord::AliasMessage, ""},
    };
    // The first case has an alias set and still stores none: the area decides, not the name. An
    // alias area without a name keeps its kind and stores an empty alias.
    for (const auto& c : cases) {
        HandOver h = reply(QString::fromUtf8("Åke Testaaja"), QString::fromUtf8("Re: Päivä"));
        h.AliasArea = c.aliasArea;
        h.AliasName = c.alias;
        const FileValue<ReplyRecord> record = editorReplyRecord(h, pc);
        ASSERT_TRUE(record.ok()) << c.what;
        EXPECT_EQ(record.value.kind, c.kind) << c.what;
        EXPECT_EQ(record.value.alias, c.storedAlias) << c.what;
        // Names and subject in the BBS's set.
        EXPECT_EQ(record.value.addressee, "\x8f"
                                          "ke Testaaja")
            << c.what;
        // One byte for each letter: "ä" is 0x84 in this set, so the five letters of "Päivä" stay
        // five bytes.
        EXPECT_EQ(record.value.subject, "Re: P\x84iv\x84") << c.what;
        EXPECT_EQ(record.value.area, 1017) << c.what;
        EXPECT_EQ(record.value.number, 4711u) << c.what;
    }
}

TEST(EditorReply, APrivateMessageIsAskedOnlyWhereTheAreaTakesBothAndUntilDeclined) {
    HandOver h = reply(QStringLiteral("Matti"), QStringLiteral("Asia"));
    EXPECT_FALSE(asksPrivate(h, false));
    h.PrivatePublicArea = true;
    EXPECT_TRUE(asksPrivate(h, false));
    // The second argument tells that the question has already been declined, after which it is not
    // asked again.
    EXPECT_FALSE(asksPrivate(h, true));
    EXPECT_EQ(privateQuestion(h), QStringLiteral("Onko viesti -> Matti yksityinen?"));

    // A Yes makes even an alias area's message private.
    h.AliasArea = true;
    // The record is first made as the alias area's kind; makePrivate() then changes the kind and
    // leaves the alias in place.
    FileValue<ReplyRecord> record = editorReplyRecord(h, charsetFlagsFromCode("9"));
    ASSERT_TRUE(record.ok());
    makePrivate(record.value);
    EXPECT_EQ(record.value.kind, ReplyRecord::PrivateMessage);
    EXPECT_EQ(record.value.alias, "Velho");
}

TEST(EditorReply, ACharacterTheSetCannotHoldIsToldForTheFirstFieldThatHasOne) {
    const CharsetFlags pc = charsetFlagsFromCode(QStringLiteral("8"));
    const struct {
        QString to, subject, alias;
        QString unheld;
    } cases[] = {
        {"Matti €", "Asia ½ ©", "Velho", "€"},
        {"Matti", "Asia ©", "Vel€ho", "©"},
        {"Matti", "Asia", "Velho ©", "©"},
    };
    // The fields are tried in the order addressee, subject, alias, and the error names the
    // characters of the first one that fails. In the second case that is the subject's "©",
    // although the alias has a "€" as well.
    for (const auto& c : cases) {
        HandOver h = reply(c.to, c.subject);
        h.AliasArea = true;
        h.AliasName = c.alias;
        const FileValue<ReplyRecord> record = editorReplyRecord(h, pc);
        EXPECT_EQ(record.error, unheldCharactersText(c.unheld)) << c.to.toStdString();
    }
    // Outside an alias area the alias is not stored, so not converted.
    HandOver h = reply("Matti", "Asia");
    // The same alias that the set cannot hold, now in a plain area, does not stop the reply.
    h.AliasName = QString::fromUtf8("Vel€ho");
    EXPECT_TRUE(editorReplyRecord(h, pc).ok());
}

// Whether a reply goes in UTF-8: only to a BBS that takes it, only when
// its set cannot hold it, and an existing reply only when its stored
// fields stay right.
TEST(EditorReply, AReplyGoesInUtf8OnlyWhereItMustAndMay) {
    const CharsetFlags pc = charsetFlagsFromCode(QStringLiteral("8"));
    HandOver existing = reply(QStringLiteral("Börje"), QStringLiteral("Hei"));
    existing.EditExisting = true;
    HandOver existingAscii = reply(QStringLiteral("Borje"), QStringLiteral("Hei"));
    existingAscii.EditExisting = true;
    // Copied after EditExisting was set, so it is an existing reply too, and keeps the "ö" in its
    // addressee.
    HandOver existingUtf8 = existing;
    existingUtf8.EditTextUtf8 = true;
    const struct {
        const char* what;
        HandOver input;
        bool takesUtf8;
        QString text;
        bool utf8;
    } cases[] = {
        {"the set holds it", reply(QStringLiteral("Börje"), QStringLiteral("Hei")), true,
         QStringLiteral("Hyvä ╔═╗"), false},
        {"the euro sign", reply(QStringLiteral("Börje"), QStringLiteral("Hei")), true,
         QStringLiteral("5 €"), true},
        {"the subject", reply(QStringLiteral("Börje"), QStringLiteral("こんにちは")), true,
         QStringLiteral("Hei"), true},
        {"a BBS without UTF-8", reply(QStringLiteral("Börje"), QStringLiteral("Hei")), false,
         QStringLiteral("5 €"), false},
        {"an existing reply with a letter beyond ASCII in a field", existing, true,
         QStringLiteral("5 €"), false},
        {"an existing reply of ASCII fields", existingAscii, true, QStringLiteral("5 €"), true},
        {"an existing UTF-8 reply", existingUtf8, true, QStringLiteral("Hei"), true},
    };
    // With "Börje" already stored in the BBS's set, turning the reply to UTF-8 would make that
    // name wrong, so even a "€" in the text does not do it; "Borje" reads the same in both. The
    // last case has only "Hei" to save: it stays in UTF-8 because it was so before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(savedInUtf8(c.input, pc, c.takesUtf8, c.text), c.utf8);
    }
    // UTF-8 text begins with the byte order mark EF BB BF. The literal is split after it because
    // the "5" would otherwise be read as part of the hex escape. No line end is added at this
    // step.
    EXPECT_EQ(storedReplyText(pc, true, QStringLiteral("5 €")).text, "\xEF\xBB\xBF"
                                                                     "5 \xE2\x82\xAC");
    EXPECT_EQ(storedReplyText(pc, false, QStringLiteral("Hyvä")).text, "Hyv\x84");
}
