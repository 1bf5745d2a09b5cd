/*
 * Keeps one process-wide SkinRender, built on first use, holding the default font and a cache that
 * maps image names to a loaded SkinImage with a reference count. GetImage either adds a reference
 * or loads the picture, first from a file under the current directory and otherwise from a
 * numbered PNG resource. ReleaseImage counts down and frees the picture at zero. The cache is
 * guarded by m_imagesLock; the drawing helpers are static and touch only the DC they are given.
 */
#include "skin/SkinRender.h"

#include <cstdlib>
#include <stdexcept>

#include "skin/SkinImagePath.h"

SkinRender* SkinRender::Instance() {
  static SkinRender render;
  return &render;
}

SkinRender::SkinRender() { CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE); }

// GDI+ is shut down by the program before exit, so pictures still cached then
// are left to the system; only the entries go.
SkinRender::~SkinRender() {
  for (auto& [name, ref] : m_images) delete ref;
  m_images.clear();
}

void SkinRender::CreateDefaultFont(const char* face, int size, BOOL bold, BOOL underline, BOOL italic) {
  LOGFONTA lf = {};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // The face name is cut to fit LF_FACESIZE; every other field keeps the stock GUI font's value.
  lstrcpynA(lf.lfFaceName, face ? face : "", LF_FACESIZE);
  lf.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for a character height of size pixels rather than a cell height.
  lf.lfHeight = -size;
  if (bold) lf.lfWeight += 700;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfItalic = italic ? 1 : 0;
  CFont font;
  if (!font.CreateFontIndirect(&lf)) throw std::runtime_error("创建字体失败");
  // Detaching moves the handle into m_defaultFont, so the temporary's destructor does not delete
  // the font.
  m_defaultFont.Attach(font.Detach());
  m_hDefaultFont = m_defaultFont;
}

int SkinRender::GetRefCount(const char* name) const {
  std::lock_guard<std::mutex> lock(m_imagesLock);
  auto it = m_images.find(CString(name));
  return it == m_images.end() ? 0 : it->second->nRefCount;
}

SkinImage* SkinRender::Load(const char* name) {
  auto* image = new SkinImage;
  char dir[MAX_PATH] = {};
  char path[MAX_PATH];
  const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, dir);
  // A path that does not fit is not looked for; the name may still be a resource.
  if (n > 0 && n < MAX_PATH && JoinImagePath(dir, name, path, sizeof path) &&
      ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    image->LoadFromFile(path);
  } else if (IsResourceNumberName(name)) {
    const long id = atol(name);
    // Resource ids are 16-bit, so only numbers from 1 to 0xFFFF are tried.
    if (id > 0 && id <= 0xFFFF) image->LoadFromResource(MAKEINTRESOURCEA(id), "PNG");
  }
  if (image->IsNull()) {
    delete image;
    return nullptr;
  }
  return image;
}

SkinImage* SkinRender::GetImage(const char* name) {
  if (!name || !*name) return nullptr;
  const CString key(name);
  std::lock_guard<std::mutex> lock(m_imagesLock);
  auto it = m_images.find(key);
  if (it != m_images.end()) {
    ++it->second->nRefCount;
    return it->second->pImage;
  }
  // Load runs under the lock, so two threads asking for the same new name load it only once.
  SkinImage* image = Load(name);
  if (!image) return nullptr;
  auto* ref = new SkinImageRef;
  ref->pImage = image;
  ref->nRefCount = 1;
  m_images.emplace(key, ref);
  return image;
}

void SkinRender::ReleaseImage(SkinImage*& image) {
  if (!image) return;
  std::lock_guard<std::mutex> lock(m_imagesLock);
  // The entry is found by pointer, not by name. A pointer that is not in the cache is left
  // unchanged.
  for (auto it = m_images.begin(); it != m_images.end(); ++it) {
    SkinImageRef* ref = it->second;
    if (ref->pImage != image) continue;
    if (--ref->nRefCount <= 0) {
      delete ref->pImage;
      delete ref;
      m_images.erase(it);
    }
    image = nullptr;
    return;
  }
}

// ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour, and that
// colour stays set on the DC.
void SkinRender::FillSolidRect(HDC dc, const RECT* rc, COLORREF color) {
  ::SetBkColor(dc, color);
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}

void SkinRender::DrawLine(HDC dc, const RECT* fromTo, int width, COLORREF color, int penStyle) {
  CPen pen(penStyle, width, color);
  HGDIOBJ old = ::SelectObject(dc, pen.m_hObject);
  ::MoveToEx(dc, fromTo->left, fromTo->top, nullptr);
  ::LineTo(dc, fromTo->right, fromTo->bottom);
  ::SelectObject(dc, old);
}

void SkinRender::DrawFrame(HDC dc, const RECT* rc, int width, COLORREF color) {
  // PS_INSIDEFRAME keeps the line inside the rectangle, and the null brush leaves the inside
  // unfilled.
  CPen pen(PS_INSIDEFRAME, width, color);
  HGDIOBJ old = ::SelectObject(dc, pen.m_hObject);
  ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, rc->left, rc->top, rc->right, rc->bottom);
  ::SelectObject(dc, old);
}
