/*
 * Lets the user browse archived sessions and bring one back, delete it or keep a note on it.
 * Choosing a list item makes showEntry read that entry from disk and fill the fields; the commands
 * then act on the selected entry after asking the user. After a successful restore or an attempted
 * deletion, fillList reads the archive again and drops the selection. The note lives in a variable
 * of its own, apart from the note box, because the box also shows hints that must not be saved.
 * While the window is up the main window is hidden, and closing brings it back.
 */
#include "Arkistofrm.h"

#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "packet/SessionList.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/FinnishDates.h"
#include "platform/Units.h"
#include "platform/ui/DropDownList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

const QString NoSelectionText =
    QStringLiteral("Arkistotiedostoa ei ole valittu. Valitse viestipaketti alasvetovalikosta.");
const QString EmptyNoteText = QStringLiteral("HUOMAUTUSKENTTÄ ON TYHJÄ.");
const QString WarningText = QStringLiteral(
    "Viestipaketti liian suuri teksti-ikkunalle! Nähtävillä n. 30Kb viestipaketista.");
constexpr int BbsNameShown = 20;
// The light grey of the text boxes when the BBS's colours would hide the text.
constexpr qint64 LightGrey = 12632256;

// Red is in the lowest byte, then green, then blue, the reverse of the usual RRGGBB order: 255 is
// pure red and 16711680 is pure blue. Bits above the lowest 24 are ignored.
QColor colourOf(qint64 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QLabel* makeLabel(QWidget* parent, const QString& name) {
    auto label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

} // namespace

Arkistofrm::Arkistofrm(ProgramState& state, Desktop& desktop, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window), m_state(state), m_desktop(desktop), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("arkistofrm"));
    // A window of its own, not a child of the main window: while the main
    // window is hidden, the program must not end when a message box closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // With no parent, nothing else would delete this window when the main window goes. deleteLater
    // waits for the event loop instead of deleting in the middle of the other's destruction.
    if (mainWindow)
        connect(mainWindow, &QObject::destroyed, this, &QObject::deleteLater);
    setWindowTitle(QStringLiteral("Arkistoidut viestipaketit"));
    m_archiveDir = archiveDirectory(m_state.BaseDir);
    // The controls must exist before fillList, which clears and fills them.
    build();
    fillList();
}

// Registers the text and makes this window see the control's events. A control needs both: the
// filter without a text finds nothing to show, and a text without the filter is never looked up on
// Enter. Setting a control's text again replaces the old one.
void Arkistofrm::setHover(QWidget* control, const QString& text) {
    m_hover.insert(control, text);
    control->installEventFilter(this);
}

QPushButton* Arkistofrm::addButton(const QString& name, const QString& caption,
                                   const QString& hover) {
    auto button = new QPushButton(caption, this);
    button->setObjectName(name);
    setHover(button, hover);
    return button;
}

