/*
 * Tests the Desktop interface in two forms, QtDesktop with its Qt windows and ScriptedDesktop with
 * answers set by the test, and the ModalDriver helpers that operate modal windows. With QtDesktop,
 * onNextModal comes first, then the call that opens the window and blocks; the action reads the
 * window and closes it, and the call returns the answer. Failures that the helpers ought to report
 * are caught with EXPECT_NONFATAL_FAILURE, which demands exactly one non-fatal failure containing
 * the given text. Some PDF checks depend on poppler-utils and end in a skip without it.
 */
#include "platform/ui/QtDesktop.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(QtDesktop, MessageBoxShowsTextIconButtonsAndTheProgramTitle) {
    QtDesktop qt;
    // Default arguments come from the static type, so the calls through this reference use those
    // declared in Desktop.
    Desktop& desktop = qt;
    // Filled in by the action while the box is open and checked after the call, when the box may
    // be gone.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    onNextModal([&](QWidget* modal) {
        // An ASSERT in the action leaves only the lambda, not the test.
        auto box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer = desktop.messageBox(QString::fromUtf8("Tuhotaanko istunto?"),
                                                MsgIcon::Question, MsgButtons::YesNoCancel);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(title, ProgramTitle);
    EXPECT_EQ(text, QString::fromUtf8("Tuhotaanko istunto?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, 3);

    // A title given by the caller takes the place of the program's own.
    onNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(desktop.messageBox("x", MsgIcon::Stop, MsgButtons::OkCancel, "Hakemisto"),
              MsgAnswer::Cancel);
    EXPECT_EQ(title, "Hakemisto");
}

TEST(QtDesktop, EnterTakesTheDefaultAnswerOrTheFirstButton) {
    QtDesktop qt;
    Desktop& desktop = qt;
    // The key goes to the box and not to a button, so the box itself has to find its default
    // button.
    const auto enter = [](QWidget* modal) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        QTest::keyClick(modal, Qt::Key_Return);
    };
    // The defaults asked for are the second and the third button, then none; in the last case
    // Enter must take Yes, the first.
    onNextModal(enter);
    EXPECT_EQ(desktop.messageBox("Yksityinen?", MsgIcon::Question, MsgButtons::YesNo, QString(),
                                 MsgAnswer::No),
              MsgAnswer::No);
    onNextModal(enter);
    EXPECT_EQ(desktop.messageBox("Talletetaanko?", MsgIcon::Question, MsgButtons::YesNoCancel,
                                 QString(), MsgAnswer::Cancel),
              MsgAnswer::Cancel);
    onNextModal(enter);
    EXPECT_EQ(desktop.messageBox("Tuhotaanko?", MsgIcon::Question, MsgButtons::YesNo),
              MsgAnswer::Yes);
}

