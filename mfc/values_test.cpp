// Value classes without windows: GBK-aware strings, rectangles, URLs, time.
#include <gtest/gtest.h>

#include <cstring>

#include "mfc/mfc.h"

namespace {

// GBK characters whose trail byte is an ASCII '\\' and 'a'.
const char kTrailBackslash[] = "\xD5\x5C";
const char kTrailLowerA[] = "\xB0\x61";

TEST(CStringGbk, SearchesNeverMatchATrailByte) {
  // "C:\\dir\\" takes bytes 0 to 6, with backslashes at 2 and 6, and the GBK pair sits at 7 and 8,
  // so a plain byte search would report 8 instead of 6.
  const CString path = CString("C:\\dir\\") + kTrailBackslash;
  EXPECT_EQ(path.ReverseFind('\\'), 6);
  EXPECT_EQ(path.Find('\\', 3), 6);
  // The pair takes bytes 0 and 1 and 'a' byte 2, so the first real backslash is at 3.
  EXPECT_EQ((CString(kTrailBackslash) + "a\\b").Find("\\"), 3);
  EXPECT_EQ(CString(kTrailBackslash).FindOneOf("\\/"), -1);
}

TEST(CStringGbk, EditsKeepDoubleByteCharactersWhole) {
  CString s = CString(kTrailBackslash) + "\\x";
  // Only the standalone backslash counts, so Replace reports 1, not 2, and the pair stays
  // unchanged.
  EXPECT_EQ(s.Replace("\\", "/"), 1);
  EXPECT_EQ(s, CString(kTrailBackslash) + "/x");

  CString upper = CString("ab") + kTrailLowerA;
  // MakeUpper must skip the 'a'-valued trail byte, which a byte-by-byte loop would turn into 'A'.
  upper.MakeUpper();
  EXPECT_EQ(upper, CString("AB") + kTrailLowerA);

  CString trimmed = CString("x") + kTrailBackslash;
  // The last byte equals the trim character but belongs to a double-byte character, so nothing is
  // removed.
  trimmed.TrimRight('\\');
  EXPECT_EQ(trimmed, CString("x") + kTrailBackslash);
  CString spaced = "  \t价格 \r\n";
  spaced.Trim();
  EXPECT_EQ(spaced, "价格");
}

TEST(CStringFormat, Table) {
  struct Case {
    CString got;
    const char* want;
  };
  // Passes any argument pack to Format, so each table row builds its value in place.
  auto fmt = [](const char* f, auto... args) {
    CString s;
    s.Format(f, args...);
    return s;
  };
  const Case cases[] = {
      {fmt("%d|%s", 5, "ab"), "5|ab"},
      {fmt("%.3f", 1.23456), "1.235"},
      {fmt("%05d", 42), "00042"},
      {fmt("%lld", 1234567890123LL), "1234567890123"},
      {fmt("%.2f%%", -0.5), "-0.50%"},
      {fmt("%s元", "五"), "五元"},
      {fmt("%s", ""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  CString longText;
  // The width argument 5000 pads 7 with 4999 zeros, so Format must produce a 5000-byte result.
  longText.Format("%0*d", 5000, 7);
  EXPECT_EQ(longText.GetLength(), 5000);
  longText.AppendFormat("-%d", 8);
  // AppendFormat adds "-8" after the final 7, leaving "7-8" as the last three bytes.
  EXPECT_EQ(longText.Right(3), "7-8");
}

TEST(CStringSlices, ClampToTheText) {
  const CString s = "abcdef";
  EXPECT_EQ(s.Left(3), "abc");
  // Counts out of range are clamped: Left(99) returns the whole text, Right(-1) and Mid(9, 2)
  // return empty, and Mid(2, 99) stops at the end.
  EXPECT_EQ(s.Left(99), "abcdef");
  EXPECT_EQ(s.Right(2), "ef");
  EXPECT_EQ(s.Right(-1), "");
  EXPECT_EQ(s.Mid(4), "ef");
  EXPECT_EQ(s.Mid(2, 99), "cdef");
  EXPECT_EQ(s.Mid(9, 2), "");
  CString buffer;
  // GetBuffer(16) allows a direct write; ReleaseBuffer without a length recounts up to the
  // terminator, giving 2.
  std::strcpy(buffer.GetBuffer(16), "hi");
  buffer.ReleaseBuffer();
  EXPECT_EQ(buffer.GetLength(), 2);
}

TEST(CRectArithmetic, Table) {
  CRect r(10, 20, 110, 70);
  // Right 110 minus left 10 gives 100, bottom 70 minus top 20 gives 50, and the centre is (60,
  // 45).
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));  // right and bottom edges are outside
  EXPECT_FALSE(r.PtInRect(CPoint(10, 70)));

  struct Case {
    CRect a, b, intersection, unionRect;
    bool overlaps;
  };
  // Rectangles that only share an edge, or that have an empty operand, give an all-zero
  // intersection and FALSE, while the union ignores the empty one.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, false},  // touching only
      {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 10}, false},     // empty operand
  };
  for (const Case& c : cases) {
    CRect i, u;
    EXPECT_EQ(i.IntersectRect(&c.a, &c.b), c.overlaps);
    EXPECT_EQ(i, c.intersection);
    u.UnionRect(&c.a, &c.b);
    EXPECT_EQ(u, c.unionRect);
    // operator& must agree with IntersectRect on every row.
    EXPECT_EQ(c.a & c.b, c.intersection);
  }

