#pragma once

#include "packet/CastVotes.h"
#include "packet/QwkReplyFacts.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QRadioButton;

namespace palvex {

class Desktop;

// Casting a vote ("aanestys"): the answers of a poll to tick (Space ticks
// the answer under the cursor), or up or down for a message. OK keeps the
// choice only when it is one the BBS takes.
class VoteDialog : public QDialog {
    Q_OBJECT
public:
    // answers: a poll's answers as shown; empty for a message.
    VoteDialog(Desktop& desktop, const QString& subject, const QStringList& answers, int maxVotes,
               QWidget* parent = nullptr);

    Ballot::Kind kind() const;
    quint16 answers() const; // bit n: answer n ticked

    void accept() override;

private:
    Desktop& m_desktop;
    int m_maxVotes = 1;
    QListWidget* m_answers = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
};

} // namespace palvex
