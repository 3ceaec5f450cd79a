#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "platform/Utf16Text.h"
#include "app/win32/Win32Form3Window.h"
#include "config/ProgramSettings.h"
#include "platform/Platform.h"

// The manifest makes the program aware of the screen's density and selects
// the Common Controls 6 (themed controls).
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    try {
        const Platform& platform = SystemPlatform();
        // The window is the main window: it has the taskbar button, and closing it ends the program.
        Win32Form3Window Form3(instance, {platform, DefaultDatabasePassword(platform)});
        Form3.Show(showCommand);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (Form3.Handle() && IsDialogMessageW(Form3.Handle(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, Utf16FromProgramText(error.what()).c_str(), L"AggiornaComuni", MB_OK | MB_ICONERROR);
        return 1;
    }
}
