/*
 * Implements the ownership rules of the GDI wrappers: a handle passed to Own, Attach or Create is
 * deleted by its wrapper, while FromHandle wrappers are marked borrowed and neither delete nor
 * count theirs. When ZQ_MFC_GDI_COUNT is defined, each owned handle adds one to an atomic tally
 * and each successful delete or Detach subtracts one, so GdiLiveCount exposes leaks; otherwise
 * CountGdi compiles to nothing. The window DC classes tie their acquire and release calls to the
 * wrapper's lifetime.
 */
#include "mfc/gdi.h"

#include <atomic>

#include "mfc/gdi_count.h"
#include "mfc/wnd.h"

namespace zq::mfc {
#ifdef ZQ_MFC_GDI_COUNT
namespace {
// Atomic, so increments and decrements from different threads are not lost.
std::atomic<long> g_liveGdi{0};
}
void CountGdi(int delta) { g_liveGdi += delta; }
long GdiLiveCount() { return g_liveGdi; }
#endif
}  // namespace zq::mfc

using zq::mfc::CountGdi;

CGdiObject::~CGdiObject() {
  if (!m_borrowed) DeleteObject();
}

BOOL CGdiObject::Own(HGDIOBJ object) {
  if (!object) return FALSE;
  return Attach(object);
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  // Frees any owned handle held before; a borrowed one is left alone, because DeleteObject returns
  // FALSE for it.
  DeleteObject();
  m_hObject = object;
  m_borrowed = false;
  CountGdi(1);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  // Borrowed handles were never counted, so only an owned one lowers the tally; the handle is
  // returned undeleted and becomes the caller's.
  if (h && !m_borrowed) CountGdi(-1);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject || m_borrowed) return FALSE;
  const HGDIOBJ h = m_hObject;
  // Cleared before the call, so the wrapper lets go of the handle even when deletion fails.
  m_hObject = nullptr;
  const BOOL ok = ::DeleteObject(h);
  // Counted as freed only once it is gone. Windows refuses to delete a bitmap still
  // selected into a DC (Wine defers it until then, and the handle stays valid): a leak.
  if (ok && ::GetObjectType(h) == 0) CountGdi(-1);
  return ok;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int cx, int cy) {
  return Own(::CreateCompatibleBitmap(dc->m_hDC, cx, cy));
}

BOOL CBitmap::LoadBitmap(UINT id) {
  return Own(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Any owned list is destroyed first; on failure the wrapper is left empty.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  if (!m_hImageList) return FALSE;
  m_borrowed = false;
  CountGdi(1);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList || m_borrowed) return FALSE;
  const BOOL ok = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  if (ok) CountGdi(-1);
  return ok;
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
  // Pixels of the bitmap equal to mask become transparent; returns the new image's index, or -1 on
  // failure.
  return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(image->m_hObject), mask);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) {
  return ImageList_Draw(m_hImageList, image, dc->m_hDC, pt.x, pt.y, style);
}

CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  CImageList* list = zq::mfc::MakeTemporary<CImageList>();
  list->m_hImageList = h;
  list->m_borrowed = true;
  return list;
}

CDC::~CDC() {
  if (!m_borrowed) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  CDC* wrapper = zq::mfc::MakeTemporary<CDC>();
  // Both members get the same DC, so drawing and attribute queries go to one device.
  wrapper->m_hDC = wrapper->m_hAttribDC = dc;
  wrapper->m_borrowed = true;
  return wrapper;
}

BOOL CDC::Attach(HDC dc) {
  if (!dc) return FALSE;
  DeleteDC();
  m_hDC = m_hAttribDC = dc;
  m_borrowed = false;
  CountGdi(1);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h && !m_borrowed) CountGdi(-1);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

// A null source makes ::CreateCompatibleDC return a memory DC compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC || m_borrowed) return FALSE;
  const HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  const BOOL ok = ::DeleteDC(h);
  if (ok) CountGdi(-1);  // a DC that could not be deleted is still live
  return ok;
}

void CDC::FillSolidRect(const RECT* rc, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Width and height become right and bottom: (2, 3, 10, 4) fills {2, 3, 12, 7}.
  const RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, color);
}

void CDC::Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight) {
  // For {0,0,10,5} the top and left edges fill {0,0,9,1} and {0,0,1,4}; the right and bottom edges
  // pass a size of -1 from the far edge, giving {10,0,9,5} and {0,5,10,4}.
  const int x = rc->left, y = rc->top, cx = rc->right - rc->left, cy = rc->bottom - rc->top;
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

// The window DCs below are counted like created ones so that a forgotten
// release shows up in the same tally.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) {
  // BeginPaint's DC is counted through Attach; the destructor detaches it before EndPaint, so ~CDC
  // never calls DeleteDC on a paint DC.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  if (m_hDC) {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}

// A null window makes GetDC return a DC for the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
  // Detach uncounts the DC and hands it to ReleaseDC; ~CDC then finds m_hDC null and deletes
  // nothing.
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

// GetWindowDC covers the non-client area as well; a null window gives the screen's DC.
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
