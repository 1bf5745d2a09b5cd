/*
 * Turns whether the preferred face is installed and the work-area height into one face name and a
 * spec for each font slot. All specs come from one table whose rows must follow ThemeFontIndex
 * order.
 */
#include "skin/ThemeFonts.h"

const char kThemePreferredFace[] = "微软雅黑";
const char kThemeFallbackFace[] = "宋体";

bool HasFaceAfterStart(const std::vector<CString>& names, const char* face) {
  for (const CString& name : names)
    if (name.Find(face) > 0) return true;
  return false;
}

ThemeFontPlan PlanThemeFonts(bool preferredFaceInstalled, int workAreaHeight) {
  struct Row {
    int smallArea, largeArea, fallback;  // fallback 0: not made
    int weight;
    bool underline;
  };
  static const Row rows[THEME_FONT_COUNT] = {
      {17, 17, 13, 300, false},  // small
      {18, 19, 14, 300, false},  // normal
      {17, 19, 0, 300, false},   // text
      {17, 19, 17, 300, true},   // link
      {19, 23, 18, 500, false},  // medium
      {38, 40, 35, 500, false},  // large
      {28, 30, 28, 500, false},  // title
      {28, 30, 25, 1500, false}, // heavy
      {17, 19, 19, 700, false},  // bold
      {78, 80, 0, 700, false},   // huge
      {33, 35, 0, 700, false},   // large bold
  };
  ThemeFontPlan plan;
  plan.face = preferredFaceInstalled ? kThemePreferredFace : kThemeFallbackFace;
  // Heights over 900 pick the large column. A height of 1040 gives the normal slot 19, and exactly
  // 900 gives 18.
  const bool large = workAreaHeight > 900;
  for (int i = 0; i < THEME_FONT_COUNT; ++i) {
    const Row& r = rows[i];
    ThemeFontSpec& f = plan.fonts[i];
    // Without the preferred face the fallback column is used whatever the height, and a 0 there
    // leaves the font uncreated: normal gets 14, text gets nothing.
    f.height = preferredFaceInstalled ? (large ? r.largeArea : r.smallArea) : r.fallback;
    f.create = f.height > 0;
    f.weight = r.weight;
    f.underline = r.underline;
  }
  return plan;
}
