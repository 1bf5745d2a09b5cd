// Rectangle arithmetic of the skin: centring and the nine-grid pieces.
#pragma once
#include <windows.h>

// A cx x cy rectangle centred in `outer`; a negative vertical offset is
// clamped to 0, a negative horizontal one kept.
void CenterRectIn(const RECT* outer, int cx, int cy, RECT* out);

struct NineGridPiece {
  RECT dst;
  RECT src;
};

// The pieces of an image of w x h with margins L, T, R, B drawn into
// (x, y, cx, cy), in drawing order; pieces with an empty source or
// destination are left out. Returns how many were written (at most 9).
int ComputeNineGrid(int x, int y, int cx, int cy, int left, int top, int right, int bottom, int w, int h,
                    NineGridPiece out[9]);