// A box prepared ahead is built and given its native window while hidden;
// the next box of its kind is that window, with its own text, and answers
// Enter and Esc as any box. A box of another kind is built as before.
TEST(QtDesktop, APreparedBoxIsTheNextBoxOfItsKindShownOnce) {
    QWidget parent;
    QtDesktop qt(&parent);
    Desktop& desktop = qt;
    desktop.prepareMessageBox(MsgIcon::Exclamation);
    QMessageBox* prepared = nullptr;
    // Boxes are children of the widget given to QtDesktop, which is how the test finds one that
    // was never shown.
    for (QMessageBox* box : parent.findChildren<QMessageBox*>())
        prepared = box;
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(prepared->isVisible());
    // Set once a widget has its native window; a widget that is only constructed does not have it.
    EXPECT_TRUE(prepared->testAttribute(Qt::WA_WState_Created));
    // Preparing the same kind again keeps the one window.
    desktop.prepareMessageBox(MsgIcon::Exclamation);
    EXPECT_EQ(parent.findChildren<QMessageBox*>().size(), 1);

    struct Shown {
        // Kept to compare addresses, not to be used after the box has closed.
        QWidget* window = nullptr;
        QString title, text, button; // button: the one with the focus
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttons = 0;
    };
    // Makes an action for onNextModal that notes what the box shows and then presses the key. The
    // key is captured by value, since the parameter is gone when the action runs; shown is the
    // caller's object and must outlive the messageBox call.
    const auto showsAndPresses = [](Shown& shown, Qt::Key key) {
        return [&shown, key](QWidget* modal) {
            auto box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            // Null when the focus is not on a button, which leaves the button text empty.
            auto focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            // The values follow the member order of Shown, so the two must change together.
            shown = {box,         box->windowTitle(),
                     box->text(), focused ? focused->text() : QString(),
                     box->icon(), box->buttons().size()};
            // Last, because the key closes the box.
            typeKey(key);
        };
    };
    // The line break and the accented letters have to reach the box unchanged.
    const QString notFound = QString::fromUtf8("ei missään\n\r- tekstiä ei löydy.");
    Shown first;
    onNextModal(showsAndPresses(first, Qt::Key_Return));
    EXPECT_EQ(desktop.messageBox(notFound, MsgIcon::Exclamation), MsgAnswer::Ok);
    // The same address proves that the prepared window was shown and not a copy of it.
    EXPECT_EQ(first.window, prepared);
    EXPECT_EQ(first.title, ProgramTitle);
    EXPECT_EQ(first.text, notFound);
    EXPECT_EQ(first.icon, QMessageBox::Warning);
    EXPECT_EQ(first.buttons, 1);
    EXPECT_EQ(first.button, "OK");
    // deleteLater() only posts an event. Delivering it here lets the check below see whether the
    // used box is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.findChildren<QMessageBox*>().isEmpty());

    // Used once: the next box of the kind is a new one, alike but for its
    // text; a box of another kind leaves a prepared one for later.
    desktop.prepareMessageBox(MsgIcon::Exclamation);
    // One box is prepared and three are shown: other is of another kind and must leave it alone,
    // second may take it, and third has to be built anew yet look the same.
    Shown other, second, third;
    onNextModal(showsAndPresses(other, Qt::Key_Escape));
    // The box has no Cancel button, so Esc answers No.
    EXPECT_EQ(desktop.messageBox("Tuhotaanko?", MsgIcon::Question, MsgButtons::YesNo),
              MsgAnswer::No);
    EXPECT_EQ(other.icon, QMessageBox::Question);
    // The raw button text, with the & that marks its access key.
    EXPECT_EQ(other.button, "&Yes");
    onNextModal(showsAndPresses(second, Qt::Key_Escape));
    // Esc on a box with a single button gives that button's answer.
    EXPECT_EQ(desktop.messageBox("matti", MsgIcon::Exclamation), MsgAnswer::Ok);
    onNextModal(showsAndPresses(third, Qt::Key_Return));
    EXPECT_EQ(desktop.messageBox("pekka", MsgIcon::Exclamation), MsgAnswer::Ok);
    EXPECT_EQ(second.text, "matti");
    EXPECT_EQ(third.text, "pekka");
    for (const Shown* shown : {&second, &third}) {
        EXPECT_EQ(shown->title, ProgramTitle);
        EXPECT_EQ(shown->icon, QMessageBox::Warning);
        EXPECT_EQ(shown->buttons, 1);
        EXPECT_EQ(shown->button, "OK");
    }
}

TEST(QtDesktop, InputBoxGivesTheTextOrNothingOnCancel) {
    QtDesktop qt;
    Desktop& desktop = qt;
    onNextModal([](QWidget* modal) {
        auto dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textValue(), "5");
        dialog->setTextValue("10");
        dialog->accept();
    });
    // The result is compared as an optional, so that Cancel stays distinct from an empty text.
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::optional<QString>("10"));
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Cancel gives nothing, not the default "5".
    EXPECT_EQ(desktop.inputBox("Sekunteja:", "Selaus", "5"), std::nullopt);
}

