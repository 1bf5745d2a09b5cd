#include "views/chart/ChartHotKeys.h"

// Builds a fresh ChartHotKeys on every call, so callers always get the struct's default codes.
ChartHotKeys CurrentChartHotKeys() { return ChartHotKeys(); }
