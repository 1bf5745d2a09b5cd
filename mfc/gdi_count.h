// Bookkeeping of live handles owned by wrappers (no-op unless counting).
#pragma once
#include "mfc/gdi.h"

namespace zq::mfc {
#ifdef ZQ_MFC_GDI_COUNT
void CountGdi(int delta);
#else
inline void CountGdi(int) {}
#endif
}  // namespace zq::mfc
