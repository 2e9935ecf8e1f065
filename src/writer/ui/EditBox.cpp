/*
 * Runs the message editor, from loading the text to saving it into the session's reply files. The
 * constructor settles which record and text file the message belongs to, fills the box and keeps a
 * copy of the text in m_savedCopy; changed() compares the box with that copy, and a successful
 * save() renews it. The ways out meet in closeEvent(), with m_closing and m_noQuestion telling it
 * that the question about unsaved text is already settled. Text is Unicode in the box and is
 * converted on its way to the message file, to a plain file or back.
 */
#include "EditBox.h"

#include "CharsetDialog.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/OpenSession.h"
#include "packet/ProgramState.h"
#include "packet/ReplyFiles.h"
#include "packet/SessionFileNames.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowPlacement.h"
#include "writer/EditorReply.h"
#include "writer/EditorText.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <utility>

namespace palvex {

namespace Names = SettingsNames;

namespace {

// A text box that leaves the editor's menu keys to the menus: on their own
// it would take Ctrl+Z, Ctrl+K and Ctrl+Y for undo and line editing.
class EditorTextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Qt offers a key as ShortcutOverride before it looks for a menu shortcut. Ignoring the event
    // and returning true keeps QPlainTextEdit from claiming the key, so the menu gets it. The
    // modifiers must be exactly Ctrl: Ctrl+Shift+Z still goes to the text box.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto key = static_cast<QKeyEvent*>(event);
            const bool menuKey =
                key->modifiers() == Qt::ControlModifier &&
                (key->key() == Qt::Key_Z || key->key() == Qt::Key_L || key->key() == Qt::Key_K ||
                 key->key() == Qt::Key_T || key->key() == Qt::Key_Y);
            if (menuKey) {
                event->ignore();
                return true;
            }
        }
        return QPlainTextEdit::event(event);
    }
};

// A status field that shows as much of its text as fits, ending in "…":
// a long addressee or subject never widens the window. It asks for the room
// of its longest usual text, and the status bar shares the rest of its
// width out by the fields' stretch.
class StatusField : public QLabel {
public:
    StatusField(const QString& roomFor, QWidget* parent) : QLabel(parent), m_roomFor(roomFor) {}

