/*
 * Wraps a GDI+ bitmap decoded from a file or from a copy of a resource held in a stream. Plain and
 * stretched drawing goes through GDI+ with a tile-flip wrap mode. Nine-grid drawing copies the
 * pixels into a DIB and blends each piece with GDI. Adopt and Destroy keep a process-wide count of
 * live bitmaps.
 */
#include "skin/SkinImage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "skin/SkinGeometry.h"

namespace {
// Incremented in Adopt and decremented in Destroy for each bitmap held.
std::atomic<long> g_liveImages{0};

BOOL DrawWithGdiplus(CDC* pDC, Gdiplus::Bitmap* image, float x, float y, float cx, float cy, int srcX, int srcY,
                     int srcCx, int srcCy) {
  if (!pDC || !pDC->m_hDC || !image) return FALSE;
  Gdiplus::Graphics graphics(pDC->m_hDC);
  // Stretching samples only inside the source rectangle, so that a part of a
  // picture does not bleed its neighbours' colours into its border.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  // DrawImage's status is not checked: TRUE is returned once the call is made.
  graphics.DrawImage(image, Gdiplus::RectF(x, y, cx, cy), static_cast<Gdiplus::REAL>(srcX),
                     static_cast<Gdiplus::REAL>(srcY), static_cast<Gdiplus::REAL>(srcCx),
                     static_cast<Gdiplus::REAL>(srcCy), Gdiplus::UnitPixel, &attributes);
  return TRUE;
}
}  // namespace

SkinImage::SkinImage() = default;

SkinImage::~SkinImage() { Destroy(); }

long SkinImage::LiveCount() { return g_liveImages; }

// Counts a bitmap whose decoding failed as null too, so the size getters then return 0.
BOOL SkinImage::IsNull() const { return !m_pImage || m_pImage->GetLastStatus() != Gdiplus::Ok; }

int SkinImage::GetWidth() const { return IsNull() ? 0 : static_cast<int>(m_pImage->GetWidth()); }

int SkinImage::GetHeight() const { return IsNull() ? 0 : static_cast<int>(m_pImage->GetHeight()); }

// The bitmap is deleted before its stream is released, since it reads the stream as long as it
// lives. Always returns TRUE.
BOOL SkinImage::Destroy() {
  if (m_pImage) {
    delete m_pImage;
    m_pImage = nullptr;
    --g_liveImages;
  }
  if (m_pStream) {
    m_pStream->Release();
    m_pStream = nullptr;
  }
  return TRUE;
}

BOOL SkinImage::Adopt(Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return FALSE;
  m_pImage = bitmap;
  // Counted before the status check so that Destroy's decrement on failure balances it.
  ++g_liveImages;
  if (IsNull()) {
    Destroy();
    return FALSE;
  }
  return TRUE;
}

BOOL SkinImage::LoadFromFile(const char* path) {
  // Any earlier picture is dropped first, so a failed load leaves the image empty.
  Destroy();
  if (!path) return FALSE;
  // A length of -1 makes the count include the terminating NUL, which the second call then writes.
  const int n = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (n <= 0) return FALSE;
  std::vector<wchar_t> wide(n);
  ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
  // Destroy does not clear m_strFile, so it keeps the path even when decoding fails.
  m_strFile = path;
  return Adopt(new Gdiplus::Bitmap(wide.data(), FALSE));
}

BOOL SkinImage::LoadFromResource(const char* name, const char* type) {
  Destroy();
  HINSTANCE module = AfxGetInstanceHandle();
  HRSRC found = ::FindResourceA(module, name, type);
  if (!found) return FALSE;
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return FALSE;
  // The resource bytes are copied into movable global memory, because CreateStreamOnHGlobal works
  // on an HGLOBAL.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return FALSE;
  void* target = ::GlobalLock(memory);
  memcpy(target, bytes, size);
  ::GlobalUnlock(memory);
  IStream* stream = nullptr;
  // TRUE hands the memory to the stream, which frees it on its last release. If no stream is made,
  // the memory is freed here.
  if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream)) || !stream) {
    ::GlobalFree(memory);
    return FALSE;
  }
  m_pStream = stream;
  return Adopt(new Gdiplus::Bitmap(stream, FALSE));
}

