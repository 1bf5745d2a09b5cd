// GDI objects and device contexts. Every handle a wrapper creates or is given
// with Attach is deleted by it; FromHandle wrappers never delete theirs.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "mfc/temp_objects.h"
#include "mfc/values.h"

#if defined(ZQ_GDI_COUNT) || defined(_DEBUG)
// Counting is enabled in debug builds or when ZQ_GDI_COUNT is defined; gdi_count.h uses this macro
// to choose between the real CountGdi and a no-op.
#define ZQ_MFC_GDI_COUNT 1
namespace zq::mfc {
// Live GDI objects, device contexts and image lists held by wrappers of this
// layer (GetGuiResources is of no use under Wine).
long GdiLiveCount();
}  // namespace zq::mfc
#endif

// Base wrapper for pens, brushes, fonts, bitmaps and regions; it holds one HGDIOBJ, owned unless
// m_borrowed is set, and cannot be copied, so copying cannot leave two wrappers deleting one
// handle.
class CGdiObject : public zq::mfc::TempObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // Deletes only an owned handle; an object still selected into a DC may not be freed, so select
  // the previous object back before the wrapper dies.
  ~CGdiObject() override;

  // Public so that the DC's Select and the image list can read it; writing it directly bypasses
  // both ownership and counting.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Takes ownership and counts the handle, deleting any owned handle held before; a null handle
  // returns FALSE and changes nothing.
  BOOL Attach(HGDIOBJ object);
  // Lets go of the handle without deleting it; from then on the caller owns it.
  HGDIOBJ Detach();
  // FALSE for an empty or borrowed wrapper; otherwise the wrapper ends up empty even when GDI
  // fails to delete the handle.
  BOOL DeleteObject();
  // Copies the object's description, such as a LOGFONTA or BITMAP, into out and returns the number
  // of bytes stored, or 0 on failure.
  int GetObject(int size, void* out) const { return ::GetObjectA(m_hObject, size, out); }

 protected:
  // Takes ownership of a freshly created handle; FALSE when creation failed.
  BOOL Own(HGDIOBJ object);
  // Gives null for a null handle, so FromHandle on a failed call yields no wrapper; the object
  // comes from MakeTemporary and is marked borrowed, so destroying it leaves the handle alive.
  template <class T>
  static T* Temporary(HGDIOBJ object) {
    if (!object) return nullptr;
    T* t = zq::mfc::MakeTemporary<T>();
    t->m_hObject = object;
    t->m_borrowed = true;
    return t;
  }

 private:
  // Set only by Temporary; DeleteObject, the destructor and the tally all skip borrowed handles.
  bool m_borrowed = false;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor cannot return the result of CreatePen, so check m_hObject afterwards: it stays
  // null when creation fails.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Own(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN h) { return Temporary<CPen>(h); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Own(::CreateSolidBrush(color)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h) { return Temporary<CBrush>(h); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTA* lf) { return Own(::CreateFontIndirectA(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* face) {
    return Own(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // Returns the number of bytes copied into lf, or 0 when the wrapper holds no font.
  int GetLogFont(LOGFONTA* lf) const { return GetObject(sizeof(LOGFONTA), lf); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h) { return Temporary<CFont>(h); }
};

class CDC;