    // The extra 2 is the one pixel on each side that paintEvent() also leaves free, so the text of
    // m_roomFor fits without being shortened. QLabel's own hint would grow with the text; only its
    // height is used.
    QSize minimumSizeHint() const override {
        const int frame = 2 * frameWidth() + 2 * margin() + 2;
        return QSize(frame + fontMetrics().horizontalAdvance(m_roomFor),
                     QLabel::minimumSizeHint().height());
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // The text is shortened at each painting and only on the screen: text() stays whole, and
    // widening the window brings back more of it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room =
            contentsRect().marginsRemoved(QMargins(margin() + 1, 0, margin() + 1, 0));
        painter.drawText(room, int(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }

private:
    QString m_roomFor;
};

// A stretch of 0 keeps a field at the width of its roomFor text; fields with a stretch divide what
// is left in proportion, here 3, 4 and 3 for addressee, subject and area.
QLabel* statusField(QStatusBar* bar, const char* name, int stretch,
                    const QString& roomFor = QStringLiteral("…")) {
    auto label = new StatusField(roomFor, bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addWidget(label, stretch);
    return label;
}

const QString SaveTitle = QStringLiteral("Viestin talletus");
constexpr int HelpContext = 200;

} // namespace

// The widgets are built before the stored placement is read, because resizeEvent() works on m_text
// and m_line. The text is loaded last, once the record and the file name are known.
EditBox::EditBox(const HandOver& input, ProgramState& state, const OpenSession& session,
                 Desktop& desktop, EditorContext context, QWidget* parent)
    : QDialog(parent), m_input(input), m_state(state), m_session(session), m_desktop(desktop),
      m_context(std::move(context)) {
    setObjectName(QStringLiteral("EditBox"));
    setModal(true);
    setSizeGripEnabled(false);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);

    m_text = new EditorTextBox(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(m_context.font);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::Text, m_context.textColor);
    colours.setColor(QPalette::Base, m_context.backgroundColor);
    m_text->setPalette(colours);
    layout->addWidget(m_text, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_addressee = statusField(m_status, "addressee", 3);
    m_subject = statusField(m_status, "subject", 4);
    m_area = statusField(m_status, "area", 3);
    // The counters keep the room of their texts; the rest of the width goes
    // to the addressee, the subject and the area.
    m_count = statusField(m_status, "characters", 0, characterCountText(EditorFullLength));
    m_line = statusField(m_status, "line", 0, lineFieldText(998, 999, 999));
    m_fill = new QProgressBar(m_status);
    m_fill->setObjectName(QStringLiteral("fill"));
    m_fill->setRange(0, 100);
    m_fill->setMaximumWidth(2 * m_fill->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    m_status->addWidget(m_fill, 0);
    layout->addWidget(m_status);

    buildMenus();
    readPlacement();

    // A stored message keeps the slot and file it was handed over with. For a new one the free
    // slot found here is provisional: nothing is reserved, and save() takes over the number that
    // the reply files give back.
    if (m_input.EditExisting) {
        m_record = m_input.EditSlot;
        m_fileName = m_input.EditFile;
    } else {
        const ReplyFiles& files = m_session.replyFiles();
        const auto records = files.records();
        if (records.ok()) {
            m_record = findFreeSlot(records.value);
            m_fileName = QFileInfo(files.textPath(m_record)).fileName();
        } else {
            // The first free record is taken when the message is saved.
            m_record = -1;
            m_desktop.messageBox(records.error, MsgIcon::Exclamation);
        }
    }
    showCaption();

    // This copy is what changed() compares with, so it must hold the very text that goes into the
    // box.
    m_savedCopy = editorOpeningText(bbsTextToDisplay(m_session.charset(), m_input.EditText),
                                    m_input.EditExisting);
    m_text->setPlainText(m_savedCopy);
    // A text too long for its field is shown whole in the field's tooltip.
    for (const auto& [field, text] :
         {std::pair{m_addressee, m_input.WriteTo}, std::pair{m_subject, m_input.WriteSubject},
          std::pair{m_area, m_input.WriteAreaName}}) {
        field->setText(text);
        field->setToolTip(text);
    }

    // The signals are connected after the text is set, so that loading it does not run the
    // updates; the first update is made by hand below.
    connect(m_text, &QPlainTextEdit::textChanged, this, &EditBox::updateStatus);
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, &EditBox::updateLineField);
    if (m_savedCopy.isEmpty()) {
        // An empty message skips updateStatus(): the bar is set to 0 directly, and the character
        // count stays blank until the first edit.
        m_fill->setValue(0);
    } else {
        updateStatus();
    }
    m_text->setFocus();
}

// Called again from save() when the message gets another file name. The BBS name is turned back
// into bytes through Latin-1 because bbsTextToDisplay() converts from the bytes of the session's
// set.
void EditBox::showCaption() {
    // The BBS's name as its packet spells it, shown in the display set.
    setWindowTitle(QStringLiteral("KP-Palvex teksturi | Tiedosto: ") + m_fileName +
                   QStringLiteral(" -> ") +
                   bbsTextToDisplay(m_session.charset(), m_session.bbsName().toLatin1()));
}

QString EditBox::editText() const {
    return m_text->toPlainText();
}

void EditBox::buildMenus() {
    // Wraps a command without arguments or result into a callable bound to this editor. save()
    // returns a bool and mergeFile() takes an argument, so these have lambdas of their own in the
    // table.
    const auto run = [this](void (EditBox::*command)()) {
        return [this, command] { (this->*command)(); };
    };
    std::function<void()> about;
    if (m_context.showAbout)
        about = m_context.showAbout;
    // Both ROT13 entries run the same command: turning a letter 13 places twice moves it 26, the
    // whole alphabet, and gives the letter back. Ctrl+Z, L, K, T and Y work here only because
    // EditorTextBox leaves them alone; a new Ctrl shortcut that the text box also uses must be
    // added there.
    buildMenuBar(m_menuBar,
                 {{"file",
                   "&Tiedostot",
                   {{"Clearmessage", "&Uusi", "", run(&EditBox::clearMessage)},
                    {"mergefile", "&Liitä", "", [this] { mergeFile(false); }},
                    {"Opennew", "&Avaa", "", [this] { mergeFile(true); }},
                    {"savemsg", "&Talleta", "F9", [this] { save(); }},
                    {"saveas", "Talleta &Nimellä", "", run(&EditBox::saveAs)},
                    {"sep1", "-"},
                    {"printmsg", "Tul&osta", "", run(&EditBox::printText)},
                    {"sep2", "-"},
                    {"exitedit", "Poi&stu    (Esc)", "F12", run(&EditBox::exitEdit)},
                    {"sep3", "-"},
                    {"savegetlost", "Talleta ja &Poistu", "Ctrl+Z", run(&EditBox::saveAndExit)}}},
                  {"EditTop",
                   "&Muokkaa",
                   {{"Cut", "&Leikkaa", "Ctrl+L", run(&EditBox::cut)},
                    {"Copy", "&Kopioi", "Ctrl+K", run(&EditBox::copy)},
                    {"Paste", "Lii&tä", "Ctrl+T", run(&EditBox::paste)},
                    {"poistarivi", "Poista &Rivi", "Ctrl+Y", run(&EditBox::deleteLine)},
                    {"rot2teksti", "ROT1&3 -> Teksti", "", run(&EditBox::rot13Selection)},
                    {"text2rot13", "Teksti -> ROT&13", "", run(&EditBox::rot13Selection)}}},
                  {"tagline",
                   "&Allekirjoitus",
                   {{"printtagline", "&Tulosta", "F11", run(&EditBox::insertTagline)},
                    {"edittagline", "&Muokkaa", "", run(&EditBox::editTagline)}}},
                  {"help", "C&opyright", {{"about", "&Tekst&urista", "", about}}}});
}

// Counterpart of writePlacement(): the same keys, the geometry in twips, and the state as 1 for
// minimized and 2 for maximized. Any other state number leaves the window state alone.
void EditBox::readPlacement() {
    const IniSnapshot settings = settingsFile(m_state.BaseDir).load();
    const auto number = [&settings](const Names::Key& key) {
        return int(parseInteger(settings.value(Names::EditorSection, key)));
    };
    setWindowGeometryTwips(this, number(Names::EditorLeft), number(Names::EditorTop),
                           number(Names::EditorWidth), number(Names::EditorHeight));
    const int state = number(Names::EditorWindowState);
    if (state == 1)
        setWindowState(Qt::WindowMinimized);
    else if (state == 2)
        setWindowState(Qt::WindowMaximized);
}

void EditBox::writePlacement() {
    const QRect at = windowGeometryTwips(this);
    const Qt::WindowStates ws = windowState();
    // Qt keeps the states as flags that can be set together, so a window minimized from maximized
    // is stored as 1, not 2.
    const int state = (ws & Qt::WindowMinimized) ? 1 : (ws & Qt::WindowMaximized) ? 2 : 0;
    IniFile ini = settingsFile(m_state.BaseDir);
    const bool stored = ini.write(Names::EditorSection,
                                  {{Names::EditorTop.name, numberText(qint64(at.y()))},
                                   {Names::EditorHeight.name, numberText(qint64(at.height()))},
                                   {Names::EditorWidth.name, numberText(qint64(at.width()))},
                                   {Names::EditorWindowState.name, numberText(qint64(state))},
                                   {Names::EditorLeft.name, numberText(qint64(at.x()))}});
    // A failure is only reported. save() still succeeds and the window still closes, since the
    // message itself does not depend on the placement.
    if (!stored)
        m_desktop.messageBox(cannotWriteText(ini.path()) +
                                 QStringLiteral(" Tekstinkäsittelijän paikkaa ei tallennettu."),
                             MsgIcon::Exclamation);
}

void EditBox::updateStatus() {
    // Qt counts the end mark of the last paragraph too: an empty document has 1 character, which
    // gives 0 here.
    const int length = m_text->document()->characterCount() - 1;
    m_count->setText(characterCountText(length));
    // QProgressBar ignores a value outside its range, so without the limit a text over 100 % would
    // leave the bar at its previous value.
    m_fill->setValue(qMin(100, fillPercent(length)));
    updateLineField();
}

void EditBox::updateLineField() {
    const QTextCursor caret = m_text->textCursor();
    const QTextBlock block = caret.block();
    const QTextBlock last = m_text->document()->lastBlock();
    int lineInBlock = 0;
    // The length of a block includes its separator, hence the 1 taken off. This whole-paragraph
    // length is used only when the block has no laid-out line for the caret; otherwise the wrapped
    // line's own length replaces it.
    int lineLength = block.length() - 1;
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(caret.positionInBlock());
        if (line.isValid()) {
            lineInBlock = line.lineNumber();
            lineLength = line.textLength();
        }
    }
    const int lineCount = last.firstLineNumber() + qMax(1, last.lineCount());
    const bool tooLong = lineTooLong(lineLength);
    m_line->setText(lineFieldText(block.firstLineNumber() + lineInBlock, lineCount, lineLength));
    QPalette colours = m_line->palette();
    colours.setColor(QPalette::WindowText, tooLong ? QColor(255, 0, 0) : QColor(Qt::black));
    m_line->setPalette(colours);
}

// Converts text to the character set of the BBS. When some characters have no place in that set,
// they are named to the user and ok becomes false; the caller must then drop the returned bytes.
QByteArray EditBox::toBbs(const QString& text, bool* ok) {
    const BbsText converted = displayToBbsText(m_session.charset(), text);
    *ok = converted.ok();
    if (!*ok)
        m_desktop.messageBox(unheldCharactersText(converted.unheld), MsgIcon::Exclamation,
                             MsgButtons::Ok, SaveTitle);
    return converted.text;
}

// Returns true only when the message has been stored; the exit commands rely on this to keep the
// window open after a failure. Conversion comes first, so a text that the BBS cannot hold stops
// the save before any file is touched.
bool EditBox::save() {
    bool ok = true;
    // The lines as they are sent, whatever the window's width.
    const QByteArray text = toBbs(storedText(m_text->toPlainText()), &ok);
    if (!ok)
        return false;
    if (m_input.EditExisting) {
        if (!saveExisting(text))
            return false;
    } else {
        FileValue<ReplyRecord> record = editorReplyRecord(m_input, m_session.charset());
        if (!record.ok()) {
            m_desktop.messageBox(record.error, MsgIcon::Exclamation, MsgButtons::Ok, SaveTitle);
            return false;
        }
        // The record is built anew at each save, so a Yes marks only this one as private, while a
        // No is kept in m_privateDeclined and handed to asksPrivate() the next time. No is also
        // the preselected answer.
        if (asksPrivate(m_input, m_privateDeclined)) {
            const bool isPrivate =
                m_desktop.messageBox(privateQuestion(m_input), MsgIcon::Question, MsgButtons::YesNo,
                                     PrivateQuestionTitle, MsgAnswer::No) == MsgAnswer::Yes;
            m_privateDeclined = !isPrivate;
            if (isPrivate)
                makePrivate(record.value);
        }
        const ReplyFiles& files = m_session.replyFiles();
        const auto saved = files.save(record.value, text, m_record, m_context.omenOnly);
        if (!saved.ok()) {
            m_desktop.messageBox(saved.error, MsgIcon::Exclamation, MsgButtons::Ok, SaveTitle);
            return false;
        }
        // The number can differ from the one asked for, for instance when m_record was still -1.
        // The file name and the caption follow it, and the next save passes the new number.
        if (m_record != saved.value) {
            m_record = saved.value;
            m_fileName = QFileInfo(files.textPath(m_record)).fileName();
            showCaption();
        }
        // Runs after each successful save of a reply, not just the first, so markReplied must bear
        // being called repeatedly.
        if (!m_input.WriteIsNew && m_context.markReplied)
            m_context.markReplied();
    }
    // The copy is the text as the box holds it, not the converted form with its broken lines;
    // otherwise changed() could report a change right after saving.
    m_savedCopy = m_text->toPlainText();
    writePlacement();
    return true;
}

// Replaces only the text file of a message that is already stored; its record is left as it is.
// The error is shown here, so save() just returns false.
bool EditBox::saveExisting(const QByteArray& text) {
    const FileResult written = writeWholeFile(m_session.filePath(m_fileName), text);
    if (!written.ok())
        m_desktop.messageBox(written.error, MsgIcon::Exclamation, MsgButtons::Ok, SaveTitle);
    return written.ok();
}

// Compares contents, not edits: a word typed and then deleted again counts as no change.
bool EditBox::changed() const {
    return m_text->toPlainText() != m_savedCopy;
}

// QDialog calls this for Esc. Its own version would end the dialog without the question about
// unsaved text, so Esc is sent the same way as the exit command.
void EditBox::reject() {
    exitEdit();
}

// Cancel, or a Yes whose save fails, leaves the editor open with its text. Otherwise m_closing is
// set before close(), because closeEvent() would ask a second time after a No, when the text still
// differs from m_savedCopy.
void EditBox::exitEdit() {
    if (changed()) {
        const MsgAnswer answer = m_desktop.messageBox(
            QStringLiteral("Tekstiä on muutettu. Haluatko tallettaa sen?\n\nESCapella peruutus."),
            MsgIcon::Question, MsgButtons::YesNoCancel, SaveTitle);
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes && !save())
            return;
        if (answer == MsgAnswer::No)
            m_noQuestion = true;
    }
    m_closing = true;
    close();
}