  CRect n(30, 40, 10, 20);
  // The reversed corners are swapped; DeflateRect(3, 1) then moves the sides in by 3 and 1, and
  // OffsetRect(-13, -21) moves the top-left corner to the origin.
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(10, 20, 30, 40));
  n.DeflateRect(3, 1);
  EXPECT_EQ(n, CRect(13, 21, 27, 39));
  n.OffsetRect(-13, -21);
  EXPECT_EQ(n, CRect(0, 0, 14, 18));
  EXPECT_EQ(n + CPoint(1, 2), CRect(1, 2, 15, 20));
}

TEST(AfxParseURL, Table) {
  struct Case {
    const char* url;
    BOOL ok;
    DWORD service;
    const char* server;
    const char* object;
    INTERNET_PORT port;
  };
  // A missing port takes the scheme default, 80 or 443, a missing path becomes "/", the scheme is
  // matched in any case and user info is dropped from the server; another scheme, an empty host,
  // or a port of 0, above 65535 or non-numeric fails.
  const Case cases[] = {
      {"https://up.example.com:8443/nqrVersion/checkVersion?version=1", TRUE, AFX_INET_SERVICE_HTTPS,
       "up.example.com", "/nqrVersion/checkVersion?version=1", 8443},
      {"http://host", TRUE, AFX_INET_SERVICE_HTTP, "host", "/", 80},
      {"HTTPS://host?q=1", TRUE, AFX_INET_SERVICE_HTTPS, "host", "/?q=1", 443},
      {"https://user:pw@host/x", TRUE, AFX_INET_SERVICE_HTTPS, "host", "/x", 443},
      {"ftp://host/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"https://:443/x", FALSE, AFX_INET_SERVICE_UNK, "", "/x", 443},
      {"https://host:0/", FALSE, AFX_INET_SERVICE_UNK, "", "/", 443},
      {"https://host:99999/", FALSE, AFX_INET_SERVICE_UNK, "", "/", 443},
      {"https://host:8a/", FALSE, AFX_INET_SERVICE_UNK, "", "/", 443},
      {"no scheme", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
  };
  for (const Case& c : cases) {
    // Sentinel values show that the service is reset to unknown even on failure; server, object
    // and port are compared only for rows that succeed.
    DWORD service = 99;
    CString server, object;
    INTERNET_PORT port = 1;
    EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok) << c.url;
    EXPECT_EQ(service, c.service) << c.url;
    if (c.ok) {
      EXPECT_EQ(server, c.server) << c.url;
      EXPECT_EQ(object, c.object) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    }
  }
}

TEST(CTimeLocal, FieldsFormatAndSystemTime) {
  // 2024 is a leap year, so February 29 exists, the next day is March 1 and February spans 29
  // days.
  const CTime t(2024, 2, 29, 13, 5, 9);
  EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:05:09");
  // Days are counted from Sunday as 1.
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday
  SYSTEMTIME st;
  ASSERT_TRUE(t.GetAsSystemTime(st));
  // Converting to SYSTEMTIME and back must give the same time.
  EXPECT_EQ(CTime(st), t);
  EXPECT_EQ((t + CTimeSpan(1, 0, 0, 0)).GetDay(), 1);
  EXPECT_EQ((CTime(2024, 3, 1, 0, 0, 0) - CTime(2024, 2, 1, 0, 0, 0)).GetDays(), 29);
}

TEST(CArrayBasics, InsertRemoveKeepsOrder) {
  CArray<int> a;
  a.Add(1);
  a.Add(3);
  // InsertAt(1, 2) puts 2 between 1 and 3; the weighted sum 123 checks all three positions at
  // once.
  a.InsertAt(1, 2);
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[0] * 100 + a[1] * 10 + a[2], 123);
  // Removing index 0 shifts the rest down, so 2 becomes first.
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), 2);
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

}  // namespace
