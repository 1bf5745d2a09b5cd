// Double buffer: draw into it in the target's coordinates; the destructor
// copies the buffered rectangle back to the target in one BitBlt.
#pragma once
#include "mfc/mfc.h"

class CMemoryDC : public CDC {
 public:
  CMemoryDC(CDC* pDC, CRect rect = CRect(0, 0, 0, 0), BOOL bCopyFirst = FALSE);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
};
