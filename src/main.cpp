#include "app/ui/Mainform.h"
#include "packet/ProgramState.h"
#include "platform/ui/QtDesktop.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Palvex"));

    palvex::ProgramState state;
    state.BaseDir = QDir::currentPath();
    state.ProgramDir = QApplication::applicationDirPath();

    palvex::QtDesktop desktop;
    palvex::Mainform window(state, desktop);
    if (!window.startUp())
        return 0;
    window.show();
    return app.exec();
}
