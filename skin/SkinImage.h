// One decoded picture with its nine-grid margins and the drawing calls the
// controls use. Images are shared through the render manager's cache.
#pragma once
#include <windows.h>

#include "mfc/mfc.h"

namespace Gdiplus {
class Bitmap;
}
struct IStream;

class SkinImage {
 public:
  SkinImage();
  ~SkinImage();
  SkinImage(const SkinImage&) = delete;
  SkinImage& operator=(const SkinImage&) = delete;

  BOOL IsNull() const;
  int GetWidth() const;
  int GetHeight() const;
  BOOL Destroy();
  BOOL LoadFromFile(const char* path);
  // `name` may be MAKEINTRESOURCE of a number.
  BOOL LoadFromResource(const char* name, const char* type);

  BOOL Draw(CDC* pDC, int x, int y);
  BOOL DrawStretched(CDC* pDC, int x, int y, int cx, int cy);
  BOOL DrawInRect(CDC* pDC, const RECT* rc);
  BOOL DrawPart(CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY, int srcCx, int srcCy);
  BOOL DrawSection(CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY);
  void SetNineGrid(const RECT* margins);
  const RECT& GetNineGrid() const { return m_rcNineGrid; }
  BOOL DrawNineGridEx(CDC* pDC, int x, int y, int cx, int cy, int left, int top, int right, int bottom);
  BOOL DrawNineGridRect(CDC* pDC, const RECT* dst, const RECT* margins);
  BOOL DrawNineGrid(CDC* pDC, const RECT* dst);

  // Decoded pictures alive in the process, for leak checks.
  static long LiveCount();

  Gdiplus::Bitmap* m_pImage = nullptr;
  RECT m_rcNineGrid = {0, 0, 0, 0};
  CString m_strFile;

 private:
  BOOL Adopt(Gdiplus::Bitmap* bitmap);
  // A picture decoded from memory reads its stream for as long as it lives.
  IStream* m_pStream = nullptr;
};

// Usable: loaded and decoded.
inline bool IsUsable(const SkinImage* image) { return image && !image->IsNull(); }
