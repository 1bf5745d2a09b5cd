/*
 * Arithmetic of the progress bar: the filled pixels, kept within the bar, and a shimmer offset
 * that moves 5 pixels per tick.
 */
#include "skin/ProgressMath.h"

int ProgressFill(int extent, int pos, int lo, int hi) {
  const long long span = static_cast<long long>(hi) - lo;
  if (span <= 0 || extent <= 0) return 0;
  // For example, extent 200, pos 50 and range 0..100 give 200*50/100 = 100 pixels; the 64-bit
  // product cannot overflow.
  long long fill = static_cast<long long>(extent) * pos / span;
  if (fill < 0) fill = 0;
  if (fill > extent) fill = extent;
  return static_cast<int>(fill);
}

int NextShimmerOffset(int offset, int fill, int shimmerExtent) {
  return fill < offset ? -shimmerExtent : offset + 5;
}
