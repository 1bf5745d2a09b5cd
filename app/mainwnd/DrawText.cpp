/*
 * GDI text helpers that select a font just for one call and then put the DC's previous state back.
 */
#include "DrawText.h"

void DrawTextIn(HDC dc, const std::string& text, RECT rc, UINT format, HFONT font, COLORREF color) {
  // A null font leaves the DC's current font in use, and then nothing is restored.
  HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
  const COLORREF oldColor = ::SetTextColor(dc, color);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
  if (oldFont) ::SelectObject(dc, oldFont);
}

// Returns 0 when GetTextExtentPoint32A fails, since size starts zeroed.
int TextWidth(HDC dc, const std::string& text, HFONT font) {
  HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size = {};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (oldFont) ::SelectObject(dc, oldFont);
  return size.cx;
}
