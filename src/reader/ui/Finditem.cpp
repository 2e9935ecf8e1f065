#include "Finditem.h"

#include "writer/ui/OkExitButtons.h"

#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"
#include "reader/TextSearch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace palvex {

Finditem::Finditem(const QString& searchText, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_searchText(searchText) {
    setObjectName(QStringLiteral("finditem"));
    setWindowTitle(ProgramTitle);
    setModal(true);

    auto panel = new QLabel(QStringLiteral("Kirjoita etsittävä teksti"), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    m_text = new QLineEdit(searchText, this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->selectAll();

    auto frame = new QGroupBox(QStringLiteral("Valitse suunta"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    m_forward = new QRadioButton(QStringLiteral("&Eteenpäin"), frame);
    m_forward->setObjectName(QStringLiteral("Option3D1"));
    m_forward->setChecked(true);
    m_backward = new QRadioButton(QStringLiteral("&Taakse"), frame);
    m_backward->setObjectName(QStringLiteral("Option3D2"));
    auto options = new QHBoxLayout(frame);
    options->addWidget(m_forward);
    options->addWidget(m_backward);

    QHBoxLayout* buttons =
        okExitButtons(this, QStringLiteral("Command2"), QStringLiteral("Command1"));
    buttons->insertStretch(0);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_text);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Wide enough for its title and a search text of a few words.
    setMinimumWidth(360);
    m_text->setFocus();
}

void Finditem::setForward(bool forward) {
    (forward ? m_forward : m_backward)->setChecked(true);
}

bool Finditem::forward() const {
    return m_forward->isChecked();
}

void Finditem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

void Finditem::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // While the user types, the window of the box that says nothing was
    // found is built: after a search it only has to be shown.
    QTimer::singleShot(0, this, [this] { m_desktop.prepareMessageBox(MsgIcon::Exclamation); });
}

void Finditem::accept() {
    m_searchText = m_text->text();
    QDialog::accept();
}

void Finditem::reject() {
    m_searchText.clear();
    QDialog::reject();
}

namespace {

// Holds a window's paints back until a modal window of the program has
// been exposed (and so drawn) or the holder ends; then the window is
// painted whole once. Qt paints the reader's changed panels and the region
// the search dialog uncovered before it handles the box's first exposure,
// which the window manager sends only after mapping the box.
class PaintsAfterModal : public QObject {
public:
    explicit PaintsAfterModal(QWidget& window) : m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintsAfterModal() override { release(); }
    PaintsAfterModal(const PaintsAfterModal&) = delete;
    PaintsAfterModal& operator=(const PaintsAfterModal&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_released)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::UpdateRequest && watched == &m_window) {
            m_held = true;
            return true;
        }
        if (type != QEvent::Expose)
            return false;
        QWindow* window = qobject_cast<QWindow*>(watched);
        if (window && window == m_window.windowHandle()) {
            m_held = true;
            return true;
        }
        // The modal window paints on this exposure; the reader right after.
        // An exposure that ends (the search dialog's, as it closes) is none.
        if (window && window->isExposed() && window->modality() != Qt::NonModal)
            QTimer::singleShot(0, this, [this] { release(); });
        return false;
    }

private:
    void release() {
        if (m_released)
            return;
        m_released = true;
        QCoreApplication::instance()->removeEventFilter(this);
        if (!m_held)
            return;
        // A held update request was the window's one pending request: a
        // new one paints everything marked since, and the whole window
        // covers the regions held back.
        m_window.update();
        QCoreApplication::postEvent(&m_window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    }

    QWidget& m_window;
    bool m_held = false;
    bool m_released = false;
};

} // namespace

void showNotFound(Desktop& desktop, QWidget& reader, const QString& text) {
    const PaintsAfterModal paints(reader);
    desktop.messageBox(notFoundText(text), MsgIcon::Exclamation);
}

} // namespace palvex
