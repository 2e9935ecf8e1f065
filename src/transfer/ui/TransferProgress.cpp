/*
 * Modal window that starts an exchange, shows how it proceeds and waits for its end. The runner's
 * signals drive it: progressed updates the texts and the bar, finished closes the window.
 * Cancelling asks the runner to stop and leaves the window open until finished arrives; the
 * disabled button then doubles as the mark that a cancel is under way.
 */
#include "TransferProgress.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

TransferProgress::TransferProgress(ExchangeRunner& runner, const QString& server, QWidget* parent)
    : QDialog(parent), m_runner(runner) {
    setObjectName(QStringLiteral("Siirto"));
    setWindowTitle(QStringLiteral("Posti: ") + server);
    setModal(true);
    auto column = new QVBoxLayout(this);
    m_stage = new QLabel(
        QStringLiteral("Yhdistetään palvelimeen ") + server + QStringLiteral("..."), this);
    m_stage->setObjectName(QStringLiteral("Stage"));
    m_bytes = new QLabel(QString(), this);
    m_bytes->setObjectName(QStringLiteral("Bytes"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    // An empty range makes the bar a moving busy indicator until a total is known.
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("&Keskeytä"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setDefault(true);
    column->addWidget(m_stage);
    column->addWidget(m_bar);
    column->addWidget(m_bytes);
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    connect(m_cancel, &QPushButton::clicked, this, &TransferProgress::reject);
    connect(&m_runner, &ExchangeRunner::progressed, this, &TransferProgress::show);
    connect(&m_runner, &ExchangeRunner::finished, this, &QDialog::accept);
}

void TransferProgress::runToEnd() {
    m_runner.start();
    // If the exchange is already over, no later signal would close the window, so it is not shown.
    if (m_runner.running())
        exec();
}

void TransferProgress::reject() {
    // The window stays until the transfer has stopped and cleaned up.
    if (!m_runner.running()) {
        QDialog::reject();
        return;
    }
    m_runner.cancel();
    m_cancel->setEnabled(false);
    m_stage->setText(QStringLiteral("Keskeytetään..."));
}

void TransferProgress::show(ExchangeStage stage, qint64 done, qint64 total) {
    // Progress that arrives after a cancel would overwrite the text saying that the transfer is
    // being stopped.
    if (!m_cancel->isEnabled())
        return;
    m_stage->setText(stage == ExchangeStage::Sending
                         ? QStringLiteral("Lähetetään vastauspakettia...")
                         : QStringLiteral("Haetaan uutta pakettia..."));
    const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    if (total > 0) {
        m_bar->setRange(0, 1000);
        // Counted in thousandths because the bar takes int and the byte counts are 64-bit: 512000
        // of 2048000 bytes gives 250.
        m_bar->setValue(int(done * 1000 / total));
        m_bytes->setText(finnish.toString(done) + QStringLiteral(" / ") + finnish.toString(total) +
                         QStringLiteral(" tavua"));
    } else {
        m_bar->setRange(0, 0);
        m_bytes->setText(finnish.toString(done) + QStringLiteral(" tavua"));
    }
}

} // namespace palvex
