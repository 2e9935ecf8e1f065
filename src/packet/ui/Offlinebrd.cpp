/*
 * Lets the user pick the areas a BBS is to deliver and turns the pick into a selection file or
 * into control messages. The AreaSelection holds the choice; the add and remove buttons change it,
 * and showChosen then refills the right-hand list from it, so that a row there can be used as a
 * place in the choice. Nothing is written before the write button is pressed. setAreaControl,
 * called after construction, switches that button from the file to messages and turns on the
 * refusal to remove forced areas.
 */
#include "Offlinebrd.h"

#include "packet/AreaControl.h"
#include "packet/Charsets.h"
#include "packet/OpenSession.h"
#include "packet/SessionFileNames.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace palvex {

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter pressed in a
    // list could then set one off.
    b->setAutoDefault(false);
    return b;
}

QLabel* panel(QWidget* parent, const char* name) {
    auto label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

} // namespace

Offlinebrd::Offlinebrd(const OpenSession& session, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_session(session), m_desktop(desktop), m_selection(session.areas()) {
    setObjectName(QStringLiteral("Offlinebrd"));
    setWindowTitle(QStringLiteral("Viestialueiden valinta"));
    setModal(true);

    m_all = new QListWidget(this);
    m_all->setObjectName(QStringLiteral("List1"));
    m_chosen = new QListWidget(this);
    m_chosen->setObjectName(QStringLiteral("List2"));
    m_allLabel = panel(this, "Label1");
    m_chosenLabel = panel(this, "Label2");
    auto add = button(this, QStringLiteral("&Lisää valittuihin alueisiin"), "Command1");
    auto remove = button(this, QStringLiteral("&Poista valittujen alueiden listasta"), "Command2");
    auto write = button(this, QStringLiteral("&Tee valintatiedosto"), "Command3");
    m_write = write;
    auto exit = button(this, QStringLiteral("&Ulos"), "Command4");

    auto layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kaikki alueet"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Valitut alueet"), this), 0, 1);
    layout->addWidget(m_allLabel, 1, 0);
    layout->addWidget(m_chosenLabel, 1, 1);
    layout->addWidget(m_all, 2, 0);
    layout->addWidget(m_chosen, 2, 1);
    layout->addWidget(add, 3, 0);
    layout->addWidget(remove, 3, 1);
    layout->addWidget(write, 4, 0);
    layout->addWidget(exit, 4, 1);

    {
        BusyPointer busy(m_desktop);
        m_all->addItems(m_selection.allEntries());
        if (m_selection.bbsSelects()) {
            showChosen();
        } else {
            // These three lines are a notice, not areas: no row of them matches an entry of the
            // choice. The buttons that would change or write the choice are therefore disabled.
            m_chosen->addItems({m_session.shownBbsName(), QStringLiteral("ei salli alueiden"),
                                QStringLiteral("valitsemista epäsuorasti")});
            for (QPushButton* b : {add, remove, write})
                b->setEnabled(false);
        }
    }

    // The row is -1 when the list has no current entry, and the label is then emptied. Otherwise
    // it indexes areas() directly, so allEntries() has to give one entry per area in the same
    // order.
    connect(m_all, &QListWidget::currentRowChanged, this, [this](int row) {
        m_allLabel->setText(row >= 0 ? m_selection.areas()[row].name : QString());
    });
    // Takes the text from the list item and not from the selection, so it also works for the
    // notice lines, which have no area behind them.
    connect(m_chosen, &QListWidget::currentRowChanged, this, [this](int row) {
        m_chosenLabel->setText(row >= 0 ? m_chosen->item(row)->text() : QString());
    });
    connect(add, &QPushButton::clicked, this, &Offlinebrd::addArea);
    connect(remove, &QPushButton::clicked, this, &Offlinebrd::removeArea);
    connect(write, &QPushButton::clicked, this, &Offlinebrd::writeFile);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Offlinebrd::setAreaControl(const QwkReplyFacts& facts) {
    // A value in m_control is the switch that removeArea and writeFile test. Only the caption
    // changes here: a write button disabled by the constructor stays disabled.
    m_control = facts;
    m_write->setText(QStringLiteral("&Tee ohjausviestit"));
}

void Offlinebrd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

