/*
 * Lets the user cast a vote in one of two forms, fixed in the constructor by whether there are
 * answers. m_answers is set for a poll and null for an up or down vote, and the other methods
 * branch on it. kind() and answers() read the widgets directly and do not tell whether the dialog
 * was cancelled, so their result counts only after acceptance.
 */
#include "VoteDialog.h"

#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <bit>

namespace palvex {

// A limit of 0 becomes 1 and one above MaxBallotAnswers is cut to it, so a single tick always
// satisfies accept().
VoteDialog::VoteDialog(Desktop& desktop, const QString& subject, const QStringList& answers,
                       int maxVotes, QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_maxVotes(std::clamp(maxVotes, 1, MaxBallotAnswers)) {
    setObjectName(QStringLiteral("aanestys"));
    setWindowTitle(QStringLiteral("Äänestys"));
    setModal(true);
    auto layout = new QVBoxLayout(this);
    auto title = new QLabel(subject, this);
    title->setObjectName(QStringLiteral("subject"));
    title->setWordWrap(true);
    layout->addWidget(title);
    if (!answers.isEmpty()) {
        auto hint = new QLabel(
            m_maxVotes == 1
                ? QStringLiteral("Valitse yksi vastaus välilyönnillä ja paina Enter.")
                : QStringLiteral("Valitse enintään %1 vastausta välilyönnillä ja paina Enter.")
                      .arg(m_maxVotes),
            this);
        hint->setObjectName(QStringLiteral("hint"));
        layout->addWidget(hint);
        m_answers = new QListWidget(this);
        m_answers->setObjectName(QStringLiteral("answers"));
        // Answers beyond MaxBallotAnswers are not listed. answers() keeps one bit per row in 16
        // bits, so that constant must not exceed 16.
        for (qsizetype a = 0; a < answers.size() && a < MaxBallotAnswers; ++a) {
            auto item = new QListWidgetItem(
                QString::number(a + 1) + QStringLiteral(". ") + answers[a], m_answers);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        m_answers->setCurrentRow(0);
        layout->addWidget(m_answers);
    } else {
        m_up = new QRadioButton(QStringLiteral("&Ylös (▲)"), this);
        m_up->setObjectName(QStringLiteral("upVote"));
        m_down = new QRadioButton(QStringLiteral("&Alas (▼)"), this);
        m_down->setObjectName(QStringLiteral("downVote"));
        // Radio buttons with the same parent exclude each other. With one checked from the start
        // there is always a choice, and kind() needs to test only m_down.
        m_up->setChecked(true);
        layout->addWidget(m_up);
        layout->addWidget(m_down);
    }
    auto buttons = new QDialogButtonBox(this);
    auto ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ok->setDefault(true);
    auto cancel = buttons->addButton(QStringLiteral("&Peruuta"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    // accept() is virtual, so this connection reaches VoteDialog::accept and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (m_answers)
        m_answers->setFocus();
    else
        m_up->setFocus();
}

Ballot::Kind VoteDialog::kind() const {
    if (m_answers)
        return Ballot::Kind::Answers;
    return m_down->isChecked() ? Ballot::Kind::Down : Ballot::Kind::Up;
}

// Row a sets bit a although its label shows a + 1: ticks on answers 1 and 3 give 1 + 4 = 5. An up
// or down vote gives 0.
quint16 VoteDialog::answers() const {
    quint16 mask = 0;
    if (!m_answers)
        return mask;
    for (int a = 0; a < m_answers->count(); ++a) {
        if (m_answers->item(a)->checkState() == Qt::Checked)
            mask |= quint16(1u << a);
    }
    return mask;
}

// Returning before QDialog::accept keeps the dialog open with its ticks. With a limit of 2, the
// mask 7 has three bits set and is refused.
void VoteDialog::accept() {
    if (m_answers) {
        const int chosen = std::popcount(answers());
        if (chosen == 0) {
            m_desktop.messageBox(QStringLiteral("Valitse ainakin yksi vastaus."),
                                 MsgIcon::Information);
            return;
        }
        if (chosen > m_maxVotes) {
            m_desktop.messageBox(
                QStringLiteral("Tässä äänestyksessä voi valita enintään %1 vastausta.")
                    .arg(m_maxVotes),
                MsgIcon::Information);
            return;
        }
    }
    QDialog::accept();
}

} // namespace palvex
