// ISkinControl: what every skinned control (and the skinned dialog and menu)
// shares: the parent's memory DC as its background, a back image, a font
// and colour slots.
#pragma once
#include <windows.h>

#include "mfc/mfc.h"
#include "skin/SkinImage.h"

class ISkinControl {
 public:
  ISkinControl();
  virtual ~ISkinControl();

  void SetParentDC(HDC dc);
  // Copies the control's rectangle of the parent's memory DC to (0, 0) of `dc`.
  void DrawParentBackground(HWND hwnd, HDC dc);
  static void CenterRect(const RECT* outer, int cx, int cy, RECT* out);
  BOOL SetBackImage(CWnd* owner, const char* name);
  void ReleaseBackImage();
  static void TrackMouseLeave(HWND hwnd);
  HFONT GetFont() const { return m_hFont; }
  void SetFont(HFONT font) { m_hFont = font; }
  void SetBorderColor(COLORREF color) { m_clrBorder = color; }

  HDC m_hParentDC = nullptr;
  BOOL m_bTransparent = FALSE;
  SkinImage* m_pBackImage = nullptr;
  HFONT m_hFont;
  COLORREF m_clrHint = 0x808080;
  COLORREF m_clrText = 0x000000;
  COLORREF m_clrSelText = 0xFFFFFF;
  COLORREF m_clrDisabledText = 0x808080;
  COLORREF m_clrReadOnlyText = 0x808080;
  COLORREF m_clrBack = 0xFFFFFF;
  COLORREF m_clrBorder = 0x000000;
};

// Both bases of a skinned control name SetFont and GetFont: the window's
// font keeps the usual calls, the skin font is set with SetFont(HFONT) and
// read with ISkinControl::GetFont().
#define ZQ_SKIN_FONT_NAMES       \
 public:                         \
  using CWnd::SetFont;           \
  using ISkinControl::SetFont;   \
  using CWnd::GetFont;

// Gives a cached image back and clears the pointer.
void ReleaseSkinImage(SkinImage*& image);
// Replaces `slot` with the named image (giving the old one back) and copies
// the margins into it when given; FALSE when a name was given and did not load.
BOOL ReplaceSkinImage(SkinImage*& slot, const char* name, const RECT* nineGrid = nullptr);
