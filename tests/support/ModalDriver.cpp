/*
 * Polls the event loop every 10 ms for a matching modal window and hands it to a callback, while
 * the opening code waits in exec().
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace palvex::test {

void onNextModal(std::function<void(QWidget*)> action, const QString& objectName, int timeoutMs) {
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, objectName, timeoutMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && (objectName.isEmpty() || modal->objectName() == objectName)) {
            // Stopping first keeps a further tick from running action again, should it start an
            // event loop itself.
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace palvex::test
