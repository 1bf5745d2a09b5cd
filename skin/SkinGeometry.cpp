/*
 * Pure rectangle maths: centring a size inside a rectangle and splitting a nine-grid drawing into
 * source/destination piece pairs.
 */
#include "skin/SkinGeometry.h"

void CenterRectIn(const RECT* outer, int cx, int cy, RECT* out) {
  // The +1 rounds an odd leftover toward the right: outer width 10 and cx 5 give dx 3.
  const int dx = (outer->right - outer->left - cx + 1) / 2;
  int dy = (outer->bottom - outer->top - cy + 1) / 2;
  // A rectangle taller than outer is pinned to its top, not raised above it.
  if (dy < 0) dy = 0;
  out->left = outer->left + dx;
  out->top = outer->top + dy;
  out->right = out->left + cx;
  out->bottom = out->top + cy;
}

int ComputeNineGrid(int x, int y, int cx, int cy, int L, int T, int R, int B, int w, int h, NineGridPiece out[9]) {
  const NineGridPiece all[9] = {
      {{x, y, x + L, y + T}, {0, 0, L, T}},                                          // top-left
      {{x, y + T, x + L, y + cy - B}, {0, T, L, h - B}},                             // left
      {{x + L, y, x + cx - R, y + T}, {L, 0, w - R, T}},                             // top
      {{x + cx - R, y, x + cx, y + T}, {w - R, 0, w, T}},                            // top-right
      {{x + cx - R, y + T, x + cx, y + cy - B}, {w - R, T, w, h - B}},               // right
      {{x + L, y + cy - B, x + cx - R, y + cy}, {L, h - B, w - R, h}},               // bottom
      {{x + cx - R, y + cy - B, x + cx, y + cy}, {w - R, h - B, w, h}},              // bottom-right
      {{x, y + cy - B, x + L, y + cy}, {0, h - B, L, h}},                            // bottom-left
      {{x + L, y + T, x + cx - R, y + cy - B}, {L, T, w - R, h - B}},                // centre
  };
  const auto empty = [](const RECT& r) { return r.right - r.left <= 0 || r.bottom - r.top <= 0; };
  int n = 0;
  for (const NineGridPiece& p : all)
    if (!empty(p.dst) && !empty(p.src)) out[n++] = p;
  return n;
}
