#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Owns one GDI font and deletes it when it goes. The windows that draw with it
// must be gone (or given another font) before it is.
class GdiFont {
public:
    // `height` in pixels, negative for the character height (as LOGFONT's
    // lfHeight); the system's default character set. Raises std::runtime_error
    // when the system can't make the font.
    GdiFont(const wchar_t* face, int height);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};
