#include "PriceColor.h"

namespace {
// Chooses among three colours by the sign of value minus reference, with a dead band of 0.001 on
// either side.
ColorRef Pick(double value, double reference, ColorRef up, ColorRef down, ColorRef flat) {
  const double diff = value - reference;
  // Both comparisons are strict, so a difference of exactly ±0.001 stays flat.
  if (diff > 0.001) return up;
  if (diff < -0.001) return down;
  return flat;
}
}  // namespace

ColorRef ChangeColor(double value, double reference) {
  return Pick(value, reference, 0x00AB00, 0x0000FF, 0xFFFFFF);
}

ColorRef ChangeColorDark(double value, double reference) {
  return Pick(value, reference, 0x00A90C, 0x0000FF, 0x000000);
}