BOOL SkinImage::Draw(CDC* pDC, int x, int y) {
  if (IsNull()) return FALSE;
  const int w = GetWidth(), h = GetHeight();
  return DrawWithGdiplus(pDC, m_pImage, float(x), float(y), float(w), float(h), 0, 0, w, h);
}

BOOL SkinImage::DrawStretched(CDC* pDC, int x, int y, int cx, int cy) {
  if (IsNull()) return FALSE;
  return DrawWithGdiplus(pDC, m_pImage, float(x), float(y), float(cx), float(cy), 0, 0, GetWidth(), GetHeight());
}

BOOL SkinImage::DrawInRect(CDC* pDC, const RECT* rc) {
  if (!rc) return FALSE;
  return DrawStretched(pDC, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
}

BOOL SkinImage::DrawPart(CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY, int srcCx, int srcCy) {
  // Checks only that a bitmap exists, not its status, and returns TRUE whatever the drawing
  // returns.
  if (!m_pImage) return FALSE;
  DrawWithGdiplus(pDC, m_pImage, float(x), float(y), float(cx), float(cy), srcX, srcY, srcCx, srcCy);
  return TRUE;
}

BOOL SkinImage::DrawSection(CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY) {
  // The source is as large as the destination, so this copies a cx by cy block from (srcX, srcY)
  // unscaled.
  return DrawPart(pDC, x, y, cx, cy, srcX, srcY, cx, cy);
}

void SkinImage::SetNineGrid(const RECT* margins) {
  if (margins) m_rcNineGrid = *margins;
}

// The pieces go through GDI's AlphaBlend, which stretches by nearest pixel
// edge to edge: Wine's GDI+ leaves the first column of a piece stretched wide
// empty, a gap that shows as a dark line across every frame.
BOOL SkinImage::DrawNineGridEx(CDC* pDC, int x, int y, int cx, int cy, int left, int top, int right, int bottom) {
  // An empty image counts as drawn.
  if (IsNull()) return TRUE;
  if (!pDC || !pDC->m_hDC) return FALSE;
  const int w = GetWidth(), h = GetHeight();
  NineGridPiece pieces[9];
  const int n = ComputeNineGrid(x, y, cx, cy, left, top, right, bottom, w, h, pieces);
  if (n == 0) return TRUE;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down. Its rows then run in the same order as GDI+'s scan
  // lines with stride w * 4.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) ::DeleteObject(dib);
    return FALSE;
  }
  Gdiplus::BitmapData data = {};
  data.Width = static_cast<UINT>(w);
  data.Height = static_cast<UINT>(h);
  data.Stride = w * 4;
  data.PixelFormat = PixelFormat32bppPARGB;
  data.Scan0 = bits;
  Gdiplus::Rect all(0, 0, w, h);
  // UserInputBuf makes GDI+ write the premultiplied pixels straight into the DIB's bits.
  // Premultiplied alpha is what AlphaBlend with AC_SRC_ALPHA expects. UnlockBits finishes the
  // copy.
  const bool read = m_pImage->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                       PixelFormat32bppPARGB, &data) == Gdiplus::Ok;
  if (read) m_pImage->UnlockBits(&data);
  BOOL drawn = FALSE;
  if (read) {
    HDC source = ::CreateCompatibleDC(pDC->m_hDC);
    HGDIOBJ old = ::SelectObject(source, dib);
    // A constant alpha of 255 leaves each pixel's own alpha to decide the blend.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    drawn = TRUE;
    for (int i = 0; i < n; ++i) {
      const RECT& d = pieces[i].dst;
      const RECT& s = pieces[i].src;
      // drawn stays TRUE only if every piece blends.
      drawn &= ::GdiAlphaBlend(pDC->m_hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, source, s.left, s.top,
                               s.right - s.left, s.bottom - s.top, blend);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
  }
  ::DeleteObject(dib);
  return drawn;
}

BOOL SkinImage::DrawNineGridRect(CDC* pDC, const RECT* dst, const RECT* margins) {
  // A null destination or margin rectangle draws nothing and returns TRUE.
  if (!dst || !margins) return TRUE;
  return DrawNineGridEx(pDC, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, margins->left,
                        margins->top, margins->right, margins->bottom);
}

// Uses the margins stored by SetNineGrid, all 0 until set.
BOOL SkinImage::DrawNineGrid(CDC* pDC, const RECT* dst) { return DrawNineGridRect(pDC, dst, &m_rcNineGrid); }
