// The theme's choice of font faces and sizes, from the installed families
// and the work-area height.
#pragma once
#include <vector>

#include "mfc/values.h"

enum ThemeFontIndex {
  THEME_FONT_SMALL,
  THEME_FONT_NORMAL,
  THEME_FONT_TEXT,
  THEME_FONT_LINK,
  THEME_FONT_MEDIUM,
  THEME_FONT_LARGE,
  THEME_FONT_TITLE,
  THEME_FONT_HEAVY,
  THEME_FONT_BOLD,
  THEME_FONT_HUGE,
  THEME_FONT_LARGE_BOLD,
  THEME_FONT_COUNT
};

struct ThemeFontSpec {
  bool create = false;  // FALSE: the font stays without a handle
  int height = 0;       // cell height in pixels
  int weight = 0;
  bool underline = false;
};

struct ThemeFontPlan {
  const char* face = nullptr;
  ThemeFontSpec fonts[THEME_FONT_COUNT];
};

// TRUE when a name holds `face` after its first byte (a name that begins
// with the face does not count).
bool HasFaceAfterStart(const std::vector<CString>& names, const char* face);

// The fonts to make: the preferred face sized by the work area, or the
// fallback face when the preferred one is missing.
ThemeFontPlan PlanThemeFonts(bool preferredFaceInstalled, int workAreaHeight);

extern const char kThemePreferredFace[];
extern const char kThemeFallbackFace[];
