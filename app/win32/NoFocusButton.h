#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Makes a push button that a click doesn't give the keyboard focus, like a
// toolbar's: the focus stays where the user was typing. The button still
// shows itself pressed while the mouse holds it and sends BN_CLICKED to its
// parent when released over it. Give it no WS_TABSTOP, so Tab skips it too.
void MakeNoFocusButton(HWND button);