void Offlinebrd::showChosen() {
    m_chosen->clear();
    m_chosen->addItems(m_selection.chosenEntries());
    // The entry the label showed may be gone after the refill, so the label is emptied with the
    // list.
    m_chosenLabel->clear();
}

void Offlinebrd::addArea() {
    // The current entry is the chosen one: its label shows it.
    const int i = m_all->currentRow();
    if (i < 0)
        return;
    // add refuses an area that is already chosen and leaves the list as it is; the box carries the
    // entry's text as its title.
    if (!m_selection.add(i)) {
        m_desktop.messageBox(QStringLiteral("Alue on jo luettelossa"), MsgIcon::Stop,
                             MsgButtons::Ok, m_selection.entryText(i));
        return;
    }
    showChosen();
}

void Offlinebrd::removeArea() {
    const QListWidgetItem* item = m_chosen->currentItem();
    if (!item)
        return;
    // Copied now because showChosen deletes the list's items: item is dangling after that call,
    // while the last box still needs the text.
    const QString removed = item->text();
    const int row = m_chosen->currentRow();
    // The row counts within the chosen areas, not within all areas, so it is looked up in chosen()
    // to get the conference number compared with the forced ones.
    if (m_control &&
        m_control->forced.contains(areaConference(m_selection, m_selection.chosen().value(row)))) {
        m_desktop.messageBox(QStringLiteral("BBS pitää tämän alueen aina valittuna: sitä ei voi "
                                            "poistaa luettelosta."),
                             MsgIcon::Stop, MsgButtons::Ok, removed);
        return;
    }
    m_selection.remove(row);
    showChosen();
    m_desktop.messageBox(QStringLiteral("Alue poistettu luettelosta"), MsgIcon::Information,
                         MsgButtons::Ok, removed);
}

void Offlinebrd::writeFile() {
    if (m_control) {
        writeControlMessages();
        return;
    }
    const QString name = selectionFileName(m_session.sessionId().toUpper());
    // The question is asked only when the file exists. Any answer but Ok returns before writing,
    // so the old file stays.
    if (fileExistsIn(m_session.baseDir(), name) &&
        m_desktop.messageBox(
            name + QStringLiteral(" -tiedosto on jo olemassa. Kirjoitetaanko päälle?"),
            MsgIcon::Question, MsgButtons::OkCancel,
            QStringLiteral("Tiedosto löydetty")) != MsgAnswer::Ok)
        return;
    FileResult written;
    {
        // The inner block ends the hourglass before a message box opens, on success and on failure
        // alike.
        BusyPointer busy(m_desktop);
        written = writeSelectionFile(m_session.baseDir(), m_session.sessionId(), m_selection);
    }
    if (!written.ok()) {
        m_desktop.messageBox(written.error, MsgIcon::Exclamation);
        return;
    }
    m_desktop.messageBox(QStringLiteral("Viestialueiden valinta -tiedosto luotu."));
}

// Reads m_control without testing it: writeFile, its one caller, has done so.
void Offlinebrd::writeControlMessages() {
    // Only differences from the BBS's present state are sent. With areas 1 and 2 subscribed and 2
    // and 3 chosen, that is a DROP for 1 and an ADD for 3.
    const QList<AreaChange> changes = areaChanges(m_selection, m_control->subscribed);
    if (changes.isEmpty()) {
        m_desktop.messageBox(
            QStringLiteral("Valinta on sama kuin BBS:llä nyt. Ohjausviestejä ei kirjoitettu."));
        return;
    }
    FileValue<int> written;
    {
        BusyPointer busy(m_desktop);
        written = writeAreaControlMessages(m_session.baseDir(), m_session.sessionId(),
                                           m_control->controlName, changes);
    }
    if (!written.ok()) {
        m_desktop.messageBox(written.error, MsgIcon::Exclamation);
        return;
    }
    // The count is filled in first and the name last, so a percent sign with a digit in the name
    // is not taken for a place to fill. The name is held in the BBS's character set and converted
    // for display.
    m_desktop.messageBox(
        QStringLiteral("Alueiden valinnasta kirjoitettiin %1 ohjausviestiä (ADD tai DROP "
                       "vastaanottajalle %2). Ne lähtevät vastauspaketissa ja näkyvät "
                       "lähtevien viestien listassa.")
            .arg(written.value)
            .arg(bbsTextToDisplay(m_session.charset(), m_control->controlName)));
}

} // namespace palvex
