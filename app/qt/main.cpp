#include <QApplication>

#include "app/qt/QtForm3Window.h"
#include "config/ProgramSettings.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"

int main(int argc, char* argv[]) {
    EndProgramOnTerminationSignals();
    QApplication application(argc, argv);
    const Platform& platform = SystemPlatform();
    // The window is the main window: it has the taskbar button, and closing it ends the program.
    QtForm3Window Form3({platform, DefaultDatabasePassword(platform)});
    Form3.show();
    return application.exec();
}
