// Value types of the window layer: ANSI (GBK) strings, geometry, time, arrays.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <ctime>
#include <string>
#include <vector>

// ANSI string. Byte-indexed like the platform's; searching, case mapping and
// trimming step over GBK double-byte characters so a trail byte never matches.
// Pass it to printf-style functions as GetString() or (LPCTSTR).
class CString {
 public:
  CString() = default;
  // A null pointer gives an empty string instead of crashing std::string.
  CString(const char* s) : m_s(s ? s : "") {}
  // Copies exactly n bytes, which may include NULs; a null s gives an empty string whatever n is.
  CString(const char* s, int n) : m_s(s ? s : "", s ? n : 0) {}
  // A repeat of zero or less gives an empty string.
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::string& s) : m_s(s) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  const char* GetString() const { return m_s.c_str(); }
  operator const char*() const { return m_s.c_str(); }
  // Uses at(), so an index out of range throws std::out_of_range instead of reading past the end.
  char GetAt(int i) const { return m_s.at(i); }
  void SetAt(int i, char ch) { m_s.at(i) = ch; }
  char operator[](int i) const { return m_s.at(i); }

  // Assigning null clears the string.
  CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  // Goes through Compare, so a null pointer compares equal to an empty CString.
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  // Byte order of std::string, where bytes compare as unsigned, so every GBK byte sorts after
  // every ASCII one.
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }

  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;
  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  CString& MakeUpper();
  CString& MakeLower();
  // Trims the right end first, then the left; each trim is a separate pass over fresh character
  // starts.
  CString& Trim() { TrimRight(); return TrimLeft(); }
  CString& Trim(char ch) { TrimRight(ch); return TrimLeft(ch); }
  CString& Trim(const char* set) { TrimRight(set); return TrimLeft(set); }
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* set);
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char ch);
  int Insert(int index, const char* s);
  int Insert(int index, char ch);
  // Byte offsets, as returned by Find; deleting from a character start with a count of 1 can leave
  // a lone trail byte.
  int Delete(int index, int count = 1);

  // Argument positions 2 and 3 count the implicit this as 1, so the compiler checks the format
  // against the arguments.
  void Format(const char* fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);

  // Direct access for APIs that write into a buffer; ReleaseBuffer(-1) takes
  // the length up to the first NUL.
  char* GetBuffer(int minLength = 0);
  // Sets the exact size, truncating or padding with NULs; a negative length gives an empty string.
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  // Byte offsets where characters start (GBK aware).
  std::vector<int> CharStarts() const;
  std::string m_s;
};


