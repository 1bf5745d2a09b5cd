// The process-wide render manager: the skinned controls' default font, the
// reference-counted image cache keyed by image name (safe from any thread), and small
// GDI helpers.
#pragma once
#include <windows.h>

#include <map>
#include <mutex>

#include "mfc/mfc.h"
#include "skin/SkinImage.h"

struct SkinImageRef {
  SkinImage* pImage = nullptr;
  int nRefCount = 0;
};

class SkinRender {
 public:
  static SkinRender* Instance();

  // The cached image of that name, taking one reference; NULL for an empty
  // name or an image that cannot be loaded (nothing is then cached).
  SkinImage* GetImage(const char* name);
  // Gives one reference back and clears the caller's pointer when the image
  // was cached; the last reference frees the image.
  void ReleaseImage(SkinImage*& image);

  static void FillSolidRect(HDC dc, const RECT* rc, COLORREF color);
  static void DrawLine(HDC dc, const RECT* fromTo, int width, COLORREF color, int penStyle);
  static void DrawFrame(HDC dc, const RECT* rc, int width, COLORREF color);
  // Makes the default font; throws std::runtime_error when it cannot.
  void CreateDefaultFont(const char* face, int size, BOOL bold, BOOL underline, BOOL italic);
  HFONT GetDefaultFont() const { return m_hDefaultFont; }

  // Entries of the cache, and the references one name holds (0 when absent).
  int GetCachedCount() const {
    std::lock_guard<std::mutex> lock(m_imagesLock);
    return static_cast<int>(m_images.size());
  }
  int GetRefCount(const char* name) const;

  HFONT m_hDefaultFont = nullptr;
  std::map<CString, SkinImageRef*> m_images;

 private:
  SkinRender();
  ~SkinRender();
  SkinRender(const SkinRender&) = delete;
  SkinRender& operator=(const SkinRender&) = delete;
  SkinImage* Load(const char* name);
  CFont m_defaultFont;
  // The cache is taken from more than one thread (a popup built on a pool thread takes
  // its images): GetImage, ReleaseImage and the counts hold this lock.
  mutable std::mutex m_imagesLock;
};
