#pragma once

#include "packet/ReplyRecord.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QRadioButton;

namespace palvex {

class Desktop;
class OpenSession;

// The message a sysop order is about, as the reader shows it.
struct OrderedMessage {
    int position = 0;    // its record in the session's index (1-based)
    quint32 number = 0;  // MessageNumber
    int area = 0;        // MessageArea
    QByteArray sender;   // Sender, display set
    QString subjectLine; // SubjectLine as its panel shows it
};

// The sysop's menu: move the shown message to another area or delete it.
// The order goes into the session's reply header, and the message gets
// its status bit in the shared index.
class SysOps : public QDialog {
    Q_OBJECT
public:
    SysOps(Desktop& desktop, OpenSession& session, const OrderedMessage& message,
           QWidget* parent = nullptr);

    // "&OK": gives the chosen order; the window closes whatever became of it.
    void accept() override;

    // The reader's status word after an order: "Siirretty" or "Poistettu";
    // empty when no order was given.
    const QByteArray& statusWord() const { return m_statusWord; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void moveMessage();
    void deleteMessage();
    bool give(const ReplyRecord& order); // false: it was not stored
    QString senderTitle() const;

    Desktop& m_desktop;
    OpenSession& m_session;
    OrderedMessage m_message;
    QByteArray m_statusWord;
    QRadioButton* m_move = nullptr;
    QRadioButton* m_delete = nullptr;
};

} // namespace palvex
