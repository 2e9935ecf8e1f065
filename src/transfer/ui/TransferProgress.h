#pragma once

#include "transfer/MailExchange.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace palvex {

// The progress of one call: what is moving, the bytes so far, and
// "&Keskeytä". Runs the exchange on its worker thread while it is shown and
// closes when the exchange has ended.
class TransferProgress : public QDialog {
    Q_OBJECT
public:
    TransferProgress(ExchangeRunner& runner, const QString& server, QWidget* parent = nullptr);

    // Starts the runner and shows the window until the exchange has ended.
    void runToEnd();

protected:
    void reject() override; // Esc and the close box cancel as the button does

private:
    void show(ExchangeStage stage, qint64 done, qint64 total);

    ExchangeRunner& m_runner;
    QLabel* m_stage = nullptr;
    QLabel* m_bytes = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace palvex
