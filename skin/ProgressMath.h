// Arithmetic of the skinned progress bar, kept apart from the window.
#pragma once

// Part of `extent` pixels that position `pos` fills in the range lo..hi
// (the position is not taken relative to lo). An empty or inverted range
// fills nothing; the result stays within 0..extent.
int ProgressFill(int extent, int pos, int lo, int hi);

// Shimmer offset after one tick: back to just before the start edge once it
// has passed the filled part, else 5 pixels further.
int NextShimmerOffset(int offset, int fill, int shimmerExtent);
