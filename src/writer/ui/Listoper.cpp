/*
 * Lists the session's outgoing messages and cast votes, previews the chosen one and runs the
 * chosen operation on it. A list row is the only key between the parts: rows below m_recordCount
 * index the message records, the rest index the ballots, so refreshList must rebuild the list and
 * the count together. Control runs from the OK buttons through carryOut to operate, which
 * validates the row and passes it to one method for each operation. Most of these write through
 * the reply files or the ballot file and end in a refresh, which clears the selection.
 */
#include "Listoper.h"

#include "AreaPickerDialog.h"
#include "InputBox.h"
#include "packet/CastVotes.h"
#include "packet/Charsets.h"
#include "packet/OpenSession.h"
#include "packet/ReplyFiles.h"
#include "platform/Desktop.h"
#include "platform/ProcessRunner.h"
#include "platform/Version.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/WindowPlacement.h"
#include "writer/Quoting.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

constexpr int HelpContext = 400;

const QString ChooseHint = QStringLiteral("Valinta: Nuolinäppäimet tai hiiri.");
const QString NoTextFile = QStringLiteral("Operaatiota vastaavaa tekstitiedostoa ei ole.");
const QString NotFound = QStringLiteral("Viestiä ei löydy tai se on tuhottu.");

} // namespace

// Builds the widgets and starts with no edit handler and an empty list; the caller fills it with
// refreshList. The area picker is held by reference and must outlive the window.
Listoper::Listoper(const OpenSession& session, Desktop& desktop, AreaList areas,
                   AreaPickerDialog& picker, QWidget* parent)
    : QDialog(parent), m_session(session), m_desktop(desktop), m_areas(std::move(areas)),
      m_picker(picker) {
    setObjectName(QStringLiteral("Listoper"));
    setWindowTitle(QStringLiteral("Palvex ") + VersionText);
    setModal(false);

    m_list = new DropDownList(this);
    m_list->setObjectName(QStringLiteral("messageList"));
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    // Editable but read-only: the line edit can show a hint that is not one of the items, as
    // refreshList does, while the user still cannot type into it.
    m_list->lineEdit()->setReadOnly(true);
    m_list->setMaxVisibleItems(20);
    // Runs for each change of row, by mouse, keyboard or code. Code that rebuilds the list has to
    // block it, because m_recordCount does not match the rows until the rebuild is done.
    connect(m_list, &QComboBox::currentIndexChanged, this, &Listoper::showPreview);

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto frame = new QGroupBox(QStringLiteral("Valitse muokkaustoiminto"), this);
    frame->setObjectName(QStringLiteral("operationFrame"));
    m_operations = new QButtonGroup(this);
    auto frameLayout = new QVBoxLayout(frame);
    const struct {
        Operation operation;
        const char* caption;
        const char* name;
    } options[] = {
        {Text, "&Teksti", "optionText"},
        {Subject, "Otsikko&muutos", "optionSubject"},
        {Area, " &Alueen vaihto", "optionArea"},
        {Delete, "&Poista", "optionDelete"},
        {Alias, " Alias-&nimi", "optionAlias"},
        {PrivatePublic, "&Vaihda Yksit/Julkinen", "optionPrivatePublic"},
    };
    // The enum value becomes the button's id in the group, so operate and operateOnBallot can
    // switch on checkedId() without knowing the order of the buttons.
    for (const auto& option : options) {
        auto radio = new QRadioButton(QString::fromUtf8(option.caption), frame);
        radio->setObjectName(QString::fromLatin1(option.name));
        m_operations->addButton(radio, option.operation);
        frameLayout->addWidget(radio);
    }
    // Valid only after the loop has added the button. It must also come before setEditHandler
    // below, which dereferences m_textOperation.
    m_textOperation = qobject_cast<QRadioButton*>(m_operations->button(Text));
    m_textOperation->setChecked(true);
    // No editor to open a message in yet.
    setEditHandler({});

    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ok->setDefault(true);
    auto close = new QPushButton(QStringLiteral("&C"), this);
    close->setObjectName(QStringLiteral("buttonClose"));
    auto pictureOk = new QToolButton(this);
    pictureOk->setObjectName(QStringLiteral("pictureOk"));
    pictureOk->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    pictureOk->setToolTip(QStringLiteral("OK"));
    auto pictureClose = new QToolButton(this);
    pictureClose->setObjectName(QStringLiteral("pictureClose"));
    pictureClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    pictureClose->setToolTip(QStringLiteral("Sulje"));
    // Both OK buttons share carryOut and both closing buttons share reject, so the picture buttons
    // cannot drift from the captioned ones.
    connect(ok, &QPushButton::clicked, this, &Listoper::carryOut);
    connect(pictureOk, &QToolButton::clicked, this, &Listoper::carryOut);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(pictureClose, &QToolButton::clicked, this, &QDialog::reject);

    auto buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(close);
    buttons->addWidget(pictureOk);
    buttons->addWidget(pictureClose);
    buttons->addStretch();
    auto lower = new QHBoxLayout;
    lower->addWidget(frame);
    lower->addLayout(buttons);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_preview, 1);
    layout->addLayout(lower);
    resize(640, 480);
}

