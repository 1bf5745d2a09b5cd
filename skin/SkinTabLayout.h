// Layout of the skinned tab strip: tabs left to right from (0, 0), each
// followed by its gap.
#pragma once
#include <windows.h>

#include <vector>

#include "mfc/values.h"

struct SkinTabItem {
  int nIndex = 0;
  DWORD dwFlags = 0;
  int cx = 0, cy = 0;
  int nGap = 1;
  CString strText;
};

// The rectangle of the tab at `position`; FALSE out of range.
bool SkinTabRect(const std::vector<SkinTabItem*>& items, int position, RECT* out);
// Position of the first tab holding the point, or -1.
int SkinTabHitTest(const std::vector<SkinTabItem*>& items, int x, int y);