TEST(QtDesktop, FilterTextBecomesQtFiltersInBothLetterCases) {
    // Captions and patterns alternate between the bars, and Qt wants ";;" between filters. Each
    // pattern is given in upper and then lower case, so "*.zip;*.qwk" becomes "*.ZIP *.zip *.QWK
    // *.qwk", while "*.*" is the same in both and appears once.
    EXPECT_EQ(QtDesktop::qtFilter("Paketit|*.zip;*.qwk|Kaikki|*.*"),
              "Paketit (*.ZIP *.zip *.QWK *.qwk);;Kaikki (*.*)");
    // A space separates patterns as well as a semicolon does.
    EXPECT_EQ(QtDesktop::qtFilter("Omen ja QWK-tiedostot|OMEN*.* *.QWK"),
              "Omen ja QWK-tiedostot (OMEN*.* omen*.* *.QWK *.qwk)");
}

#ifndef Q_OS_WIN
// Programs here have no extension: the program filter lists the executable
// files, under its own caption.
TEST(QtDesktop, TheProgramFilterShowsTheExecutableFiles) {
    // The space that ends the caption is not doubled before the bracket.
    EXPECT_EQ(QtDesktop::qtFilter("EXE -Files |*.EXE"), "EXE -Files (*)");

    // Four entries tell the rule apart: an executable without an extension, a text file, an .EXE
    // without the execute permission and a directory. Only the first and the last may be listed,
    // the directory so that the user can still go into it.
    QTemporaryDir dir;
    const QDir at(dir.path());
    writeFile(at.filePath("pvxzip"), "#!/bin/sh\n");
    QFile::setPermissions(at.filePath("pvxzip"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(at.filePath("lueminut.txt"), "teksti\n");
    writeFile(at.filePath("VANHA.EXE"), "");
    at.mkdir("bin");

    QtDesktop qt;
    Desktop& desktop = qt;
    QStringList listed;
    QString caption;
    onNextModal([&](QWidget* modal) {
        auto dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->selectedNameFilter();
        // "listView" and "fileNameEdit" are names inside Qt's own file dialog, so the test needs
        // that dialog and not a native one.
        auto view = dialog->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }));
        // Two rows are the right number, so the wait above can end too early to notice a wrong
        // third one; this pause gives it time to appear.
        QTest::qWait(200); // the directory is read in the background
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        auto name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        // Only the bare name is typed; the full path expected below comes from the request's
        // directory.
        QTest::keyClicks(name, "pvxzip");
        QTest::keyClick(name, Qt::Key_Return);
    });
    FileDialogRequest request;
    request.title = "Select Packer for Palvex";
    request.filter = "EXE -Files |*.EXE";
    request.directory = dir.path();
    request.mustExist = true;
    EXPECT_EQ(desktop.openFileName(request), at.filePath("pvxzip"));
    EXPECT_EQ(caption, "EXE -Files (*)");
    // The order in the view is not under test.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"bin", "pvxzip"}));
}
#endif

namespace {

// What a tool of poppler-utils prints about a PDF file; empty when it is not
// installed.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess run;
    run.start(program, arguments);
    // The output is read after the tool has ended, so it is complete; 20 seconds is the limit.
    EXPECT_TRUE(run.waitForFinished(20000));
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The text holds what the PDF check looks for: CR LF line ends, an empty line, accented letters
// and box-drawing characters, a run of 200 x without a space, and a last line with no line end. No
// other x may be added, because they are counted.
PrintRequest aMessage() {
    PrintRequest request;
    request.title = "Viesti";
    request.text = QString::fromUtf8("BBS:  Kellarin Äänilinja\r\nKeneltä: Matti\r\n\r\n"
                                     "Hyvää joulua! ╔══╗\r\n") +
                   QString(200, 'x') + QStringLiteral("\r\nloppu");
    // QFontInfo gives the family really used; the system font itself may carry a generic name that
    // would not be found in the PDF.
    request.fontName = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    request.fontSize = 10;
    return request;
}

} // namespace

