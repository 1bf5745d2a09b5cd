#pragma once
// What the login dialog computes without a window: the layout of its controls, the
// captcha's text and glyph cells, and the record of the remembered user ("user.dat").
#include <windows.h>

#include <cstddef>
#include <string>

struct LoginLayout {
  RECT userLabel, user;
  RECT passwordLabel, password;
  RECT captchaLabel, captcha, captchaGlyphs;
  RECT hint, remember;
  RECT exit, login;
};

// The controls of a W x H login dialog (every product truncated).
LoginLayout ComputeLoginLayout(int width, int height);

// Width and height of the dialog for a work area: 40 % by 38 %, at least 300 high and
// 576 wide (or the work area's width, if less).
SIZE LoginDialogSize(const RECT& workArea);

// The 36 captcha characters; code k stands for the k-th.
constexpr char kCaptchaAlphabet[] = "1234567890abcdefghijklmnopqrstuvwxyz";
constexpr int kCaptchaLength = 4;

std::string CaptchaText(const int codes[kCaptchaLength]);
// The typed text against the one shown, without regard to case.
bool CaptchaMatches(const std::string& typed, const std::string& shown);
// The sheet cell of code k (9 columns, 4 rows) for a sheet of the given size.
RECT CaptchaCell(int code, int sheetWidth, int sheetHeight);

// "user.dat": the name (char[64], GBK) then a password field that stays empty.
constexpr std::size_t kUserFieldSize = 64;
constexpr std::size_t kUserRecordSize = 2 * kUserFieldSize;

// The 128-byte record of `name` (cut to 63 bytes), the password field all zeros.
std::string EncodeUserRecord(const std::string& name);
// The name from a record; false for a record that is not exactly 128 bytes. The field's
// NUL is forced, so a damaged record never reads past it.
bool DecodeUserRecord(const std::string& bytes, std::string* name);
