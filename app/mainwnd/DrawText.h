#pragma once
// Small GDI helpers the main window and the settings pages draw their texts with.
#include <windows.h>

#include <string>

// Draws `text` in `font` and `color` into rc with the DrawText format; the DC's font and
// colour are put back afterwards.
void DrawTextIn(HDC dc, const std::string& text, RECT rc, UINT format, HFONT font, COLORREF color);
// Width of `text` in `font`.
int TextWidth(HDC dc, const std::string& text, HFONT font);
