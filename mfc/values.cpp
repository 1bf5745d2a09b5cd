/*
 * A GBK-aware ANSI string, rectangle arithmetic and local-time conversion, all built on
 * std::string, RECT and the C runtime's 64-bit time functions. Every CString search, case change,
 * trim and single-character replace first asks CharStarts for the byte offsets where characters
 * begin and visits only those, so the second byte of a double-byte character is never compared or
 * changed. Results stay byte offsets and byte counts, so they can be passed straight to Left, Mid,
 * Delete or Insert.
 */
#include "mfc/values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A byte in this range opens a two-byte character, so the byte after it is never treated as a
// character of its own.
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// A fixed set of six bytes, so the result does not depend on the C locale the way isspace does.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// Example: the bytes 0x41 0xB0 0x41 0x42 give starts {0, 1, 3}, because 0xB0 opens a two-byte
// character that swallows the second 0x41.
std::vector<int> CString::CharStarts() const {
  std::vector<int> starts;
  starts.reserve(m_s.size());
  for (size_t i = 0; i < m_s.size();) {
    starts.push_back(static_cast<int>(i));
    // A lead byte in the last position has no partner and counts as one single-byte character.
    i += (IsGbkLead(static_cast<unsigned char>(m_s[i])) && i + 1 < m_s.size()) ? 2 : 1;
  }
  return starts;
}

// A null argument compares as the empty string, so a null pointer equals an empty CString.
int CString::Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }

// Works on copies so that neither *this nor s is changed; only single-byte letters are folded.
int CString::CompareNoCase(const char* s) const {
  CString a(*this), b(s);
  return a.MakeLower().Compare(b.MakeLower());
}

int CString::Find(char ch, int start) const {
  char sub[2] = {ch, 0};
  return Find(sub, start);
}

// Only character starts at or after start are tried, so a match can never begin on a trail byte;
// returns the byte offset or -1.
int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0) return -1;
  const size_t n = std::strlen(sub);
  for (int pos : CharStarts()) {
    if (pos < start) continue;
    if (m_s.compare(pos, n, sub) == 0 && pos + n <= m_s.size()) return pos;
  }
  return -1;
}

// Keeps the last matching start; in the 0x41 0xB0 0x41 0x42 example ReverseFind('A') returns 0,
// not 2.
int CString::ReverseFind(char ch) const {
  int found = -1;
  for (int pos : CharStarts())
    if (m_s[pos] == ch) found = pos;
  return found;
}

// The m_s[pos] test is needed because strchr also finds the set's terminating NUL, which would
// make an embedded zero byte match any set.
int CString::FindOneOf(const char* set) const {
  for (int pos : CharStarts())
    if (std::strchr(set, m_s[pos]) && m_s[pos]) return pos;
  return -1;
}

// n is clamped to the length, so negative n gives an empty string and an oversized n gives the
// whole string.
CString CString::Left(int n) const { return CString(m_s.substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength())))); }

// Same clamping as Left: Right(-1) is empty and Right(100) on a five-byte string returns all five
// bytes.
CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Example: "hello".Mid(3, 10) clamps first to 3 and count to 5 - 3 = 2, giving "lo"; a first past
// the end gives an empty string.
CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_s.substr(first, count));
}

// Lead bytes are skipped and trail bytes never sit at a start, so double-byte characters pass
// through unchanged.
CString& CString::MakeUpper() {
  for (int pos : CharStarts())
    if (!IsGbkLead(static_cast<unsigned char>(m_s[pos]))) m_s[pos] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[pos])));
  return *this;
}

CString& CString::MakeLower() {
  for (int pos : CharStarts())
    if (!IsGbkLead(static_cast<unsigned char>(m_s[pos]))) m_s[pos] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_s[pos])));
  return *this;
}

namespace {
// Trims characters matching `drop` at one end, stepping by whole characters.
template <class Pred>
void TrimEnds(std::string& s, const std::vector<int>& starts, bool left, Pred drop) {
  // Cuts at the first character that is kept; a lead byte always stops the trim, so the trailing
  // byte of that character is never tested.
  if (left) {
    size_t cut = s.size();
    for (int pos : starts)
      if (!drop(s[pos]) || IsGbkLead(static_cast<unsigned char>(s[pos]))) { cut = pos; break; }
    s.erase(0, cut);
  } else {
    // end becomes the byte just past the last kept character. Example: "ab  " keeps a (end 1) and
    // b (end 2), then erases from 2, leaving "ab".
    size_t end = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      const int pos = starts[i];
      const size_t next = i + 1 < starts.size() ? starts[i + 1] : s.size();
      if (!drop(s[pos]) || IsGbkLead(static_cast<unsigned char>(s[pos]))) end = next;
    }
    s.erase(end);
  }
}
}  // namespace

