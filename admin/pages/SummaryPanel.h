// The summary panel the super-account and user-account sub-pages draw in
// their top left corner: total assets, market value, net value, guarantee
// ratio, available cash and credit line.
#pragma once
#include "mfc/mfc.h"

// `cy`: the page height, over which the panel's right edge line runs.
void DrawFinanceSummary(CDC* pDC, int cy);
