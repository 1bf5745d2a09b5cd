// The UI theme: the programs' fonts, pens, rise and fall colours and the two
// colour styles. One global object, g_theme, built at static initialisation.
#pragma once
#include <map>
#include <vector>

#include "mfc/mfc.h"

// Named slots of the style palette; the rest of the palette holds shades
// between the dialog background and the accent colour.
enum ThemePaletteSlot {
  PAL_DIALOG_BACK,
  PAL_TITLE_BACK,
  PAL_TITLE_TEXT,
  PAL_PANEL_BACK,
  PAL_PANEL_BORDER,
  PAL_TEXT,
  PAL_TEXT_MUTED,
  PAL_ACCENT,
  PAL_LIST_BACK,
  PAL_LIST_TEXT,
  PAL_NAMED_COUNT,
  PAL_COUNT = 102
};

class UiTheme {
 public:
  UiTheme();
  ~UiTheme();
  UiTheme(const UiTheme&) = delete;
  UiTheme& operator=(const UiTheme&) = delete;

  // Stores the style; styles 1 and 2 fill the palette.
  void SetStyle(int nStyle);

  CFont m_fontSmall, m_fontNormal, m_fontText, m_fontLink, m_fontMedium, m_fontLarge, m_fontTitle, m_fontHeavy,
      m_fontBold, m_fontHuge, m_fontLargeBold;
  COLORREF m_clrWhite = 0xFFFFFF;
  COLORREF m_clrBlack = 0x000000;
  COLORREF m_clrUp = 0x00FF00;
  COLORREF m_clrDown = 0x0000FF;
  CPen m_penFrame, m_penUp, m_penDown, m_penOrange, m_penBlue;
  std::map<int, CString> m_mapStyleNames;
  int m_nStyle = 1;
  COLORREF m_clrPalette[PAL_COUNT] = {};
};

// Full names of the installed font families, filled by the theme's
// constructor. A function-local object, so that it exists before g_theme
// whatever the order of static initialisation.
std::vector<CString>& InstalledFontNames();

// Font-family enumeration callback: appends the family's full name.
int CALLBACK EnumFontProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM param);

extern UiTheme g_theme;