class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  // Component-wise: (3,4) + (1,2) gives (4,6).
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int px, int py) { x = px; y = py; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  // From a mouse message's lParam (signed coordinates).
  explicit CPoint(LPARAM lp) { x = static_cast<short>(LOWORD(lp)); y = static_cast<short>(HIWORD(lp)); }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // The difference of two points is a size: (5,7) - (2,3) gives (3,4).
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
  CPoint& operator-=(SIZE s) { x -= s.cx; y -= s.cy; return *this; }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  // Reads through r, so the pointer must be valid.
  CRect(const RECT* r) : CRect(*r) {}
  // Size is added to the top-left, so (10,20) with (5,5) gives (10,20,15,25).
  CRect(POINT p, SIZE s) : CRect(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
  CRect(POINT tl, POINT br) : CRect(tl.x, tl.y, br.x, br.y) {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division truncates toward zero: (0,0,5,5) gives (2,2).
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // A zero or negative width or height counts as empty, so a rectangle with left > right is empty
  // until NormalizeRect swaps the sides.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The right and bottom edges are excluded: (0,0,10,10) contains (9,9) but not (10,0).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { *this = CRect(*r); }
  bool EqualRect(const RECT* r) const { return *this == *r; }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Moves the top-left to (x, y) and keeps the width and height.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  // Grows each side by the amount, so the width grows by 2 * dx; negative values shrink it.
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect();
  // Empty result (all zero) when the two do not overlap, as the system does.
  bool IntersectRect(const RECT* a, const RECT* b);
  bool UnionRect(const RECT* a, const RECT* b);

  // Lets a CRect go straight to Win32 calls that take a RECT pointer.
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
  bool operator==(const RECT& r) const { return left == r.left && top == r.top && right == r.right && bottom == r.bottom; }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
  CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  // Uses IntersectRect, so rectangles that do not overlap give an all-zero result.
  CRect operator&(const RECT& r) const { CRect o; o.IntersectRect(this, &r); return o; }
  // Uses UnionRect, so an empty operand is ignored instead of stretching the result.
  CRect operator|(const RECT& r) const { CRect o; o.UnionRect(this, &r); return o; }
};

class CTimeSpan {
 public:
  CTimeSpan(long long seconds = 0) : m_s(seconds) {}
  // Example: 1 day, 2 hours, 3 minutes, 4 seconds gives ((24 + 2) * 60 + 3) * 60 + 4 = 93784
  // seconds.
  CTimeSpan(long days, int hours, int minutes, int seconds)
      : m_s(((days * 24LL + hours) * 60 + minutes) * 60 + seconds) {}
  long long GetTotalSeconds() const { return m_s; }
  // Whole days truncated toward zero: 90000 seconds gives 1, and -90000 gives -1.
  long long GetDays() const { return m_s / 86400; }
  bool operator==(CTimeSpan o) const { return m_s == o.m_s; }

 private:
  long long m_s;
};

// Seconds since 1970 read in the computer's local time.
class CTime {
 public:
  CTime() = default;
  // Implicit, so a raw 64-bit time can be used wherever a CTime is expected.
  CTime(__time64_t t) : m_t(t) {}
  CTime(int year, int month, int day, int hour, int minute, int second);
  explicit CTime(const SYSTEMTIME& st);
  static CTime GetCurrentTime();

  __time64_t GetTime() const { return m_t; }
  // Each getter converts the whole time to local time again, so reading all six fields converts
  // six times.
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  // tm_wday counts from 0 on Sunday, and one is added to give the 1-to-7 range.
  int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
  bool GetAsSystemTime(SYSTEMTIME& st) const;
  CString Format(const char* fmt) const;

  // Differences are in seconds and can be negative when o is later.
  CTimeSpan operator-(CTime o) const { return CTimeSpan(m_t - o.m_t); }
  CTime operator+(CTimeSpan s) const { return CTime(m_t + s.GetTotalSeconds()); }
  CTime operator-(CTimeSpan s) const { return CTime(m_t - s.GetTotalSeconds()); }
  bool operator==(CTime o) const { return m_t == o.m_t; }
  bool operator!=(CTime o) const { return m_t != o.m_t; }
  bool operator<(CTime o) const { return m_t < o.m_t; }
  bool operator>(CTime o) const { return m_t > o.m_t; }
  bool operator<=(CTime o) const { return m_t <= o.m_t; }
  bool operator>=(CTime o) const { return m_t >= o.m_t; }

 private:
  struct tm Local() const;
  __time64_t m_t = 0;
};

// Elements are stored by value in a std::vector; ARG_TYPE is how Add, SetAt and InsertAt take
// their argument.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_v.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_v.empty(); }
  // Returns -1 when the array is empty.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // Growing value-initializes the new elements and shrinking drops elements from the end.
  void SetSize(INT_PTR n) { m_v.resize(static_cast<size_t>(n)); }
  // Returns the index of the new element.
  INT_PTR Add(ARG_TYPE v) { m_v.push_back(v); return GetSize() - 1; }
  // Uses at(), so an index outside the array throws std::out_of_range.
  const TYPE& GetAt(INT_PTR i) const { return m_v.at(static_cast<size_t>(i)); }
  void SetAt(INT_PTR i, ARG_TYPE v) { m_v.at(static_cast<size_t>(i)) = v; }
  TYPE& ElementAt(INT_PTR i) { return m_v.at(static_cast<size_t>(i)); }
  TYPE& operator[](INT_PTR i) { return ElementAt(i); }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
  void InsertAt(INT_PTR i, ARG_TYPE v) { m_v.insert(m_v.begin() + i, v); }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) { m_v.erase(m_v.begin() + i, m_v.begin() + i + count); }
  void RemoveAll() { m_v.clear(); }
  TYPE* GetData() { return m_v.data(); }

 private:
  std::vector<TYPE> m_v;
};