CString& CString::TrimLeft() { TrimEnds(m_s, CharStarts(), true, IsSpace); return *this; }
CString& CString::TrimLeft(char ch) { TrimEnds(m_s, CharStarts(), true, [ch](char c) { return c == ch; }); return *this; }
CString& CString::TrimLeft(const char* set) {
  // The c test keeps a NUL byte from matching the set's own terminator in strchr.
  TrimEnds(m_s, CharStarts(), true, [set](char c) { return c && std::strchr(set, c); });
  return *this;
}
CString& CString::TrimRight() { TrimEnds(m_s, CharStarts(), false, IsSpace); return *this; }
CString& CString::TrimRight(char ch) { TrimEnds(m_s, CharStarts(), false, [ch](char c) { return c == ch; }); return *this; }
CString& CString::TrimRight(const char* set) {
  TrimEnds(m_s, CharStarts(), false, [set](char c) { return c && std::strchr(set, c); });
  return *this;
}

// Counts only replacements made at character starts, so a trail byte equal to from is left alone.
int CString::Replace(char from, char to) {
  int n = 0;
  for (int pos : CharStarts())
    if (m_s[pos] == from) { m_s[pos] = to; ++n; }
  return n;
}

// Matches never overlap, because positions already copied are skipped. Example: "aaa" with "aa" ->
// "b" matches at 0, skips 1, fails at 2, giving "ba" and a count of 1.
int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  const std::string repl = to ? to : "";
  const size_t n = std::strlen(from);
  std::string out;
  int count = 0;
  const std::vector<int> starts = CharStarts();
  size_t copied = 0;
  for (int pos : starts) {
    if (static_cast<size_t>(pos) < copied) continue;
    if (m_s.compare(pos, n, from) == 0 && pos + n <= m_s.size()) {
      out.append(m_s, copied, pos - copied);
      out += repl;
      copied = pos + n;
      ++count;
    }
  }
  out.append(m_s, copied, std::string::npos);
  m_s.swap(out);
  return count;
}

// Goes through the string Replace, so the return value is the number of bytes removed.
int CString::Remove(char ch) {
  char sub[2] = {ch, 0};
  return Replace(sub, "");
}

// The index is clamped into [0, length] and a null s inserts nothing; returns the new length.
int CString::Insert(int index, const char* s) {
  m_s.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), s ? s : "");
  return GetLength();
}

int CString::Insert(int index, char ch) {
  char s[2] = {ch, 0};
  return Insert(index, s);
}

// An index outside the string or a count of zero or less changes nothing; a count running past the
// end erases to the end.
int CString::Delete(int index, int count) {
  if (index >= 0 && index < GetLength() && count > 0) m_s.erase(index, count);
  return GetLength();
}

// The first vsnprintf only measures; it uses a va_copy because it consumes the list, and args is
// still needed for the real write.
void CString::FormatV(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A negative length is an encoding error, and the string is left empty.
  if (n < 0) { m_s.clear(); return; }
  // One extra byte for the terminating NUL that vsnprintf writes; it is dropped again by the
  // resize.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), fmt, args);
  out.resize(n);
  m_s.swap(out);
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
  CString tail;
  va_list args;
  va_start(args, fmt);
  tail.FormatV(fmt, args);
  va_end(args);
  m_s += tail.m_s;
}

// Only grows the string, never shrinks it, so existing contents stay and the buffer is at least
// minLength bytes.
char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_s.resize(minLength);
  return &m_s[0];
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(std::max(length, 0));
  return &m_s[0];
}

// A negative length takes the text up to the first NUL; a length beyond the buffer is clamped to
// its current size.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_s.c_str()));
  m_s.resize(std::min<size_t>(newLength, m_s.size()));
}

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Example: (0,0,10,10) and (5,5,20,20) give (5,5,10,10); (0,0,10,10) and (20,0,30,10) give left 20
// > right 10, so the result is set to all zero and false returned.
bool CRect::IntersectRect(const RECT* a, const RECT* b) {
  const CRect ra(*a), rb(*b);
  SetRect(std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right), std::min(ra.bottom, rb.bottom));
  if (ra.IsRectEmpty() || rb.IsRectEmpty() || IsRectEmpty()) { SetRectEmpty(); return false; }
  return true;
}

// An empty input is ignored rather than stretching the result toward it; false only when both
// inputs are empty.
bool CRect::UnionRect(const RECT* a, const RECT* b) {
  const CRect ra(*a), rb(*b);
  if (ra.IsRectEmpty()) *this = rb;
  else if (rb.IsRectEmpty()) *this = ra;
  else SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom));
  if (IsRectEmpty()) { SetRectEmpty(); return false; }
  return true;
}

// Month is 1-based and year is the full year; tm_isdst = -1 leaves daylight saving to the C
// runtime, and a date it cannot represent yields -1.
CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  m_t = _mktime64(&t);
}

CTime::CTime(const SYSTEMTIME& st) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}

CTime CTime::GetCurrentTime() { return CTime(_time64(nullptr)); }

// A time the runtime cannot convert yields an all-zero tm.
struct tm CTime::Local() const {
  struct tm t = {};
  if (_localtime64_s(&t, &m_t) != 0) t = {};
  return t;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  const struct tm t = Local();
  // tm_mday is never 0 for a converted time, so 0 marks the failure from Local.
  if (t.tm_mday == 0) return false;
  st = {};
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  return true;
}

// strftime returns 0 when the result does not fit in 256 bytes, and the result is then an empty
// string.
CString CTime::Format(const char* fmt) const {
  const struct tm t = Local();
  char buf[256];
  const size_t n = std::strftime(buf, sizeof buf, fmt, &t);
  return CString(buf, static_cast<int>(n));
}
