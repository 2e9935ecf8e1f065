// The floor of the whole-process benchmarks: a bare Qt Widgets window (a
// QMainWindow with a menu and a QPlainTextEdit holding a text), started and
// measured the same way as palvex (bench/open_to_first_message.py).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.menuBar()->addMenu(QStringLiteral("&Tiedostot"))->addAction(QStringLiteral("&Lopeta"));
    auto* text = new QPlainTextEdit(&window);
    text->setPlainText(QStringLiteral("Rivi yksi.\nRivi kaksi.\n"));
    window.setCentralWidget(text);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
