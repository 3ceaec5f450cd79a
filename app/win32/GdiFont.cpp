/*
 * Creates a GDI font and deletes it with the object.
 */
#include "app/win32/GdiFont.h"

#include <stdexcept>

GdiFont::GdiFont(const wchar_t* face, int height)
    : font_(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {
    // A throw here skips the destructor, so DeleteObject never gets a null handle.
    if (!font_) throw std::runtime_error("CreateFontW failed");
}

GdiFont::~GdiFont() { DeleteObject(font_); }
