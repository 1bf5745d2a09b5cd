/*
 * Saves a GDI+ bitmap as PNG. On every call it looks up the PNG encoder's CLSID among the
 * installed image encoders, matching on the MIME type, and then saves through that encoder.
 */
#include "png_file.h"

#include <cwchar>
#include <vector>

namespace {

bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The size is in bytes for the whole block, which holds the codec entries and the strings they
  // point to. So the buffer is sized in bytes and then read as count entries.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SaveBitmapPng(Gdiplus::Bitmap& bitmap, const std::wstring& path) {
  CLSID png;
  return PngEncoder(&png) && bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}