void Arkistofrm::build() {
    auto layout = new QVBoxLayout(this);
    // Without tracking, moves reach the window only while a mouse button is held, and the
    // background part of eventFilter would hardly run.
    setMouseTracking(true);
    // The window filters its own events too. Its text is the fallback for the background and for
    // controls that have none.
    setHover(this, QStringLiteral(
                       "Arkisto vanhojen viestipakettien säilytystä ja uudelleen käyttöä varten"));

    auto top = new QHBoxLayout;
    auto namePanel = new QGroupBox(QStringLiteral("Arkistopaketti"), this);
    namePanel->setObjectName(QStringLiteral("ArchiveNamePanel"));
    setHover(namePanel, QStringLiteral("Viestipaketti on tallennettu alasvetovalikosta näkyvällä "
                                       "nimellä kiintolevylle"));
    auto nameLayout = new QVBoxLayout(namePanel);
    m_list = new DropDownList(namePanel);
    m_list->setObjectName(QStringLiteral("Combo1"));
    m_list->setMinimumWidth(180);
    nameLayout->addWidget(m_list);
    top->addWidget(namePanel);

    auto bbsPanel = new QGroupBox(QStringLiteral("SÄHKÖPOSTI"), this);
    bbsPanel->setObjectName(QStringLiteral("BbsPanel"));
    setHover(bbsPanel, QStringLiteral("Sähköpostijärjestelmän nimi"));
    auto bbsLayout = new QVBoxLayout(bbsPanel);
    m_bbsLabel = makeLabel(bbsPanel, QStringLiteral("BbsLabel"));
    m_bbsLabel->setMinimumWidth(220);
    setHover(m_bbsLabel, QStringLiteral("Sähköpostijärjestelmän nimi"));
    bbsLayout->addWidget(m_bbsLabel);
    top->addWidget(bbsPanel, 1);

    m_dateLabel = makeLabel(this, QStringLiteral("DateLabel"));
    m_dateLabel->setMinimumWidth(160);
    setHover(m_dateLabel,
             QStringLiteral("Viestipaketin purkupäivä ja kellonaika sekä viestien lukumäärä"));
    top->addWidget(m_dateLabel);
    layout->addLayout(top);

    m_raw = new QPlainTextEdit(this);
    m_raw->setObjectName(QStringLiteral("RawText"));
    m_raw->setReadOnly(true);
    m_raw->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_raw->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_raw->setMinimumSize(560, 220);
    setHover(m_raw, QStringLiteral("Viestipaketin raakasisältö ohjausmerkkeineen"));
    // The text area of the box is a widget of its own that receives the mouse, so it needs the
    // text as well as the frame around it. The same goes for the note box below.
    setHover(m_raw->viewport(), QStringLiteral("Viestipaketin raakasisältö ohjausmerkkeineen"));
    layout->addWidget(m_raw, 3);

    m_warning = new QLabel(WarningText, this);
    m_warning->setObjectName(QStringLiteral("WarningLabel"));
    m_warning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    // Hidden until showEntry finds that the raw text was cut.
    m_warning->hide();
    setHover(m_warning, QStringLiteral("Teksti-ikkunaan ei voi ladata tietoa toistaiseksi kuin "
                                       "n. 30Kb"));
    layout->addWidget(m_warning);

    auto notePanel = new QGroupBox(QStringLiteral("Käyttäjän Viitetiedot"), this);
    notePanel->setObjectName(QStringLiteral("NotePanel"));
    setHover(notePanel, QStringLiteral("Käyttäjä voi kirjoittaa omat viitetietonsa jokaiselle "
                                       "viestipaketille"));
    auto noteLayout = new QVBoxLayout(notePanel);
    m_noteBox = new QPlainTextEdit(notePanel);
    m_noteBox->setObjectName(QStringLiteral("NoteText"));
    // Tab moves on to the next control instead of writing a tab into the note.
    m_noteBox->setTabChangesFocus(true);
    m_noteBox->setMinimumHeight(90);
    const QString noteHover = QStringLiteral(
        "Käyttäjän kirjoittama viitetieto alasvetovalikossa näkyvälle viestipaketille");
    setHover(m_noteBox, noteHover);
    setHover(m_noteBox->viewport(), noteHover);
    noteLayout->addWidget(m_noteBox);
    layout->addWidget(notePanel, 1);

    auto buttons = new QHBoxLayout;
    QPushButton* move = addButton(
        QStringLiteral("MoveButton"), QStringLiteral("Siirrä &Luettavaksi"),
        QStringLiteral("Komento siirtää viestipaketin takaisin luettavaksi tai muokattavaksi"));
    // The copy command has no hover text of its own: the window's stays.
    QPushButton* copy = new QPushButton(QStringLiteral("&Kopioi luettavaksi"), this);
    copy->setObjectName(QStringLiteral("CopyButton"));
    QPushButton* erase =
        addButton(QStringLiteral("DeleteButton"), QStringLiteral("TU&HOA"),
                  QStringLiteral("Komento tuhoaa alasvetovalikossa näkyvän viestipaketin"));
    QPushButton* save =
        addButton(QStringLiteral("SaveNoteButton"), QStringLiteral("&Tallenna Viitekenttä"),
                  QStringLiteral("Tallennetaan viestikentässä näkyvä teksti kiintolevylle"));
    QPushButton* edit = addButton(
        QStringLiteral("EditNoteButton"), QStringLiteral("&Muokkaa"),
        QStringLiteral("Muokkaa aikaisemmin kirjoitettuja viitetietoja tai kirjoita lisää"));
    QPushButton* clear = addButton(
        QStringLiteral("ClearNoteButton"), QStringLiteral("&Poista teksti"),
        QStringLiteral("Tyhjennä viitetietokenttä. Muista tallentaa tiedot ennen poistumistasi"));
    QPushButton* exit = addButton(QStringLiteral("ExitButton"), QStringLiteral("&ULOS"),
                                  QStringLiteral("Siirrytään pois arkistosta päävalikkoon"));
    for (QPushButton* button : {move, copy, erase, save, edit, clear, exit})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    m_statusLine = makeLabel(this, QStringLiteral("StatusLine"));
    // The width of the text is ignored, so a long hover text cannot widen the window as the mouse
    // moves about.
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_statusLine);

    // Choosing the shown entry again reads it again.
    connect(m_list, &QComboBox::activated, this, [this](int index) { showEntry(index); });
    // Only the user's typing reaches m_note. Texts put in by setNoteBox, such as the hint that
    // there is no note, also fire textChanged and are held back by the flag.
    connect(m_noteBox, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingNote)
            m_note = m_noteBox->toPlainText();
    });
    connect(move, &QPushButton::clicked, this, [this] { restore(true); });
    connect(copy, &QPushButton::clicked, this, [this] { restore(false); });
    connect(erase, &QPushButton::clicked, this, [this] { deleteEntry(); });
    connect(save, &QPushButton::clicked, this, [this] { saveNote(); });
    connect(edit, &QPushButton::clicked, this, [this] { editNote(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearNote(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

// Writes hover texts to the status line in two ways: Enter on a registered control shows its text,
// and moves on the window itself look for the control under the mouse. The events are only watched
// and go on to their receivers.
bool Arkistofrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        // The pointer serves only as a key for the lookup. setHover installs the filter on widgets
        // alone, which is what makes the cast hold.
        const auto found = m_hover.constFind(static_cast<QWidget*>(watched));
        if (found != m_hover.constEnd())
            m_statusLine->setText(*found);
    } else if (watched == this && event->type() == QEvent::MouseMove) {
        // Moves over the background, and over controls without their own
        // text, come here: the text of the nearest control that has one.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Climbs from the innermost child towards the window. Over the copy button, which has no
        // text, the next step up is the window, so the window's own text is shown.
        for (QWidget* under = childAt(at); under; under = under->parentWidget()) {
            const auto found = m_hover.constFind(under);
            if (found != m_hover.constEnd()) {
                m_statusLine->setText(*found);
                break;
            }
        }
        // On the bare background childAt gives null and the loop does not run at all, so the
        // window's text is set here.
        if (!childAt(at))
            m_statusLine->setText(m_hover.value(this));
    }
    return QWidget::eventFilter(watched, event);
}

// Hides the main window only once this one is being shown. The pointer becomes null by itself if
// the main window is deleted, hence the test here and in closeEvent.
void Arkistofrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_mainWindow)
        m_mainWindow->hide();
}

