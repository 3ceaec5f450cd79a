/*
 * Subclasses a button so that a mouse click works without moving the keyboard focus. Mouse capture
 * is the only record that a press is under way: button down takes it, moves and button up act only
 * while the button holds it, and losing it ends the pressed look.
 */
#include "app/win32/NoFocusButton.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

constexpr UINT_PTR kSubclassId = 1;

bool Over(HWND button, LPARAM point) {
    RECT area;
    GetClientRect(button, &area);
    // The coordinates are signed: with capture held, a point 5 pixels left of the button has x =
    // -5, which LOWORD would read as 65531.
    return PtInRect(&area, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
}

// The button class's own mouse handling would call SetFocus on the button, so
// the press is tracked here instead: capture, pressed look, click on release.
LRESULT CALLBACK NoFocusButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(button);
        SendMessageW(button, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button) SendMessageW(button, BM_SETSTATE, Over(button, lParam), 0);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == button) {
            // ReleaseCapture sends WM_CAPTURECHANGED, which lifts the button before the parent
            // hears of the click.
            const bool clicked = Over(button, lParam);
            ReleaseCapture();
            if (clicked) {
                SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, NoFocusButtonProc, kSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void MakeNoFocusButton(HWND button) { SetWindowSubclass(button, NoFocusButtonProc, kSubclassId, 0); }
