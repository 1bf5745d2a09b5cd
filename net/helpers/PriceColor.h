#pragma once
// Colour of a price against its reference (COLORREF values, 0x00BBGGRR).
#include <cstdint>

using ColorRef = std::uint32_t;

// Rise green, fall red, within ±0.001 white.
ColorRef ChangeColor(double value, double reference);
// The same on light backgrounds: rise green, fall red, within ±0.001 black.
ColorRef ChangeColorDark(double value, double reference);
