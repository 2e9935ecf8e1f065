/*
 * Lets the user pick an addressee from the user list file of a session and keeps that file up to
 * date. showList loads the file into m_users, splits it with userNames and fills the combo box;
 * exec runs it before the window opens, and updateList runs it again after updateUsers. removeName
 * searches and cuts m_users, so that copy has to change together with the file and the box. The
 * result leaves through m_chosen, which exec empties and accept fills.
 */
#include "Users.h"

#include "packet/Charsets.h"
#include "packet/OpenSession.h"
#include "packet/SessionFiles.h"
#include "packet/UserList.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ProcessRunner.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

const QString NearlyFull = QStringLiteral(
    "Käyttäjille varattu alue lähes täynnä. Poista joitakin nimiä luettelosta tai tuhoa koko "
    "tiedosto.");
const QString Damaged = QStringLiteral(
    "Käyttäjäluettelossa virhe. Kaikki eivät mahdu Combo-listaan tai luettelo on vaurioitunut. "
    "Poistetaan koko tiedosto.");

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

Users::Users(const OpenSession& session, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_session(session), m_desktop(desktop) {
    setObjectName(QStringLiteral("Users"));
    setWindowTitle(m_session.shownBbsName() + QStringLiteral(" - kirjoittajat"));
    setModal(true);

    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("nameList"));
    m_names->setEditable(true);
    // Enter on a typed name must not add it to the box, whose entries mirror the file.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setMaxVisibleItems(20);

    auto update = button(this, QStringLiteral("Päivit&ä"), "buttonUpdate");
    auto destroy = button(this, QStringLiteral("&Tuhoa"), "buttonDestroy");
    auto remove = button(this, QStringLiteral("&Poista"), "buttonRemove");
    auto ok = button(this, QStringLiteral("&OK"), "buttonOk");
    auto exit = button(this, QStringLiteral("&Ulos"), "buttonExit");
    auto help = button(this, QStringLiteral("&Apua"), "buttonHelp");
    ok->setDefault(true);
    connect(help, &QPushButton::clicked, this, [this] { showHelp(m_desktop); });
    connect(update, &QPushButton::clicked, this, &Users::updateList);
    connect(destroy, &QPushButton::clicked, this, &Users::destroyList);
    connect(remove, &QPushButton::clicked, this, &Users::removeName);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto buttons = new QGridLayout;
    buttons->addWidget(update, 0, 0);
    buttons->addWidget(destroy, 0, 1);
    buttons->addWidget(remove, 0, 2);
    buttons->addWidget(ok, 1, 0);
    buttons->addWidget(exit, 1, 1);
    buttons->addWidget(help, 1, 2);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_names);
    layout->addLayout(buttons);
}

// Clearing first keeps a name from an earlier run out of chosenName when this run is cancelled. A
// false from showList gives the same result as "&Ulos".
int Users::exec() {
    m_chosen.clear();
    if (!showList())
        return QDialog::Rejected;
    return QDialog::exec();
}

void Users::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

// A load error and a damaged list end differently. The error is told and leaves an empty list, but
// the result is true, so the window still opens. Names that userNames cannot split cost the file,
// and the result is false.
bool Users::showList() {
    m_names->clear();
    FileValue<QByteArray> load = loadUsers(m_session.baseDir(), m_session.sessionId());
    if (!load.error.isEmpty()) {
        m_desktop.messageBox(load.error, MsgIcon::Exclamation);
        m_users.clear();
        return true;
    }
    m_users = load.value;
    // Measures the bytes of the whole list, not the number of names: 60000 passes quietly, 60001
    // warns, and loading goes on either way.
    if (m_users.size() > WarnListSize)
        m_desktop.messageBox(NearlyFull);
    const std::optional<QList<QByteArray>> names = userNames(m_users);
    if (!names) {
        m_desktop.messageBox(Damaged);
        deleteFile(usersFilePath(m_session.baseDir(), m_session.sessionId()));
        m_users.clear();
        return false;
    }
    for (const QByteArray& name : *names)
        m_names->addItem(QString::fromLatin1(name));
    // QComboBox selects the first item added to an empty box. Without this reset "&OK" would take
    // that name although the user picked none.
    m_names->setCurrentIndex(-1);
    m_names->setEditText(QString());
    return true;
}

void Users::updateList() {
    m_names->clear();
    FileValue<QByteArray> update;
    {
        BusyPointer busy(m_desktop);
        update = updateUsers(m_session.baseDir(), m_session.sessionId(), m_session.charset());
    }
    if (!update.error.isEmpty())
        m_desktop.messageBox(update.error, MsgIcon::Exclamation);
    else
        m_desktop.messageBox(UsersUpdatedMessage);
    // Needed after a failed update too, because the box was emptied above while the file may still
    // hold names. On false the list file was damaged, and the open window closes.
    if (!showList())
        reject();
}

void Users::destroyList() {
    const MsgAnswer answer = m_desktop.messageBox(
        QStringLiteral("Haluatko varmasti tuhota koko luettelon?"), MsgIcon::Stop,
        MsgButtons::OkCancel, QStringLiteral("Käyttäjäluettelon tuhoaminen"));
    if (answer != MsgAnswer::Ok)
        return;
    const QString path = usersFilePath(m_session.baseDir(), m_session.sessionId());
    // A missing file counts as destroyed. If an existing one cannot be deleted, m_users and the
    // box stay as they were.
    if (fileExists(path) && !deleteFile(path)) {
        m_desktop.messageBox(QStringLiteral("Käyttäjäluetteloa ei voi tuhota."),
                             MsgIcon::Exclamation);
        return;
    }
    m_desktop.messageBox(QStringLiteral("Käyttäjäluettelo tuhottu."));
    m_users.clear();
    m_names->clear();
}

void Users::removeName() {
    const QString name = m_names->currentText();
    const QByteArray bytes = name.toLatin1();
    if (findUser(m_users, bytes) < 0) {
        m_desktop.messageBox(name + QStringLiteral("\n\r-nimistä käyttäjää ei löydy."),
                             MsgIcon::Information);
        return;
    }
    const MsgAnswer answer = m_desktop.messageBox(
        QStringLiteral("Haluatko varmasti poistaa käyttäjän\n\rnimeltä ") + name +
            QStringLiteral("\n\r luettelosta?"),
        MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("Käyttäjän poisto"));
    if (answer != MsgAnswer::Ok)
        return;
    const QByteArray rest = removeUser(m_users, bytes);
    // The shortened list is written before m_users and the box change, so a failed write leaves
    // both with the name still in them.
    const FileResult written = writeUsers(m_session.baseDir(), m_session.sessionId(), rest);
    if (!written.ok()) {
        m_desktop.messageBox(written.error, MsgIcon::Exclamation);
        return;
    }
    m_users = rest;
    m_names->clear();
    for (const QByteArray& entry : userNames(m_users).value_or(QList<QByteArray>()))
        m_names->addItem(QString::fromLatin1(entry));
    m_names->setCurrentIndex(-1);
    m_names->setEditText(QString());
}

void Users::accept() {
    // Taken before QDialog::accept ends exec, since the caller asks for chosenName after that.
    m_chosen = m_names->currentText();
    QDialog::accept();
}

} // namespace palvex
