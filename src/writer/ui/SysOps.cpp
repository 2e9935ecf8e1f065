/*
 * Gives a sysop's order to move or delete one message, by storing it as a reply record. accept
 * calls the method for the chosen radio button; that method builds the order, and give stores it
 * and marks the message in the index. m_statusWord is set only after an order has been stored, so
 * it tells a completed order from an abandoned one.
 */
#include "SysOps.h"

#include "AreaPickerDialog.h"
#include "OkExitButtons.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/OpenSession.h"
#include "packet/ReplyFiles.h"
#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"
#include "writer/SysopOrders.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

// The picker lists the areas after the 256th by their number text.
QStringList pickerEntries(const AreaList& areas) {
    QStringList entries;
    // Indexes 0 to 255 show the name; index 256, the 257th area, is the first to show its number.
    // The entries stay in step with the area list, one for each area.
    for (int i = 0; i < areas.size(); ++i)
        entries.append(i < 256 ? areas[i].name : areas[i].number);
    return entries;
}

} // namespace

SysOps::SysOps(Desktop& desktop, OpenSession& session, const OrderedMessage& message,
               QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_session(session), m_message(message) {
    setObjectName(QStringLiteral("SysOps"));
    setWindowTitle(QStringLiteral("SysOp'in Valikko"));
    setModal(true);
    // Wide enough for the caption.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2 + 80);

    auto panel = new QGroupBox(QStringLiteral("Valitse toiminto"), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    m_move = new QRadioButton(QStringLiteral("&Siirrä Viesti"), panel);
    m_move->setObjectName(QStringLiteral("Option1"));
    m_move->setChecked(true);
    m_delete = new QRadioButton(QStringLiteral("&Poista Viesti"), panel);
    m_delete->setObjectName(QStringLiteral("Option2"));
    auto options = new QVBoxLayout(panel);
    options->addWidget(m_move);
    options->addWidget(m_delete);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(okExitButtons(this));
}

void SysOps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

// Closes as accepted even when the order was cancelled or failed, so the dialog's result does not
// show that an order was given.
void SysOps::accept() {
    if (m_move->isChecked())
        moveMessage();
    else
        deleteMessage();
    QDialog::accept();
}

QString SysOps::senderTitle() const {
    return QString::fromLatin1(m_message.sender);
}

// Storing the order and marking the message are two steps with separate errors. A failed store
// returns false and ends the operation. A failed mark is only reported, and the result is still
// true, so callers go on to confirm the order.
bool SysOps::give(const ReplyRecord& order) {
    const OrderOutcome outcome =
        giveOrder(m_session.replyFiles(), m_session, m_message.position, order);
    if (!outcome.stored.ok()) {
        m_desktop.messageBox(outcome.stored.error, MsgIcon::Exclamation);
        return false;
    }
    // The order stands; only the index's mark is missing.
    if (!outcome.marked.ok())
        m_desktop.messageBox(outcome.marked.error, MsgIcon::Exclamation);
    return true;
}

// Asks for the target area, then for the subject. The order is stored only after both answers and
// the conversion of the subject, so stopping at any of these leaves the reply files unchanged.
void SysOps::moveMessage() {
    AreaPickerDialog picker(m_desktop, this);
    picker.setAreas(m_session.areas(), pickerEntries(m_session.areas()));
    picker.exec();
    const AreaChoice choice = picker.choice();
    if (!choice.DialogAnswer)
        return;

    const std::optional<QString> answer =
        m_desktop.inputBox(QStringLiteral("Muuta viestin otsikkoa mikäli näet siihen aihetta."),
                           QStringLiteral("Otsikon muutos"), orderSubject(m_message.subjectLine));
    // Cancelling gives no value, and an emptied text counts as cancelling too.
    if (!answer || answer->isEmpty())
        return;
    const BbsText subject = displayToBbsText(m_session.charset(), *answer);
    if (!subject.ok()) {
        m_desktop.messageBox(QStringLiteral("BBS:n merkistö ei tunne merkkejä ") + subject.unheld +
                                 QStringLiteral(". Siirtokäskyä ei annettu."),
                             MsgIcon::Exclamation);
        return;
    }
    const int to = choice.ChosenAreaNumber;
    // The name for the confirmation is looked up by area number, and the picker's name is used
    // only when the number is not found.
    const std::optional<AreaRecord> area = findArea(m_session.areas(), to);
    const QString areaName = area ? area->name : choice.ChosenAreaName;

    const ReplyRecord order =
        moveOrder(m_message.area, to, m_message.number,
                  toBbsCharset(m_session.charset(), m_message.sender), subject.text);
    if (!give(order))
        return;
    m_desktop.messageBox(movedMessageText(m_message.number, areaName, to), MsgIcon::Information,
                         MsgButtons::Ok, senderTitle());
    m_statusWord = "Siirretty";
}

// Asks nothing further: choosing the option and pressing OK is the confirmation.
void SysOps::deleteMessage() {
    const ReplyRecord order = deleteOrder(m_message.area, m_message.number,
                                          toBbsCharset(m_session.charset(), m_message.sender));
    if (!give(order))
        return;
    m_desktop.messageBox(deletedMessageText(m_message.number), MsgIcon::Information, MsgButtons::Ok,
                         senderTitle());
    m_statusWord = "Poistettu";
}

} // namespace palvex
