/*
 * Builds the program's single theme object. Its constructor lists the installed font families,
 * plans and creates the theme fonts, creates the pens and applies style 1. SetStyle later refills
 * the palette when the style changes. EnumFontProc must fill InstalledFontNames before
 * HasFaceAfterStart reads it, so the enumeration runs first.
 */
#include "skin/UiTheme.h"

#include "skin/ThemeFonts.h"

#include <cstring>

namespace {

struct StyleColours {
  COLORREF named[PAL_NAMED_COUNT];
};

// Style 1 "经典风格": warm beige dialogs with a deep blue title; style 2
// "清新风格": white dialogs with a teal accent.
const StyleColours kStyles[2] = {
    {{0xF9F1EA, 0x7A4A1F, 0xFFFFFF, 0xFFFBF7, 0xD9C3A9, 0x333333, 0x8A8A8A, 0xD2862A, 0xFFFFFF, 0x333333}},
    {{0xFAFAF7, 0x8A9A1E, 0xFFFFFF, 0xFFFFFF, 0xD8DCC8, 0x3C3C3C, 0x909090, 0x9AAF16, 0xFFFFFF, 0x3C3C3C}},
};

// Mixes each of the three colour bytes linearly, so num 0 gives a and num equal to den gives b;
// for example, a channel going from 0x20 to 0x80 at 1/2 gives 0x50.
COLORREF Blend(COLORREF a, COLORREF b, int num, int den) {
  const auto mix = [&](int shift) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<COLORREF>(ca + (cb - ca) * num / den) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

void CreateThemeFont(CFont& font, const char* face, const ThemeFontSpec& spec) {
  // A slot whose plan entry is not marked for creation keeps no font handle.
  if (!spec.create) return;
  font.CreateFont(spec.height, 0, 0, 0, spec.weight, FALSE, spec.underline ? TRUE : FALSE, FALSE, ANSI_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face);
}

}  // namespace

std::vector<CString>& InstalledFontNames() {
  static std::vector<CString> names;
  return names;
}

int CALLBACK EnumFontProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM) {
  const auto* full = reinterpret_cast<const ENUMLOGFONTA*>(font);
  const auto* name = reinterpret_cast<const char*>(full->elfFullName);
  // The field need not be terminated: never read past it.
  InstalledFontNames().push_back(CString(name, static_cast<int>(strnlen(name, sizeof full->elfFullName))));
  // Returning nonzero keeps the family enumeration going.
  return 1;
}

UiTheme g_theme;

UiTheme::UiTheme() {
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesA(screen, nullptr, EnumFontProc, 0);
  ::ReleaseDC(nullptr, screen);

  const bool preferred = HasFaceAfterStart(InstalledFontNames(), kThemePreferredFace);
  const ThemeFontPlan plan = PlanThemeFonts(preferred, work.bottom - work.top);
  CFont* fonts[THEME_FONT_COUNT] = {&m_fontSmall, &m_fontNormal, &m_fontText, &m_fontLink,
                                    &m_fontMedium, &m_fontLarge, &m_fontTitle, &m_fontHeavy,
                                    &m_fontBold,  &m_fontHuge,   &m_fontLargeBold};
  for (int i = 0; i < THEME_FONT_COUNT; ++i) CreateThemeFont(*fonts[i], plan.face, plan.fonts[i]);

  m_penFrame.CreatePen(PS_SOLID, 1, 0x242498);
  m_mapStyleNames = {{1, "经典风格"}, {2, "清新风格"}};
  m_nStyle = 1;
  SetStyle(1);
  m_penUp.CreatePen(PS_SOLID, 1, 0x00FF00);
  m_penDown.CreatePen(PS_SOLID, 1, 0x0000FF);
  m_penOrange.CreatePen(PS_SOLID, 1, 0xFFAA00);
  m_penBlue.CreatePen(PS_SOLID, 1, 0x2A96DE);
}

UiTheme::~UiTheme() = default;

void UiTheme::SetStyle(int nStyle) {
  m_nStyle = nStyle;
  // Any other style number is stored but leaves the palette as it was.
  if (nStyle == 1 || nStyle == 2) {
    const StyleColours& s = kStyles[nStyle - 1];
    for (int i = 0; i < PAL_NAMED_COUNT; ++i) m_clrPalette[i] = s.named[i];
    // There are 92 shades (102 - 10): shade i lies i/91 of the way from the dialog background to
    // the accent, so shade 0 is the background and shade 91 is the accent.
    const int shades = PAL_COUNT - PAL_NAMED_COUNT;
    for (int i = 0; i < shades; ++i)
      m_clrPalette[PAL_NAMED_COUNT + i] = Blend(s.named[PAL_DIALOG_BACK], s.named[PAL_ACCENT], i, shades - 1);
  }
  m_clrDown = 0x0000FF;
  m_clrUp = 0x00FF00;
}
