#pragma once

// How the window "Aggiornamento Comuni" looks, in pixels at 96 dots per inch;
// both front ends draw it from here and scale it to the screen's density.
namespace Form3Layout {

inline constexpr const char* kCaption = "Aggiornamento Comuni";
inline constexpr int kClientWidth = 418;
inline constexpr int kClientHeight = 92;
inline constexpr int kLeft = 0;
inline constexpr int kTop = 0;
inline constexpr const char* kFontName = "Tahoma";
inline constexpr int kFontPoints = 8;
inline constexpr int kFontHeight = -11;  // pixels at 96 dpi; negative: the character height
inline constexpr int kDesignDpi = 96;

// A visible control: position within the client area, size, caption, and its
// place in the tab order (-1: takes no keyboard focus).
struct ControlLayout {
    int left;
    int top;
    int width;
    int height;
    const char* caption;
    int tabOrder;
};

inline constexpr ControlLayout kLabel1{8, 8, 121, 13, "Database Configurazione", -1};
inline constexpr ControlLayout kEdit1{8, 24, 369, 21, "", 1};
inline constexpr ControlLayout kSpeedButton1{379, 24, 22, 21, "...", -1};
inline constexpr ControlLayout kButton1{8, 46, 66, 25, "Aggiorna", 0};
inline constexpr ControlLayout kProgressBar1{80, 51, 321, 17, "", 2};

// OpenDialog1's one filter entry: description, then patterns.
inline constexpr const char* kOpenDialogFilter = "Tutti i Database|*.gdb;*.fdb";

// Timer1's interval, in milliseconds.
inline constexpr int kTimer1Interval = 500;

}  // namespace Form3Layout