// The main window comes back before this one closes. In the other order no window would be visible
// for a moment, and Qt could take that as the last window closing and end the program.
void Arkistofrm::closeEvent(QCloseEvent* event) {
    if (m_mainWindow)
        m_mainWindow->show();
    event->accept();
}

// Changes what the box shows without touching m_note; callers that mean to change the note set
// m_note themselves. setPlainText emits textChanged before it returns, so the flag needs to be up
// only around this call.
void Arkistofrm::setNoteBox(const QString& text) {
    m_settingNote = true;
    m_noteBox->setPlainText(text);
    m_settingNote = false;
}

// Puts the window into its state without a selection. m_selected, m_details and m_note are reset
// together, so no command can act on the details of an entry that is no longer shown. The list
// itself and the colours of the boxes stay.
void Arkistofrm::clearFields() {
    m_selected = -1;
    m_details = ArchiveEntryDetails();
    m_note.clear();
    m_bbsLabel->clear();
    m_dateLabel->clear();
    m_raw->clear();
    m_warning->hide();
    setNoteBox(QString());
}

// Reads the archive afresh and leaves nothing selected. Called at the start and after commands
// that may have changed the archive.
void Arkistofrm::fillList() {
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // The selection goes before m_entries is replaced, as m_selected is an index into the old
    // list.
    clearFields();
    m_entries = listArchive(m_archiveDir);
    // Two kinds of empty are told apart: no file in the directory matches the entry pattern, or
    // files match but listArchive made no entry of them. The second gets its own placeholder at
    // the end.
    if (findFiles(m_archiveDir, ArchiveAnyEntryPattern).isEmpty()) {
        m_list->setPlaceholderText(QStringLiteral("ARKISTO ON TYHJÄ"));
        setNoteBox(EmptyNoteText);
        return;
    }
    setNoteBox(EmptyNoteText);
    // Items are added in the order of m_entries, so an item's index is also its entry's index.
    // showEntry depends on this; sorting or filtering only one of the two would open the wrong
    // session.
    for (const ArchiveEntry& entry : m_entries)
        m_list->addItem(entry.fileName);
    // A combo box selects the first item added to an empty list by itself. Going back to -1 keeps
    // it in step with m_selected and lets the placeholder text show.
    m_list->setCurrentIndex(-1);
    m_list->setPlaceholderText(m_entries.isEmpty() ? QStringLiteral("Arkisto tyhjä")
                                                   : QStringLiteral("Valitse viestipaketti"));
}

