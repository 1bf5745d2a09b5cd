/*
 * Buffers drawing for a screen target: the constructor selects a bitmap the size of the chosen
 * rectangle into a compatible DC, and the destructor copies it back in one BitBlt. A printing
 * target is drawn to directly, through its own borrowed handles.
 */
#include "skin/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* pDC, CRect rect, BOOL bCopyFirst) : m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  if (!m_bMemDC) {
    // A printer takes the drawing directly; its handles stay the target's.
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    return;
  }
  CreateCompatibleDC(pDC);
  // An empty rectangle means the target's clip box, so a paint DC buffers only the part that needs
  // painting.
  if (rect.IsRectNull())
    pDC->GetClipBox(&m_rect);
  else
    m_rect = rect;
  m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
  m_hOldBitmap = SelectObject(m_bitmap.m_hObject);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (bCopyFirst) BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
}

CMemoryDC::~CMemoryDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
  } else {
    // The borrowed handles are cleared so that the CDC destructor does not delete the target's DC.
    m_hDC = m_hAttribDC = nullptr;
  }
}