class CBitmap : public CGdiObject {
 public:
  // The bitmap takes dc's format; a memory DC that still holds its default 1x1 bitmap produces a
  // monochrome bitmap.
  BOOL CreateCompatibleBitmap(CDC* dc, int cx, int cy);
  BOOL CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Own(::CreateBitmap(cx, cy, planes, bitsPerPixel, bits));
  }
  // Loads from the module returned by AfxGetResourceHandle, not necessarily the executable.
  BOOL LoadBitmap(UINT id);
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h) { return Temporary<CBitmap>(h); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Own(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* rc) { return Own(::CreateRectRgnIndirect(rc)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Own(::CreateRoundRectRgn(l, t, r, b, w, h)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Own(::CreateEllipticRgn(l, t, r, b)); }
  // Stores the combination of a and b into this region, which must already exist; b may be null
  // for RGN_COPY, which uses only a. Returns the region type, or ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a->m_hObject),
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN h) { return Temporary<CRgn>(h); }
};

// Image list of the common controls; counted with the GDI objects because it
// holds bitmaps of its own.
class CImageList : public zq::mfc::TempObject {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  // Destroys only an owned list; wrappers from FromHandle keep theirs.
  ~CImageList() override { DeleteImageList(); }

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // initial and grow are image counts for the first allocation and for each growth; without
  // ILC_MASK in flags, Add's mask colour has no effect.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  int Add(CBitmap* image, COLORREF mask);
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // style takes ILD_ flags such as ILD_TRANSPARENT; pt is the image's top-left corner in dc's
  // logical units.
  BOOL Draw(CDC* dc, int image, POINT pt, UINT style);
  static CImageList* FromHandle(HIMAGELIST h);

 private:
  bool m_borrowed = false;
};

// Attach, Detach, DeleteDC and FromHandle set m_hAttribDC to the same value as m_hDC, so both
// always refer to the same DC.
class CDC : public zq::mfc::TempObject {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // Deletes the DC only when owned; the window DC subclasses detach theirs first, so it is
  // released or ended instead of deleted.
  ~CDC() override;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Only read by IsPrinting; no member of this class sets it.
  BOOL m_bPrinting = FALSE;

  // Borrowed wrapper: it never deletes dc, and a null dc gives null.
  static CDC* FromHandle(HDC dc);
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting; }
  // Takes ownership and counts the DC, deleting any DC owned before.
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // Each typed SelectObject returns the previously selected object as a borrowed wrapper, or null
  // when the argument is null or selection fails; select that object back before deleting the new
  // one.
  CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(Select(pen))); }
  CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush))); }
  CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(Select(font))); }
  CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap))); }
  // A region is copied into the clip region rather than selected, so the return value is a region
  // type, and a null rgn removes clipping.
  int SelectObject(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
  HGDIOBJ SelectObject(HGDIOBJ object) { return object ? ::SelectObject(m_hDC, object) : nullptr; }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
  int SelectClipRgn(CRgn* rgn) { return SelectObject(rgn); }
  // Returns a level for RestoreDC; passing -1 to RestoreDC restores the most recent save.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Returns the previous origin; after the call, logical point (x, y) maps to the viewport origin.
  CPoint SetWindowOrg(int x, int y) { POINT old{}; ::SetWindowOrgEx(m_hDC, x, y, &old); return old; }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { POINT p{}; ::GetWindowOrgEx(m_hDC, &p); return p; }
  CPoint SetViewportOrg(int x, int y) { POINT old{}; ::SetViewportOrgEx(m_hDC, x, y, &old); return old; }
  int GetClipBox(RECT* rc) const { return ::GetClipBox(m_hDC, rc); }
  int IntersectClipRect(const RECT* rc) { return ::IntersectClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
  int ExcludeClipRect(const RECT* rc) { return ::ExcludeClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }

  // src may be null only for raster operations that take no source, such as PATCOPY.
  BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, int scx, int scy, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, scx, scy, rop);
  }
  BOOL PatBlt(int x, int y, int cx, int cy, DWORD rop) { return ::PatBlt(m_hDC, x, y, cx, cy, rop); }
  // Fills with the colour through an opaque empty text run; the DC keeps the
  // colour as its background colour, as callers of this form expect.
  void FillSolidRect(const RECT* rc, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  // brush must not be null, because its handle is read without a check.
  void FillRect(const RECT* rc, CBrush* brush) { ::FillRect(m_hDC, rc, static_cast<HBRUSH>(brush->m_hObject)); }
  void FrameRect(const RECT* rc, CBrush* brush) { ::FrameRect(m_hDC, rc, static_cast<HBRUSH>(brush->m_hObject)); }
  void Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight);
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
  // corner holds the width and height of the ellipse that rounds the corners.
  BOOL RoundRect(const RECT* rc, POINT corner) {
    return ::RoundRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(const RECT* rc) { return ::Ellipse(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
  // Returns the previous current position; LineTo draws from the current position and then moves
  // it to the end point.
  CPoint MoveTo(int x, int y) { POINT old{}; ::MoveToEx(m_hDC, x, y, &old); return old; }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  // Polygon closes the shape and fills it with the selected brush; Polyline draws with the pen
  // only.
  BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
  // Returns CLR_INVALID when the point lies outside the clip region.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }

  // A count of -1 means the text is null-terminated; the DT_CALCRECT format measures the text into
  // rc without drawing it.
  int DrawText(const char* text, int count, RECT* rc, UINT format) {
    return ::DrawTextA(m_hDC, text, count, rc, format);
  }
  int DrawText(const CString& text, RECT* rc, UINT format) { return DrawText(text, text.GetLength(), rc, format); }
  BOOL TextOut(int x, int y, const char* text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx) {
    return ::ExtTextOutA(m_hDC, x, y, options, rc, text, count, dx);
  }
  // Size of the text in logical units, using the selected font; it stays zero when the call fails.
  CSize GetTextExtent(const char* text, int count) const {
    SIZE s{};
    ::GetTextExtentPoint32A(m_hDC, text, count, &s);
    return s;
  }
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(TEXTMETRICA* tm) const { return ::GetTextMetricsA(m_hDC, tm); }

 protected:
  // Returns the previously selected handle, or null without calling GDI when object is null.
  HGDIOBJ Select(CGdiObject* object) { return object ? ::SelectObject(m_hDC, object->m_hObject) : nullptr; }

 private:
  bool m_borrowed = false;

 public:
  // Mapping mode (the chart draws in MM_TEXT, one unit per pixel).
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
};

class CWnd;

// BeginPaint/EndPaint around the wrapper's life.
class CPaintDC : public CDC {
 public:
  // Valid only while handling WM_PAINT; EndPaint in the destructor validates the update region.
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint; rcPaint holds the rectangle that needs redrawing.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept because the destructor passes it to EndPaint.
  HWND m_hWnd;
};

// GetDC/ReleaseDC of the client area.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  // Kept because the destructor passes it to ReleaseDC.
  HWND m_hWnd;
};

// GetWindowDC/ReleaseDC of the whole window.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
