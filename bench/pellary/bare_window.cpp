// The reference for Pellary's start-up: a bare Qt main window with a menu bar,
// shown as soon as the program runs.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BareWindow"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
