// The reference: the least a Qt Widgets program does to show one phone-sized window.
#include "StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupProbe probe;
    QWidget window;
    window.resize(320, 568);
    probe.watch(&window);
    window.show();
    return app.exec();
}
