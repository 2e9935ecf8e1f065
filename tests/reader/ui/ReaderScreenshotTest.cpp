// The reader on sessions in the three character sets: the Scandinavian
// letters reach the panels and the body pane as the display set. With
// PALVEX_SCREENSHOT_DIR set, each window is also saved there as a PNG (the
// whole screen when a real display is used), for a look by eye.
#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(ReaderScreenshotTest, ScandinavianLettersInEverySet) {
    const QString shots = qEnvironmentVariable("PALVEX_SCREENSHOT_DIR");
    const QString body = QString::fromUtf8("Hyvää päivää, Åke!\nÖljyä ja äyriäisiä: åäö ÅÄÖ.\n"
                                           "Tämä viesti on merkistössä %1.");
    for (int charset : {7, 8, 9}) {
        ReaderSession s;
        OmenPacket p;
        p.charset = charset;
        p.bbsName = QStringLiteral("Testi-BBS %1").arg(charset);
        p.area(1, QString::fromUtf8("YLEISTÄ"), 9);
        p.message(101, 1, QString::fromUtf8("Mäkelä Öhman"), QString::fromUtf8("Åke Testaaja"),
                  QString::fromUtf8("Subj: Äänestys töistä"), body.arg(charset));
        p.message(102, 1, "Liisa", "Kaikki", "Subj: MIME",
                  "Mime-Version: 1.0\nP=E4iv=E4=C4 =D6=F6 =C5=E5");
        s.write(p);
        ASSERT_TRUE(s.ini().write("Pakki", "left", " 10200")); // beside the reader
        ScriptedDesktop desktop;
        Readmsg reader(s.state, desktop, s.shared());
        reader.show();
        ASSERT_TRUE(reader.open());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reader));
        EXPECT_EQ(reader.findChild<QLabel*>("Panel3D7")->text(),
                  QString::fromUtf8("Mäkelä Öhman => Åke Testaaja"));
        EXPECT_EQ(reader.findChild<QLabel*>("Panel3D8")->text(),
                  QString::fromUtf8("Subj: Äänestys töistä"));
        EXPECT_TRUE(
            reader.findChild<QLabel*>("Panel3D6")->text().contains(QString::fromUtf8("YLEISTÄ")));
        EXPECT_EQ(reader.bodyPane()->toPlainText(), "\n" + body.arg(charset) + "\n");

        const auto save = [&](const QString& name) {
            if (shots.isEmpty())
                return;
            QDir().mkpath(shots);
            QTest::qWait(300);
            const QString path = QDir(shots).filePath(name);
            const bool screen = QGuiApplication::platformName() == QLatin1String("xcb");
            const QPixmap picture =
                screen ? QGuiApplication::primaryScreen()->grabWindow(0) : reader.grab();
            EXPECT_TRUE(picture.save(path)) << path.toStdString();
        };
        save(QStringLiteral("reader-set%1.png").arg(charset));
        desktop.expectMessage("Viimeinen viesti."); // the packet's second message is its last
        QTest::keyClick(reader.bodyPane(), Qt::Key_Right);
        EXPECT_TRUE(reader.bodyPane()->toPlainText().contains(QString::fromUtf8("PäiväÄ Öö Åå")));
        save(QStringLiteral("reader-set%1-mime.png").arg(charset));
    }
}
