#include <QApplication>

#include "app/QtUserInterface.h"
#include "app/TForm3.h"
#include "config/ProgramSettings.h"
#include "platform/Platform.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const Platform& platform = SystemPlatform();
    QtMessageBoxes messages;
    QtFileDialog openDialog;
    // The window is the main window: it has the taskbar button, and closing it ends the program.
    TForm3 Form3({platform, messages, openDialog, DefaultDatabasePassword(platform)});
    Form3.show();
    return application.exec();
}
