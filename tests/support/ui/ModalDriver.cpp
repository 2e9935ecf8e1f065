#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace palvex::test {

namespace {

struct AwaitedModal {
    QString objectName;
    int timeoutMs = 0;
    std::source_location where;
    QTimer* timer = nullptr;
};

// The windows awaited now; each entry goes when its window came, when its
// time ran out, or when the test ended.
std::list<AwaitedModal> awaited;
// Deleted at the end of each test, never after the application is gone.
QList<QWidget*> standIns;
// How many widgets were missing so far: a failure that a test expects (and
// gtest therefore keeps out of the result) still counts as a failed action.
int missingWidgets = 0;

QString described(const QString& objectName) {
    return objectName.isEmpty() ? QStringLiteral("modal window")
                                : QStringLiteral("modal window \"%1\"").arg(objectName);
}

void failNeverCame(const AwaitedModal& modal, const char* when) {
    ADD_FAILURE_AT(modal.where.file_name(), static_cast<int>(modal.where.line()))
        << "no " << described(modal.objectName).toStdString() << " came " << when;
}

int failuresSoFar() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return missingWidgets + (test ? test->result()->total_part_count() : 0);
}

// Ends every test's waits, so that an action written for one test never
// runs in the next one, where its captured variables are gone.
class EndOfTestCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        failAwaitedModals();
        qDeleteAll(standIns);
        standIns.clear();
    }
};

void checkAtEndOfTests() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Appended after the result printer, so it runs before the printer
    // reports the end of the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTestCheck);
}

} // namespace

void onNextModal(std::function<void(QWidget*)> action, const QString& objectName, int timeoutMs,
                 std::source_location where) {
    checkAtEndOfTests();
    auto timer = new QTimer(qApp);
    auto entry = awaited.insert(awaited.end(), AwaitedModal{objectName, timeoutMs, where, timer});
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [entry, clock, action]() {
        const AwaitedModal modal = *entry;
        QWidget* active = QApplication::activeModalWidget();
        const bool came =
            active && (modal.objectName.isEmpty() || active->objectName() == modal.objectName);
        if (!came && clock->elapsed() <= modal.timeoutMs)
            return;
        // A user acts on a window once it has the keyboard. Acting before
        // its activation arrives (a busy machine delays it) sends the keys
        // to the window below, and exec() would wait for ever.
        if (came && !active->isActiveWindow() && clock->elapsed() <= modal.timeoutMs) {
            active->activateWindow();
            return;
        }
        modal.timer->stop();
        modal.timer->deleteLater();
        awaited.erase(entry);
        if (!came) {
            failNeverCame(modal, qPrintable(QStringLiteral("within %1 ms").arg(modal.timeoutMs)));
            return;
        }
        const int failuresBefore = failuresSoFar();
        QPointer<QWidget> window = active;
        action(active);
        // A failed action (a missing button, say) must not leave exec()
        // waiting forever.
        if (failuresSoFar() > failuresBefore && window &&
            QApplication::activeModalWidget() == window) {
            if (auto dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        }
    });
    timer->start();
}

void failAwaitedModals() {
    while (!awaited.empty()) {
        const AwaitedModal modal = awaited.front();
        awaited.pop_front();
        modal.timer->stop();
        modal.timer->deleteLater();
        failNeverCame(modal, "before the end of the test");
    }
}

namespace detail {

void reportMissingChild(QWidget* window, const QString& objectName, const char* typeName,
                        const std::source_location& where) {
    ++missingWidgets;
    const QString in = window ? QStringLiteral("%1 \"%2\"")
                                    .arg(QString::fromLatin1(window->metaObject()->className()),
                                         window->objectName())
                              : QStringLiteral("no window at all");
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "no " << typeName << " named \"" << objectName.toStdString() << "\" in "
        << in.toStdString();
}

void keepStandIn(QWidget* standIn) {
    checkAtEndOfTests();
    standIns << standIn;
}

} // namespace detail

} // namespace palvex::test