// Leaves through close() and not accept(), so the result of exec() does not tell whether the
// message was saved.
void EditBox::saveAndExit() {
    if (!save())
        return;
    m_closing = true;
    close();
}

// Reached both from the window's close button and from close() in the exit commands; only the
// former still needs the question. Ignoring the event keeps the window open. The flags are not
// reset anywhere, so one editor object serves one showing.
void EditBox::closeEvent(QCloseEvent* event) {
    if (!m_closing && !m_noQuestion && changed()) {
        const MsgAnswer answer = m_desktop.messageBox(
            QStringLiteral("Tekstiä on muutettu eikä sitä ole talletettu. Haluatko tallettaa sen?"),
            MsgIcon::Question, MsgButtons::YesNoCancel, windowTitle(), MsgAnswer::Cancel);
        if (answer == MsgAnswer::Cancel || (answer == MsgAnswer::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    m_closing = true;
    // The placement is stored even when the text is thrown away.
    writePlacement();
    event->accept();
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelp(m_desktop, HelpContext);
        return;
    }
    // Must be passed on: QDialog turns Esc into reject() here.
    QDialog::keyPressEvent(event);
}

// A new width wraps the text anew, so the caret's line number and the line count can change
// without any edit or caret movement.
void EditBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    updateLineField();
}

// Empties the box only; the addressee, the record and the stored file stay. The empty text then
// counts as a change if m_savedCopy held anything. QPlainTextEdit's clear() also drops the undo
// history.
void EditBox::clearMessage() {
    if (m_desktop.messageBox(QStringLiteral("Poista teksti?."), MsgIcon::Question,
                             MsgButtons::OkCancel,
                             QStringLiteral("Tekstin poisto")) == MsgAnswer::Ok)
        m_text->clear();
}

void EditBox::cut() {
    QTextCursor caret = m_text->textCursor();
    m_desktop.setClipboardText(QString());
    // selectedText() separates paragraphs with U+2029 instead of a line feed, which other programs
    // would not take as a line end. With nothing selected, the clipboard is given an empty text.
    m_desktop.setClipboardText(caret.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    caret.removeSelectedText();
    m_text->setTextCursor(caret);
}

void EditBox::copy() {
    m_desktop.setClipboardText(QString());
    m_desktop.setClipboardText(
        m_text->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
}

// Inserting replaces the selection, and the caret goes back to where the pasted text begins. With
// 5 to 9 selected it ends at 5, whichever end of the selection it was on.
void EditBox::paste() {
    QTextCursor caret = m_text->textCursor();
    const int start = caret.selectionStart();
    caret.insertText(m_desktop.clipboardText());
    caret.setPosition(start);
    m_text->setTextCursor(caret);
}

// Deletes the line as shown on the screen, so a wrapped paragraph loses one row only. The step to
// the next character takes the line break along: with the caret in "beta", the lines "alpha",
// "beta", "gamma" become "alpha", "gamma". On the last line there is no next character, and an
// empty line remains.
void EditBox::deleteLine() {
    QTextCursor caret = m_text->textCursor();
    caret.clearSelection();
    caret.movePosition(QTextCursor::StartOfLine);
    caret.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    caret.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    caret.removeSelectedText();
    m_text->setTextCursor(caret);
}

void EditBox::rot13Selection() {
    QTextCursor caret = m_text->textCursor();
    const QString selected = caret.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (selected.isEmpty()) {
        m_desktop.messageBox(
            QStringLiteral("Et valinnut käännettävää tekstiä lainkaan. Valitse teksti maalaamalla "
                           "joko hiiren avulla tai nuolinäppäimillä sekä Shift-näppäimellä."));
        return;
    }
    const QString turned = rot13Shown(selected);
    // The result goes to the clipboard as well as into the text, replacing what was there. Nothing
    // is selected afterwards, so turning the text back needs a new selection.
    m_desktop.setClipboardText(turned);
    const int start = caret.selectionStart();
    caret.insertText(turned);
    caret.setPosition(start);
    m_text->setTextCursor(caret);
}

void EditBox::insertTagline() {
    const QString path = findPath(m_session.baseDir(), signatureFileName(m_session.sessionId()));
    QFile file(path);
    // A missing signature file and one that cannot be opened get the same message, which tells the
    // user how to write one.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_desktop.messageBox(
            QStringLiteral("Allekirjoitusta ei löydy.\n\rSinun täytyy kirjoittaa haluamasi "
                           "allekirjoitus valitsemalla Menusta Allekirjoitus -kohta ja edelleen "
                           "Muokkaa."),
            MsgIcon::Information);
        return;
    }
    QString tagline = QString::fromLatin1(file.readAll());
    tagline.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor caret = m_text->textCursor();
    // The signature goes to the end of the text wherever the caret is, and moving there drops any
    // selection, so nothing is overwritten. No line break is put in front: "Moi" followed by
    // "Terveisin" becomes "MoiTerveisin" unless the text ends with an empty line.
    caret.movePosition(QTextCursor::End);
    caret.insertText(tagline);
    m_text->setTextCursor(caret);
}

// Only starts the program on the signature file. insertTagline() reads the file each time, so
// changes show at the next insertion and not in a signature already inserted.
void EditBox::editTagline() {
    const QString path = m_session.filePath(signatureFileName(m_session.sessionId()));
    const ProgramStart started =
        m_desktop.startProgram(QStringLiteral("NOTEPAD.EXE"), {path}, WindowState::Normal);
    if (!started.started)
        m_desktop.messageBox(started.error, MsgIcon::Exclamation);
}

// The whole text as the text box holds it, in its font.
void EditBox::printText() {
    const QFont font = m_text->font();
    const PrintOutcome printed =
        m_desktop.print({m_fileName, m_text->toPlainText(), font.family(), font.pointSizeF()});
    if (!printed.error.isEmpty())
        m_desktop.messageBox(printed.error, MsgIcon::Exclamation);
}

// Serves both menu commands: replace puts the file in place of the text, otherwise it is added at
// the end. Even with replace the message keeps its record and file name; only its text comes from
// the chosen file.
void EditBox::mergeFile(bool replace) {
    FileDialogRequest request;
    request.title =
        replace ? QStringLiteral("Avaa tiedosto") : QStringLiteral("Liitä tiedosto tekstiin");
    request.filter = QStringLiteral("Text Files |*.txt");
    request.directory = m_state.BaseDir;
    request.mustExist = true;
    const QString path = m_desktop.openFileName(request);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_desktop.messageBox(QStringLiteral("Tiedostoa ") + path + QStringLiteral(" ei voi lukea."),
                             MsgIcon::Exclamation);
        return;
    }
    // Reading comes before the question about the character set, so a file that cannot be opened
    // does not bring up the dialog.
    const QByteArray bytes = file.readAll();
    CharsetDialog charsetter(m_state.FileCharset, m_desktop, this);
    charsetter.exec();
    // Kept in the shared program state, so the next import or export starts with this set
    // selected.
    m_state.FileCharset = charsetter.fileCharset();
    QString text = QString::fromLatin1(fromFileCharset(m_state.FileCharset, bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor caret = m_text->textCursor();
    if (replace) {
        // m_savedCopy is left alone, so a text that differs from it counts as unsaved.
        // setPlainText() also clears the undo history.
        m_text->setPlainText(text);
        return;
    }
    caret.movePosition(QTextCursor::End);
    caret.insertText(text);
    m_text->setTextCursor(caret);
}

// Writes a copy to a file of the user's choice. Neither m_savedCopy nor the reply files are
// touched, so closing still asks about unsaved changes afterwards.
void EditBox::saveAs() {
    FileDialogRequest request;
    request.title = QStringLiteral("Talleta viesti tiedostoon");
    request.filter = QStringLiteral("Text Files | *.txt");
    request.directory = m_state.BaseDir;
    request.overwritePrompt = true;
    const QString path = m_desktop.saveFileName(request);
    if (path.isEmpty())
        return;
    CharsetDialog charsetter(m_state.FileCharset, m_desktop, this);
    charsetter.exec();
    m_state.FileCharset = charsetter.fileCharset();
    QString text = m_text->toPlainText();
    // The file sets hold Latin-1 at most: a character beyond it is named,
    // never written as a question mark.
    QString unheld;
    // Each character is listed once however often it occurs: "ä" (U+00E4) passes, "€" (U+20AC) is
    // reported. This must come before toLatin1(), which would replace such characters without a
    // word.
    for (const QChar c : text)
        if (c.unicode() > 0xFF && !unheld.contains(c))
            unheld += c;
    if (!unheld.isEmpty()) {
        m_desktop.messageBox(QStringLiteral("Tiedoston merkistössä ei ole näitä merkkejä: %1\n\n"
                                            "Tekstiä ei talletettu tiedostoon.")
                                 .arg(unheld),
                             MsgIcon::Exclamation);
        return;
    }
    // The box separates lines with a bare line feed and has none after the last line, so one pair
    // is added at the end: "a", "b" on two lines is written as "a\r\nb\r\n".
    text.replace(u'\n', QStringLiteral("\r\n"));
    const FileResult written =
        writeWholeFile(path, toFileCharset(m_state.FileCharset, text.toLatin1() + "\r\n"));
    if (!written.ok())
        m_desktop.messageBox(written.error, MsgIcon::Exclamation);
}

} // namespace palvex
