/*
 * Computes, without any window, what the login dialog needs. LoginDialogSize turns the screen's
 * work area into the dialog size, and ComputeLoginLayout turns that size into proportional control
 * rectangles. Helpers give the captcha's text, its case-insensitive check and the sheet cells of
 * its glyphs, and a pair of functions encodes and decodes the fixed-size remembered-user record.
 */
#include "app/LoginLogic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// For w = 700: ew = 199, rm = 35, gap = 19 and lw = 59, so the edits start at ex = 466 and the
// labels at lx = 388.
LoginLayout ComputeLoginLayout(int w, int h) {
  const int ew = static_cast<int>(w * 0.2857);
  const int rm = static_cast<int>(w * 0.05);
  const int gap = static_cast<int>(w * 0.02857);
  const int lw = static_cast<int>(w * 0.0857);
  const int ex = w - ew - rm;
  const int lx = ex - gap - lw;
  const int rh = static_cast<int>(h * 0.075);
  // For h = 400: rows are 30 high and 45 apart, and the first row starts at y = 120.
  const int rs = rh + static_cast<int>(h * 0.0375);
  const int y1 = static_cast<int>(h * 0.3);
  // The width past 100 px, rounded up to a multiple of 4 so the four glyphs share it evenly: ew =
  // 199 gives (102 / 4) * 4 = 100, that is 25 px a glyph.
  const int cw = (ew - 100 + 3) / 4 * 4;
  // Two buttons split the edit column with 15 px between them: ew = 199 gives 92 px each.
  const int bw = (ew - 15) / 2;
  const auto box = [](int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; };

  LoginLayout l;
  int y = y1;
  l.userLabel = box(lx, y + 5, lw, rh);
  l.user = box(ex, y, ew, rh);
  y += rs;
  l.passwordLabel = box(lx, y + 5, lw, rh);
  l.password = box(ex, y, ew, rh);
  y += rs;
  l.captchaLabel = box(lx, y + 5, lw, rh);
  l.captcha = box(ex, y, 90, rh);
  l.captchaGlyphs = RECT{ex + 100, y, ex + 100 + cw, y + rh};
  y += rs;
  l.hint = box(w - rm - 100, y, 100, rh);
  l.remember = box(ex, y, 90, rh);
  y += rs;
  l.exit = box(ex, y, bw, rh);
  l.login = box(ex + bw + 15, y, bw, rh);
  return l;
}

SIZE LoginDialogSize(const RECT& work) {
  // The captcha's glyphs get what the edit column leaves past 100 px: under 576 px
  // of dialog that is 4 px a glyph or less, and on an 800-px screen it goes
  // negative. The dialog keeps the width of 16-px glyphs where the screen allows.
  constexpr int kMinWidth = 576;
  const int workWidth = work.right - work.left;
  SIZE size;
  // A work area 1920 wide gives 768; 1280 gives max(512, 576) = 576; 500 gives max(200, 500) =
  // 500.
  size.cx = std::max(static_cast<int>(workWidth * 0.4), std::min(kMinWidth, workWidth));
  size.cy = std::max(300, static_cast<int>((work.bottom - work.top) * 0.38));
  return size;
}

std::string CaptchaText(const int codes[kCaptchaLength]) {
  std::string text;
  for (int i = 0; i < kCaptchaLength; ++i) {
    // The double modulo keeps negative codes in range: -1 becomes 35.
    const int k = ((codes[i] % 36) + 36) % 36;
    text += kCaptchaAlphabet[k];
  }
  return text;
}

bool CaptchaMatches(const std::string& typed, const std::string& shown) {
  if (typed.size() != shown.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto a = static_cast<unsigned char>(typed[i]), b = static_cast<unsigned char>(shown[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

RECT CaptchaCell(int code, int sheetWidth, int sheetHeight) {
  const int k = ((code % 36) + 36) % 36;
  // A 180 x 80 sheet has 20 x 20 cells; k = 10 is column 1, row 1, which gives (20, 20)-(40, 40).
  const int cw = sheetWidth / 9, ch = sheetHeight / 4;
  const int x = (k % 9) * cw, y = (k / 9) * ch;
  return RECT{x, y, x + cw, y + ch};
}

std::string EncodeUserRecord(const std::string& name) {
  std::string record(kUserRecordSize, '\0');
  // strlen stops at an embedded NUL, and the cut to 63 bytes leaves byte 63 as the field's NUL.
  const std::size_t n = std::min(std::strlen(name.c_str()), kUserFieldSize - 1);
  std::memcpy(&record[0], name.data(), n);
  return record;
}

bool DecodeUserRecord(const std::string& bytes, std::string* name) {
  if (bytes.size() != kUserRecordSize) return false;
  char field[kUserFieldSize];
  std::memcpy(field, bytes.data(), kUserFieldSize);
  field[kUserFieldSize - 1] = '\0';
  name->assign(field);
  return true;
}