// Fills all fields from one entry, reading it from disk each time. An index outside the list, such
// as -1, empties the fields instead.
void Arkistofrm::showEntry(int index) {
    if (index < 0 || index >= m_entries.size()) {
        clearFields();
        return;
    }
    m_selected = index;
    m_details = readArchiveEntry(m_archiveDir, m_entries[index]);
    // One snapshot serves both the character set and the colours, so the settings file is loaded
    // once for each entry shown.
    const IniSnapshot settings = settingsFile(m_state.BaseDir).load();
    const CharsetFlags charset = storedCharset(settings, m_details.bbsName);
    // The name stays the packet's bytes (it names the BBS's section); the
    // window shows it, as the messages, through the BBS's set.
    const QString shownName = shownBbsName(charset, m_details.bbsName).left(BbsNameShown);
    m_dateLabel->setText(finnishShortDate(m_details.messageTime.date()) + QLatin1Char(' ') +
                         finnishTime(m_details.messageTime.time()) + QLatin1Char('\n') +
                         numberText(m_details.messageCount) + QStringLiteral(" viestiä"));
    // With a note, m_note and the box hold the same text. Without one, m_note is empty while the
    // box shows a hint; saveNote writes m_note, so the hint cannot end up in the archive. A stored
    // "abc" with its line end becomes "abc" here.
    if (m_details.hasNote) {
        m_note = noteText(m_details.note);
        // Saving adds the line end: it is not part of the note.
        if (m_note.endsWith(QLatin1String("\r\n")))
            m_note.chop(2);
        setNoteBox(m_note);
    } else {
        m_note.clear();
        setNoteBox(shownName + QStringLiteral(":lle ei ole kirjoitettu lisätietoja."));
    }
    applyColours(settings, m_details.bbsName);
    m_bbsLabel->setText(shownName + QStringLiteral(" (") +
                        QString::number(m_details.messageBytes / 1024) + QStringLiteral(" Kb)"));
    m_raw->setPlainText(bbsTextToDisplay(charset, m_details.rawText));
    m_warning->setVisible(m_details.rawTruncated);
}