TEST(QtDesktop, PrintingPutsTheTextIntoThePdfFileInTheGivenFont) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("Viesti.pdf");
    QtDesktop qt;
    Desktop& desktop = qt;
    // The print dialog, as the user chooses a PDF file there.
    onNextModal([&](QWidget* modal) {
        auto dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Tulosta");
        // The names "printers" and "filename" belong to Qt's own print dialog.
        auto printers = child<QComboBox>(dialog, "printers");
        printers->setCurrentIndex(printers->count() - 1); // the PDF file comes last
        auto name = child<QLineEdit>(dialog, "filename");
        name->setText(pdf);
        clickOn(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    const PrintOutcome outcome = desktop.print(aMessage());
    EXPECT_TRUE(outcome.printed);
    EXPECT_EQ(outcome.error, QString());
    // Stops here if no PDF was made, as the rest reads the file.
    ASSERT_TRUE(readFile(pdf).startsWith("%PDF-"));
    // Cancel prints nothing.
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(desktop.print(aMessage()).printed);

    // "-layout" keeps the lines as they stand on the page, and "-" sends the text to standard
    // output, which popplerOutput returns.
    const QString text = popplerOutput("pdftotext", {"-layout", pdf, "-"});
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QStringList lines = text.split('\n');
    // indexOf looks for an entire line equal to this and gives -1 when there is none, hence the
    // check before the lines after it are taken.
    const qsizetype from = lines.indexOf(QString::fromUtf8("Keneltä: Matti"));
    ASSERT_GE(from, 0) << text.toStdString();
    // CR LF ends a line, once.
    EXPECT_EQ(lines.mid(from, 3), (QStringList{QString::fromUtf8("Keneltä: Matti"), "",
                                               QString::fromUtf8("Hyvää joulua! ╔══╗")}));
    // The long line goes on on the next lines, whole.
    EXPECT_EQ(text.count('x'), 200);
    // With the count above this shows both halves of the rule: the 200 characters are all there,
    // but not on one line.
    EXPECT_FALSE(lines.contains(QString(200, 'x')));
    EXPECT_TRUE(lines.contains("loppu"));
    // In the font asked for, not in the program's own.
    ASSERT_NE(aMessage().fontName, QFontInfo(QApplication::font()).family());
    // The assert above gives this check its meaning, since with equal families the wrong font
    // would pass. Font names in a PDF carry no spaces, so "DejaVu Sans Mono" would be sought as
    // "DejaVuSansMono"; contains() allows for a prefix or a style added to the name.
    QString fontName = aMessage().fontName;
    fontName.remove(' ');
    EXPECT_TRUE(popplerOutput("pdffonts", {pdf}).contains(fontName));
}

TEST(QtDesktop, APdfFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    // printText takes a printer that is already set up, so no dialog opens in this test.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The directories ei/ole do not exist in the new temporary directory, so the file cannot be
    // created.
    const QString pdf = dir.filePath("ei/ole/Viesti.pdf");
    printer.setOutputFileName(pdf);
    const PrintOutcome outcome = QtDesktop::printText(printer, aMessage());
    EXPECT_FALSE(outcome.printed);
    // The message gives the path with the separators of the platform, as the user knows it.
    EXPECT_EQ(outcome.error, "Tiedostoa " + QDir::toNativeSeparators(pdf) +
                                 QString::fromUtf8(" ei voitu kirjoittaa. Mitään ei tulostettu."));
}

TEST(ScriptedDesktop, RecordsCallsAndAnswersFromTheScript) {
    ScriptedDesktop scripted;
    Desktop& desktop = scripted;
    // Answers are used in the order they were scripted: the first serves whatever box comes, the
    // second is tied to the text "b".
    scripted.answerMessage(MsgAnswer::No);
    scripted.expectMessage("b", MsgAnswer::Yes);
    EXPECT_EQ(desktop.messageBox("a", MsgIcon::Question, MsgButtons::YesNo, ""), MsgAnswer::No);
    EXPECT_EQ(desktop.messageBox("b", MsgIcon::Stop, MsgButtons::YesNo, ""), MsgAnswer::Yes);
    // The first input box is answered as by Cancel and the second with "v"; the default "d" is not
    // used while a scripted answer is left.
    scripted.answerInput(std::nullopt);
    scripted.answerInput(QString("v"));
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::nullopt);
    EXPECT_EQ(desktop.inputBox("p", "", "d"), std::optional<QString>("v"));
    scripted.answerFile("/tmp/a.zip");
    EXPECT_EQ(desktop.openFileName({}), "/tmp/a.zip");
    EXPECT_EQ(scripted.messages(), QStringList({"a", "b"}));
    // The box was given an empty title, which is recorded as the program's.
    EXPECT_EQ(scripted.calls()[0].title, ProgramTitle);
    {
        // The pointer is busy for as long as this object lives, so the block's end must bring the
        // depth back from 1 to 0.
        BusyPointer busy(desktop);
        EXPECT_EQ(scripted.busyDepth(), 1);
    }
    EXPECT_EQ(scripted.busyDepth(), 0);
}

TEST(ScriptedDesktop, AnUnscriptedOrUnexpectedBoxFailsTheTestNamingItsTextAndTitle) {
    ScriptedDesktop scripted;
    Desktop& desktop = scripted;
    // Cancel is not among the buttons of a Yes/No box, so the Yes checked below must have come
    // from the call.
    MsgAnswer answer = MsgAnswer::Cancel;
    EXPECT_NONFATAL_FAILURE(answer = desktop.messageBox("Tuhotaanko?", MsgIcon::Question,
                                                        MsgButtons::YesNo, "Istunnot"),
                            "unscripted message box \"Tuhotaanko?\" (title \"Istunnot\")");
    // The code under test goes on as after the first button.
    EXPECT_EQ(answer, MsgAnswer::Yes);

    // The wrong box also uses up this expectation; if it were left over, the desktop would report
    // it when this test ends.
    scripted.expectMessage("Paketti avattu.");
    EXPECT_NONFATAL_FAILURE(desktop.messageBox("Paketti vahingoittunut."),
                            "\"Paketti avattu.\" was expected");

    // From here a box without a script is no failure and gets its first button, here Ok.
    scripted.allowAnyMessages();
    EXPECT_EQ(desktop.messageBox("Jatketaanko?", MsgIcon::Question, MsgButtons::OkCancel),
              MsgAnswer::Ok);
    // Boxes that failed the test are recorded too, in order.
    EXPECT_EQ(scripted.messages(),
              (QStringList{"Tuhotaanko?", "Paketti vahingoittunut.", "Jatketaanko?"}));

    // An input box or file dialog goes on with its default, a box scripted
    // but never shown fails the test when the desktop goes.
    std::optional<QString> input;
    EXPECT_NONFATAL_FAILURE(input = desktop.inputBox("Lukuaika?", "", "5"),
                            "unscripted input box \"Lukuaika?\"");
    EXPECT_EQ(input, std::optional<QString>("5"));
    FileDialogRequest request;
    request.title = "Avaa uusi istunto";
    EXPECT_NONFATAL_FAILURE(desktop.openFileName(request),
                            "unscripted file dialog \"Avaa uusi istunto\"");
    // The inner block ends the desktop's life within the macro, so the failure reported by its
    // destructor is caught there.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDesktop unused;
            unused.expectMessage("Paketti avattu.");
        },
        "a scripted message box never came: \"Paketti avattu.\"");
}