// A disabled radio button can still be checked, so removing the handler while "&Teksti" is chosen
// moves the choice to the subject change. Setting a handler does the opposite and selects
// "&Teksti", whatever was chosen before.
void Listoper::setEditHandler(std::function<void(const HandOver&)> handler) {
    m_edit = std::move(handler);
    m_textOperation->setEnabled(bool(m_edit));
    if (m_edit)
        m_textOperation->setChecked(true);
    else if (m_textOperation->isChecked())
        m_operations->button(Subject)->setChecked(true);
}

// Either hook may be empty; the show and hide events test them before calling. Setting them does
// not call them, so a window already visible keeps its palette as it is until the next event.
void Listoper::setPaletteHooks(std::function<void()> hide, std::function<void()> show) {
    m_hidePalette = std::move(hide);
    m_showPalette = std::move(show);
}

// Starts from the preview's current palette so that only the text and base colours change and the
// other roles, such as the selection colours, are kept.
void Listoper::setTextColours(const QColor& text, const QColor& background) {
    QPalette p = m_preview->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, background);
    m_preview->setPalette(p);
}

// Reads both files again and rebuilds the rows. Messages come first, one row for each position in
// the records, then the ballots. With 3 records and 2 ballots, rows 0 to 2 are messages, and rows
// 3 and 4 are ballots 0 and 1. A read error is reported, and the rebuild goes on with the value
// that came with it.
void Listoper::refreshList() {
    const ReplyFiles& files = m_session.replyFiles();
    const auto records = files.records();
    if (!records.ok())
        m_desktop.messageBox(records.error, MsgIcon::Exclamation);
    // Clearing and filling a combo box changes its current index. Without the blocker showPreview
    // would run in the middle of the rebuild, with the old m_recordCount.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->addItems(replyListLines(records.value, m_areas, m_session.charset()));
    // The votes cast follow the messages: they have no record of their own.
    m_recordCount = int(records.value.size());
    // The ballots are read on their own, so trouble with one file does not keep the other's rows
    // out of the list.
    const auto ballots = BallotFile(m_session.baseDir(), m_session.sessionId()).ballots();
    if (!ballots.ok())
        m_desktop.messageBox(ballots.error, MsgIcon::Exclamation);
    for (qsizetype i = 0; i < ballots.value.size(); ++i)
        m_list->addItem(
            ballotListLine(m_recordCount, int(i), ballots.value[i], m_areas, m_session.charset()));
    // Filling an empty combo box selects its first item. Dropping the selection makes the user
    // choose a row before the next operation, since rows may have moved. The hint must follow,
    // because changing the index also sets the edit text.
    m_list->setCurrentIndex(-1);
    m_list->setEditText(ChooseHint);
    // The signals are blocked, so the old preview would otherwise stay beside a list with nothing
    // chosen.
    m_preview->clear();
}

