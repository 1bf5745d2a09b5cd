// Windows build: the system's own code page 936 tables.
#include <windows.h>

#include <climits>

#include "TextCodec.h"

namespace {

// The GBK side converts through this Windows code page.
constexpr UINT kGbkCodePage = 936;

// Uses two calls: the first, with no output buffer, returns the needed length in wide characters,
// and the second fills a string of that size. The APIs take int lengths, so empty input, input
// longer than INT_MAX and a failed size query all give an empty result.
std::wstring ToWide(const std::string& text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// Uses the same two-call pattern toward a narrow code page. No default character is passed, so the
// system's own default replaces anything that cannot be mapped.
std::string FromWide(const std::wstring& wide, UINT codePage) {
  if (wide.empty() || wide.size() > INT_MAX) return std::string();
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length, nullptr,
                      nullptr);
  return text;
}

}  // namespace

// Both directions pass through UTF-16, the form the two Windows APIs convert between.
std::string Utf8ToGbk(const std::string& utf8) { return FromWide(ToWide(utf8, CP_UTF8), kGbkCodePage); }

std::string GbkToUtf8(const std::string& gbk) { return FromWide(ToWide(gbk, kGbkCodePage), CP_UTF8); }