TEST(ScriptedDesktop, AnUnscriptedProgramStartFailsTheTestAndStartsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = QDir(dir.path()).filePath("made");
    // Quoted, so that a space in the temporary path does not split the argument.
    const QString touch = QStringLiteral("touch \"%1\"").arg(made);
    ScriptedDesktop desktop;
    ProgramStart run;
    ProgramStart started;
    EXPECT_NONFATAL_FAILURE(run = desktop.runAndWait(touch, WindowState::Minimized),
                            "unscripted program start \"touch ");
    EXPECT_NONFATAL_FAILURE(started = desktop.startProgram(touch, WindowState::Normal),
                            "unscripted program start");
    // The refused starts still look successful, so the code under test goes on. That nothing ran
    // is shown by the missing file.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(started.started);
    EXPECT_EQ(desktop.programCommandLines(), (QStringList{touch, touch}));
    EXPECT_FALSE(QFile::exists(made));

    // The same command is now really run and makes the file, which proves that its absence above
    // was no accident of the command.
    desktop.setRunPrograms(true);
    EXPECT_EQ(desktop.runAndWait(touch, WindowState::Minimized).exitCode, 0);
    EXPECT_TRUE(QFile::exists(made));
}

TEST(ModalDriver, AMissingWidgetIsReportedWithItsNameAndType) {
    QDialog window;
    window.setObjectName("Sessions");
    auto ok = new QPushButton("OK", &window);
    ok->setObjectName("Command1");
    EXPECT_EQ(child<QPushButton>(&window, "Command1"), ok);
    QLabel* label = nullptr;
    // The name exists but belongs to a button: both the name and the type have to match.
    EXPECT_NONFATAL_FAILURE(label = child<QLabel>(&window, "Command1"),
                            "no QLabel named \"Command1\" in QDialog \"Sessions\"");
    // The test goes on with a stand-in rather than a null pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "");
    // A null window is reported like a missing widget.
    EXPECT_NONFATAL_FAILURE(child<QPushButton>(nullptr, "Command2"),
                            "no QPushButton named \"Command2\" in no window at all");
}