void Listoper::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
    if (m_hidePalette)
        m_hidePalette();
}

// Hooked to hiding and not to a button, so the palette comes back whichever way the window is
// closed.
void Listoper::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (m_showPalette)
        m_showPalette();
}

// F1 is consumed here. Other keys go on to QDialog, which gives Escape its closing and Enter the
// default button.
void Listoper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        showHelp(m_desktop, HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Fills the preview for a list row, reading the file each time so that the text is the stored one.
// Also called directly by editText. A row of -1, meaning nothing chosen, leaves the preview
// untouched.
void Listoper::showPreview(int record) {
    if (record < 0)
        return;
    // Ballot rows start at m_recordCount: with 3 records, row 4 is ballot 1. The file is read anew
    // and may hold fewer ballots than when the list was filled, hence the range check before
    // indexing.
    if (record >= m_recordCount) {
        const auto ballots = BallotFile(m_session.baseDir(), m_session.sessionId()).ballots();
        const int i = record - m_recordCount;
        m_preview->setPlainText(i < ballots.value.size()
                                    ? ballotDescription(ballots.value[i], m_session.charset())
                                    : ballots.error);
        return;
    }
    // Three outcomes are told apart: the read failed, the message has no text file, or there is a
    // text. Only the last is converted from the BBS's character set.
    const auto text = m_session.replyFiles().text(record);
    if (!text.ok())
        m_preview->setPlainText(text.error);
    else if (!text.value)
        m_preview->setPlainText(NoTextFile);
    else
        m_preview->setPlainText(bbsTextToDisplay(m_session.charset(), *text.value));
}

// With no row chosen, OK closes the window. Since a refresh drops the selection, pressing OK again
// straight after a successful deletion closes it too, and no neighbouring message is touched.
void Listoper::carryOut() {
    const int record = m_list->currentIndex();
    if (record < 0) {
        reject();
        return;
    }
    operate(record);
    // The next step is choosing a line again: the keyboard goes back to the
    // list (left closed, so that Alt+Down opens it), also when a window of
    // the reader's, such as its area picker, took it.
    if (isVisible()) {
        // Activation comes before the focus: the list gets the keyboard only when its window is
        // the active one.
        activateWindow();
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

// Checks the row against a fresh read before anything is changed. The methods for text, subject
// and alias dereference the record without a test of their own, so they must be reached through
// here.
void Listoper::operate(int record) {
    if (record >= m_recordCount) {
        operateOnBallot(record - m_recordCount);
        return;
    }
    const auto records = m_session.replyFiles().records();
    if (!records.ok()) {
        m_desktop.messageBox(records.error, MsgIcon::Exclamation);
        return;
    }
    // The file may have become shorter since the list was filled, and a position can be present
    // without holding a record. Both cases get the same notice, and the list is left alone.
    if (record >= records.value.size() || !records.value[record]) {
        m_desktop.messageBox(NotFound, MsgIcon::Information);
        return;
    }
    switch (m_operations->checkedId()) {
    case Text:
        editText(record);
        break;
    case Subject:
        changeSubject(record);
        break;
    case Area:
        changeArea(record);
        break;
    case Delete:
        deleteMessage(record);
        break;
    case Alias:
        changeAlias(record);
        break;
    case PrivatePublic:
        switchPrivatePublic(record);
        break;
    }
}

// Gathers the message into a HandOver and passes it to the handler. Nothing is written here. The
// text is read before the handler is called, so a failed read or a missing text file ends the
// operation without opening the editor.
void Listoper::editText(int record) {
    if (!m_edit)
        return;
    const ReplyFiles& files = m_session.replyFiles();
    const auto records = files.records();
    const ReplyRecord& reply = *records.value[record];
    HandOver request;
    request.WriteTo = bbsTextToDisplay(m_session.charset(), reply.addressee);
    request.WriteSubject = bbsTextToDisplay(m_session.charset(), reply.subject);
    request.WriteAreaName = replyAreaText(reply, m_areas);
    // The record's position and its file name, without the directory, tell the receiver which
    // stored message is being edited.
    request.EditSlot = record;
    request.EditFile = QFileInfo(files.textPath(record)).fileName();
    const auto text = files.text(record);
    if (!text.ok()) {
        m_desktop.messageBox(text.error, MsgIcon::Exclamation);
        return;
    }
    if (!text.value) {
        m_desktop.messageBox(NoTextFile, MsgIcon::Information);
        return;
    }
    // Passed on as read, in the BBS's character set, unlike the addressee and the subject above,
    // which are converted for display.
    request.EditText = *text.value;
    request.EditExisting = true;
    m_edit(request);
    // The editor may have rewritten the text.
    showPreview(m_list->currentIndex());
}

// Runs a modal box whose name search is hidden, since the answers asked for here are not user
// names. Cancelling and clearing the text look the same to the caller: both give an empty string.
QString Listoper::ask(const QString& prompt, const QString& title, const QString& proposed) {
    InputBox box(m_session, m_desktop, this);
    box.setWindowTitle(title);
    box.setPrompt(prompt);
    box.setText(proposed);
    box.setSearchVisible(false);
    box.exec();
    return box.InputResult();
}

// The conversion is all or nothing: if one character does not fit the set, bytes is left as it was
// and the caller must stop. The message names the characters that did not fit.
bool Listoper::toBbs(const QString& text, QByteArray& bytes) {
    const BbsText converted = displayToBbsText(m_session.charset(), text);
    if (!converted.ok()) {
        m_desktop.messageBox(QStringLiteral("Merkkejä %1 ei voi kirjoittaa tämän BBS:n "
                                            "merkistöllä. Viestiä ei muutettu.")
                                 .arg(converted.unheld),
                             MsgIcon::Exclamation);
        return false;
    }
    bytes = converted.text;
    return true;
}

// The common end of the writing operations; an empty error means success. On failure the list, the
// selection and the preview stay, so the user can try again on the same row.
void Listoper::finish(const QString& error) {
    if (!error.isEmpty()) {
        m_desktop.messageBox(error, MsgIcon::Exclamation);
        return;
    }
    refreshList();
}

void Listoper::changeSubject(int record) {
    const ReplyFiles& files = m_session.replyFiles();
    // Copied into a local, because the value is needed after the result of records() is gone.
    const ReplyRecord reply = *files.records().value[record];
    const QString answer = ask(QStringLiteral("Muuta aihetta."), QStringLiteral("Aiheen muutos"),
                               bbsTextToDisplay(m_session.charset(), reply.subject));
    QByteArray subject;
    // The empty test comes first, so a cancelled box skips the conversion and its error message.
    // It also means that a subject cannot be changed to an empty one.
    if (answer.isEmpty() || !toBbs(answer, subject))
        return;
    finish(files.changeSubject(record, subject).error);
}

// The picker's DialogAnswer, not the return value of exec(), tells whether an area was chosen. An
// area marked read-only is refused before the reply files are touched.
void Listoper::changeArea(int record) {
    m_picker.exec();
    const AreaChoice& choice = m_picker.choice();
    if (!choice.DialogAnswer)
        return;
    if (choice.Type.ReadOnlyArea) {
        m_desktop.messageBox(QStringLiteral("Sinulla ei ole kirjoitusoikeuksia tälle alueelle."),
                             MsgIcon::Stop, MsgButtons::Ok, choice.ChosenAreaName);
        return;
    }
    finish(m_session.replyFiles().changeArea(record, choice.ChosenAreaNumber).error);
}

void Listoper::deleteMessage(int record) {
    if (m_desktop.messageBox(QStringLiteral("Haluatko varmasti tuhota tämän viestin."),
                             MsgIcon::Question, MsgButtons::OkCancel,
                             QStringLiteral("Viestin tuhoaminen")) != MsgAnswer::Ok)
        return;
    const ReplyFiles::Deletion deletion = m_session.replyFiles().remove(record);
    // The notice is separate from the error: it is shown first, whether or not the deletion
    // succeeded, and finish then decides on the refresh.
    if (!deletion.notice.isEmpty())
        m_desktop.messageBox(deletion.notice);
    finish(deletion.result.error);
}

// Here i counts from the first ballot, not from the first row; operate has already subtracted
// m_recordCount. The operation is checked before the confirmation, so a wrong choice changes
// nothing.
void Listoper::operateOnBallot(int i) {
    if (m_operations->checkedId() != Delete) {
        m_desktop.messageBox(QStringLiteral("Äänen voi vain poistaa: valitse \"Poista\"."),
                             MsgIcon::Information);
        return;
    }
    if (m_desktop.messageBox(QStringLiteral("Haluatko varmasti poistaa tämän äänen."),
                             MsgIcon::Question, MsgButtons::OkCancel,
                             QStringLiteral("Äänen poistaminen")) != MsgAnswer::Ok)
        return;
    finish(BallotFile(m_session.baseDir(), m_session.sessionId()).remove(i).error);
}

// The area is checked before the question, so the user is not asked for a name that the area
// cannot take. An empty answer keeps the old alias.
void Listoper::changeAlias(int record) {
    const ReplyFiles& files = m_session.replyFiles();
    const ReplyRecord reply = *files.records().value[record];
    if (!inAliasArea(reply, m_areas)) {
        m_desktop.messageBox(QStringLiteral("Tämä alue ei ole Aliasten käyttöön tarkoitettu."),
                             MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("Varoitus!"));
        return;
    }
    const QString answer = ask(
        QStringLiteral("Kirjoita uusi aliasnimesi. Jos painat vain enteriä, aliasnimesi EI muutu."),
        QStringLiteral("Aliasnimen muuttaminen"),
        bbsTextToDisplay(m_session.charset(), reply.alias));
    // Name case works on the display set; a character outside it is refused
    // by the conversion anyway.
    const QByteArray latin1 = answer.toLatin1();
    // The round trip shows whether Latin-1 holds the whole answer. "matti" comes back equal and
    // gets its name case from properName; a name with a Cyrillic letter comes back different, so
    // it is kept as typed and left to toBbs.
    const QString named =
        QString::fromLatin1(latin1) == answer ? QString::fromLatin1(properName(latin1)) : answer;
    QByteArray alias;
    if (answer.isEmpty() || !toBbs(named, alias))
        return;
    finish(files.changeAlias(record, alias).error);
}

// The reply files decide whether the message can change kind, and the result selects the notice.
// The two refusals return without a refresh, as nothing was changed.
void Listoper::switchPrivatePublic(int record) {
    const auto switched = m_session.replyFiles().switchPrivatePublic(record, m_areas);
    if (!switched.ok()) {
        m_desktop.messageBox(switched.error, MsgIcon::Exclamation);
        return;
    }
    const QString text = kindChangeText(switched.value);
    switch (switched.value) {
    case ReplyFiles::KindChange::AreaMissing:
        m_desktop.messageBox(text);
        return;
    case ReplyFiles::KindChange::AreaNotBoth:
        m_desktop.messageBox(text, MsgIcon::Stop, MsgButtons::Ok,
                             QStringLiteral("Alue soveltumaton"));
        return;
    case ReplyFiles::KindChange::MadePublic:
    case ReplyFiles::KindChange::MadePrivate:
        m_desktop.messageBox(text, MsgIcon::Information, MsgButtons::Ok,
                             QStringLiteral("Viestiä muutettu"));
        break;
    // No notice is shown here, but the list is still refreshed below.
    case ReplyFiles::KindChange::Unchanged:
        break;
    }
    refreshList();
}

} // namespace palvex