// Gives the raw text and the note the colours kept in the settings section named after the BBS.
void Arkistofrm::applyColours(const IniSnapshot& settings, const QString& bbsName) {
    const qint64 fore = parseInteger(settings.value(bbsName, SettingsNames::ForeColor));
    const qint64 back = parseInteger(settings.value(bbsName, SettingsNames::BackColor));
    QColor text = colourOf(fore);
    QColor base = colourOf(back);
    // Equal colours would make the text invisible, for example 0 on 0, black on black. Then the
    // background turns light grey and the text takes the application's normal colour.
    if (fore == back) {
        base = colourOf(LightGrey);
        text = QApplication::palette().color(QPalette::WindowText);
    }
    for (QPlainTextEdit* box : {m_raw, m_noteBox}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        box->setPalette(palette);
    }
}

// Commands that index m_entries with m_selected call this first and stop when it is false. The
// title names the refused command in the message.
bool Arkistofrm::haveSelection(const QString& title) {
    if (m_selected >= 0)
        return true;
    m_desktop.messageBox(NoSelectionText, MsgIcon::Stop, MsgButtons::Ok, title);
    return false;
}

// Moving and copying share all steps but the removal of the archived files: confirm, ask again if
// a working session would be replaced, copy the files, store the settings, then delete the slot
// when moving. A refusal at either question returns before any file is touched.
void Arkistofrm::restore(bool move) {
    if (!haveSelection(move ? QStringLiteral("Arkistoidun paketin siirto")
                            : QStringLiteral("Arkistoidun viestipaketin kopiointi")))
        return;
    // A copy, not a reference: fillList replaces m_entries, and the entry has to stay whole
    // through the message boxes and the file work.
    const ArchiveEntry entry = m_entries[m_selected];
    const QString title = move ? QStringLiteral("Arkistopaketin siirto luettavaksi")
                               : QStringLiteral("Arkistopaketin kopiointi luettavaksi");
    const QString question =
        (move ? QStringLiteral("Haluatko varmasti siirtää arkiston nimeltä ")
              : QStringLiteral("Haluatko varmasti kopioida arkiston nimeltä ")) +
        entry.fileName + QStringLiteral(" Palvex:iin?");
    if (m_desktop.messageBox(question, MsgIcon::Question, MsgButtons::OkCancel, title) !=
        MsgAnswer::Ok)
        return;

    const QString base = m_state.BaseDir;
    // The working directory's session of the same id would be overwritten.
    if (sessionIdInUse(base, entry.sessionId)) {
        // This is the name of the session already in the working directory, not of the archived
        // one. It is shown through its own BBS's character set, which may differ.
        const QString presentName = readBbsName(systemFilePath(base, entry.sessionId));
        const QString present =
            shownBbsName(storedCharset(settingsFile(base).load(), presentName), presentName);
        const QString text =
            QStringLiteral("Työhakemistossa on jo istunto ") + entry.sessionId +
            (present.isEmpty() ? QString() : QStringLiteral(" (") + present + QLatin1Char(')')) +
            QStringLiteral(". Sen viestit, hakemisto, aluetiedot ja infotiedosto korvataan "
                           "arkistoidun viestipaketin tiedostoilla.\nKorvataanko istunnon "
                           "tiedostot?");
        // Enter keeps the working session: its read marks cannot be had again.
        if (m_desktop.messageBox(text, MsgIcon::Exclamation, MsgButtons::YesNo, title,
                                 MsgAnswer::No) != MsgAnswer::Yes)
            return;
    }

    // Declared outside the block so that the result outlives the busy pointer, which ends with the
    // block, before a message box can open.
    FileResult restored;
    {
        BusyPointer busy(m_desktop);
        restored = restoreArchivedFiles(base, m_archiveDir, entry);
    }
    // A failure returns before the slot is deleted and before the list is refilled, so the
    // archived session stays selected and the command can be given again.
    if (!restored.ok()) {
        m_desktop.messageBox(QStringLiteral("Kopiointi ei onnistunut. Tiedostoa ei ilmeisesti "
                                            "löydy."),
                             MsgIcon::Stop, MsgButtons::Ok, title);
        return;
    }
    // Without these the index would be built anew and its read marks lost.
    if (!storeRestoredSessionSettings(base, m_details.bbsName, entry.sessionId))
        m_desktop.messageBox(SettingsWriteFailed +
                                 QStringLiteral(" Istunnon hakemisto rakennetaan uudelleen, kun "
                                                "viestit luetaan."),
                             MsgIcon::Exclamation);
    // The archived files go last, after the restore has succeeded; deleting earlier could lose the
    // only copy. A failed deletion is reported but does not undo the restore.
    if (move) {
        const FileResult deleted = deleteArchiveSlot(m_archiveDir, entry.slot);
        if (!deleted.ok())
            m_desktop.messageBox(deleted.error, MsgIcon::Exclamation);
    }
    // Clears m_details as well, so the BBS name needed for the settings had to be used before
    // this.
    fillList();
    m_desktop.messageBox(move ? QStringLiteral("Viestipaketti siirretty luettavaksi.")
                              : QStringLiteral("Viestipaketti kopioitu luettavaksi. "
                                               "Arkistokappale säilytetty ennallaan."),
                         MsgIcon::Information);
}