TEST(ModalDriver, AFailedActionRejectsItsWindowSoThatExecReturns) {
    QDialog window;
    window.setObjectName("Sessions");
    // The dialog has no Command1, so child() fails inside the action. The driver must then reject
    // the window, or exec() below would never return.
    onNextModal([](QWidget* w) { child<QPushButton>(w, "Command1")->click(); }, "Sessions");
    // Neither Accepted (1) nor Rejected (0), so the result must come from exec().
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = window.exec(), "no QPushButton named \"Command1\"");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalDriver, AModalWindowThatNeverCameIsReported) {
    onNextModal([](QWidget*) {}, "Sessions", 50);
    // Waits well past the 50 ms limit, so that the report comes while the macro is listening.
    EXPECT_NONFATAL_FAILURE(QTest::qWait(300), "no modal window \"Sessions\" came within 50 ms");
    // One still awaited is reported at the end of the test.
    onNextModal([](QWidget*) {}, "", 60000);
    // The limit of 60000 ms is far off, so the call itself has to report the window still awaited.
    // An empty name means any window, and the message then names none.
    EXPECT_NONFATAL_FAILURE(failAwaitedModals(), "no modal window came before the end");
}

// A sound is played by the module beside the program; on a machine with no
// audio device (or no GStreamer plugins) it stays silent and the program goes
// on, the same sound played again as well.
TEST(QtDesktop, ASoundIsPlayedAndTheProgramGoesOnWithoutAnAudioDevice) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("posti.wav");
    // 0.1 s of a 16-bit mono PCM tone at 8000 Hz.
    QByteArray samples;
    // A square wave: the sign changes every 10 samples, which makes a period of 20 samples, or 400
    // Hz. 800 samples of 2 bytes, low byte first, are 1600 bytes.
    for (int i = 0; i < 800; ++i) {
        const qint16 value = (i / 10) % 2 ? 6000 : -6000;
        samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    // Gives the lowest bytes of v, low byte first: le(8000, 4) is 40 1F 00 00 in hex.
    auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    auto le32 = [&](quint32 v) { return le(v, 4); };
    auto le16 = [&](quint16 v) { return le(v, 2); };
    // The first size counts what follows it: 4 bytes of "WAVE", 24 of the format part and 8 of the
    // data header make 36, and with the samples 1636. The format part has 1 for PCM, 1 channel,
    // 8000 samples and 16000 bytes a second, 2 bytes a sample and 16 bits.
    QByteArray file = "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) +
                      le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16) + "data" +
                      le32(samples.size()) + samples;
    QFile out(wav);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closed before it is played, so that the whole file is on disk.
    out.close();

    QStringList boxes;
    QTimer watcher;
    // Looks for a modal window every 20 ms, notes its text and closes it. Without this an error
    // box would hold the test up instead of failing it.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const auto box = qobject_cast<QMessageBox*>(modal);
            boxes << (box ? box->text() : modal->windowTitle());
            modal->close();
        }
    });
    watcher.start(20);
    QtDesktop qt;
    Desktop& desktop = qt;
    desktop.playSound(wav);
    // Much longer than the 0.1 s of sound, so a late error can still show its box and the second
    // call comes after the first sound has ended.
    QTest::qWait(600);
    desktop.playSound(wav);
    QTest::qWait(300);
    EXPECT_EQ(boxes, QStringList());
}
