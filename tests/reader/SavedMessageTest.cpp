#include "reader/SavedMessage.h"

#include "packet/IniFile.h"
#include "reader/PrintedMessage.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

TEST(SavedMessage, TheTextGoesOutWithCrLfInTheChosenSet) {
    const QString text = QString::fromUtf8("Hyvää\nyötä\r\n");
    const struct {
        int set;
        QByteArray bytes;
    } cases[] = {
        {7, "Hyv{{\r\ny|t{\r\n\r\n"},
        {8, "Hyv\x84\x84\r\ny\x94t\x84\r\n\r\n"},
        {9, "Hyv\xe4\xe4\r\ny\xf6t\xe4\r\n\r\n"},
        {0, "Hyv\xe4\xe4\r\ny\xf6t\xe4\r\n\r\n"}, // no choice yet: as shown
    };
    for (const auto& c : cases) {
        const BbsText saved = savedMessageBytes(text, c.set);
        EXPECT_TRUE(saved.ok()) << c.set;
        EXPECT_EQ(saved.text, c.bytes) << c.set;
    }
    // The euro sign has no place in the PC set: nothing is converted.
    const BbsText euro = savedMessageBytes(QString::fromUtf8("5 €"), 8);
    EXPECT_EQ(euro.unheld, QString::fromUtf8("€"));
    EXPECT_TRUE(euro.text.isEmpty());
    // A UTF-8 message's copy goes in UTF-8 where the chosen set cannot hold
    // it, and in the chosen set where it can.
    const BbsText utf8 = savedMessageBytes(QStringLiteral("5 €\nこんにちは"), 8, true);
    EXPECT_TRUE(utf8.ok());
    EXPECT_EQ(utf8.text, QStringLiteral("5 €\r\nこんにちは\r\n").toUtf8());
    EXPECT_EQ(savedMessageBytes(QStringLiteral("Hyvä"), 8, true).text, "Hyv\x84\r\n");
}

TEST(SavedMessage, TheHeaderQuestionsAndTheTextsWithAndWithoutTheHeader) {
    const QString header = QStringLiteral("BBS:  Testi-BBS\r\n#11 1:A");
    EXPECT_EQ(saveHeaderQuestion(header),
              QString::fromUtf8("Talletetaanko tämä otsikko\r\nviestisi alkuun ?\r\n\r\n") +
                  header);
    EXPECT_EQ(printHeaderQuestion(header),
              QString::fromUtf8("Kirjoitetaanko tämä otsikko\r\nviestin etuosaan ?\r\n\r\n") +
                  header);
    for (bool withHeader : {true, false}) {
        const QString expected = withHeader ? header + "\r\n\r\nteksti" : QString("teksti");
        EXPECT_EQ(savedMessageText(header, "teksti", withHeader), expected);
        EXPECT_EQ(printedMessageText(header, "teksti", withHeader), expected);
    }
}

// The file is written whole and its folder kept for the next save; a
// refused or failed save leaves the file and the kept folder as they were.
TEST(SavedMessage, SavingWritesTheFileAndKeepsItsFolder) {
    QTemporaryDir base;
    QTemporaryDir out;
    EXPECT_EQ(savedMessageFolder(base.path()), "");
    const QString file = QDir(out.path()).filePath("viesti.txt");
    test::writeFile(file, "edellinen");

    MessageSave saved = saveMessageFile(base.path(), file, QString::fromUtf8("Hyvää yötä"), 8);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.settingsFailure, "");
    EXPECT_EQ(test::readFile(file), "Hyv\x84\x84 y\x94t\x84\r\n");
    EXPECT_EQ(savedMessageFolder(base.path()), QDir::toNativeSeparators(out.path()));

    QTemporaryDir elsewhere;
    const struct {
        const char* what;
        QString file;
        QString text;
        QString error;
    } refused[] = {
        {"a character the set cannot hold", QDir(elsewhere.path()).filePath("a.txt"),
         QString::fromUtf8("5 €"),
         QString::fromUtf8("Valittu merkistö ei tunne merkkejä €. Viestiä ei tallennettu.")},
        // The write's own message.
        {"a folder in the file's place", elsewhere.path(), "teksti", QString()},
    };
    for (const auto& c : refused) {
        saved = saveMessageFile(base.path(), c.file, c.text, 8);
        EXPECT_FALSE(saved.ok()) << c.what;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(saved.error, c.error) << c.what;
        }
        EXPECT_EQ(savedMessageFolder(base.path()), QDir::toNativeSeparators(out.path())) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath("a.txt")));
    EXPECT_EQ(test::readFile(file), "Hyv\x84\x84 y\x94t\x84\r\n");
}

TEST(SavedMessage, AFolderThatCannotBeKeptIsToldAfterTheFileIsWritten) {
    QTemporaryDir base;
    QTemporaryDir out;
    // The settings file cannot be replaced: a directory stands in its place.
    ASSERT_TRUE(QDir().mkdir(settingsFile(base.path()).path()));
    const QString file = QDir(out.path()).filePath("viesti.txt");
    const MessageSave saved = saveMessageFile(base.path(), file, "teksti", 9);
    EXPECT_TRUE(saved.ok());
    EXPECT_EQ(saved.settingsFailure, SettingsWriteFailed);
    EXPECT_EQ(test::readFile(file), "teksti\r\n");
}
