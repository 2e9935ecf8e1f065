// The floor of the whole-process benchmarks: a bare Qt Widgets window (a
// QMainWindow with a menu and a QPlainTextEdit holding a text), started and
// measured the same way as palvex (bench/open_to_first_message.py).
//
// With --keys, Right replaces the text with another message of about 2 KB,
// the two messages taking turns: the floor of the next message's key press
// to pixels, the toolkit's own plain text edit doing nothing more.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringList>

#include <array>
#include <cstring>

namespace {

// A message of about 2 KB: 28 lines of ordinary text, numbered so that the
// two messages differ on every line.
QString message(int which) {
    QStringList lines;
    for (int i = 0; i < 28; ++i)
        lines << QStringLiteral("Viestin %1 rivi %2: tässä on tavallista tekstiä, jota luetaan "
                                "rivi riviltä.")
                     .arg(which)
                     .arg(i + 1);
    return lines.join(QLatin1Char('\n'));
}

class Pane : public QPlainTextEdit {
public:
    explicit Pane(bool keys, QWidget* parent) : QPlainTextEdit(parent), m_keys(keys) {
        if (keys)
            m_messages = {message(1), message(2)};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!m_keys || event->key() != Qt::Key_Right) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        m_shown = 1 - m_shown;
        setPlainText(m_messages[std::size_t(m_shown)]);
    }

private:
    bool m_keys;
    std::array<QString, 2> m_messages;
    int m_shown = 1;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool keys = argc > 1 && std::strcmp(argv[1], "--keys") == 0;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.menuBar()->addMenu(QStringLiteral("&Tiedostot"))->addAction(QStringLiteral("&Lopeta"));
    auto* text = new Pane(keys, &window);
    text->setPlainText(QStringLiteral("Rivi yksi.\nRivi kaksi.\n"));
    window.setCentralWidget(text);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