void Arkistofrm::deleteEntry() {
    if (!haveSelection(QStringLiteral("Arkistoidun paketin tuhoaminen")))
        return;
    const ArchiveEntry entry = m_entries[m_selected];
    if (m_desktop.messageBox(QStringLiteral("Haluatko varmasti tuhota arkiston -> ") +
                                 entry.fileName,
                             MsgIcon::Question, MsgButtons::OkCancel,
                             QStringLiteral("Arkistopaketin tuhoaminen")) != MsgAnswer::Ok)
        return;
    // The whole slot is deleted, not just the file named in the list.
    const FileResult deleted = deleteArchiveSlot(m_archiveDir, entry.slot);
    // Taken before fillList empties the label, since the message afterwards names the deleted
    // session. It includes the size, as in "Name (12 Kb)".
    const QString shown = m_bbsLabel->text();
    // The list is read again after a failure too, so it shows what is really left on the disk.
    fillList();
    if (deleted.ok())
        m_desktop.messageBox(shown + QStringLiteral(" poistettu arkistosta!"),
                             MsgIcon::Information);
    else
        m_desktop.messageBox(deleted.error, MsgIcon::Stop);
}

// Writes m_note rather than the text of the box, so a hint on display counts as an empty note. An
// empty note can be saved, but only after the user confirms it.
void Arkistofrm::saveNote() {
    if (!haveSelection(QStringLiteral("Arkistomuistiinpanot")))
        return;
    if (m_note.isEmpty() &&
        m_desktop.messageBox(
            QStringLiteral("Viitekenttä on tyhjä. Haluatko tallettaa siitä huolimatta?"),
            MsgIcon::Question, MsgButtons::OkCancel,
            QStringLiteral("Huomautus-kentän talletus")) != MsgAnswer::Ok)
        return;
    const FileResult written = writeArchiveNote(m_archiveDir, m_entries[m_selected], m_note);
    if (!written.ok())
        m_desktop.messageBox(written.error, MsgIcon::Stop);
}

// Removes a hint from the box so that the user starts on an empty field. A real note is left as it
// is, ready to be continued.
void Arkistofrm::editNote() {
    m_noteBox->setFocus();
    if (m_note.isEmpty())
        setNoteBox(QString());
}

// Empties the note in the window only; the stored one stays until saveNote writes over it.
// Choosing the entry again brings it back.
void Arkistofrm::clearNote() {
    m_note.clear();
    setNoteBox(QString());
}

// The window is shown before it is returned and deletes itself on closing, so a caller that keeps
// the pointer must expect it to become invalid.
Arkistofrm* openArchiveWindow(ProgramState& state, Desktop& desktop, QWidget* mainWindow) {
    const QString archiveDir = archiveDirectory(state.BaseDir);
    if (!directoryExists(archiveDir))
        makeDirectory(archiveDir);
    auto window = new Arkistofrm(state, desktop, mainWindow);
    window->show();
    return window;
}

} // namespace palvex
