/*
 * Stateless helpers for the account pages, each working only on its arguments. They cover status
 * and permission bits in a purview mask, yyyymmdd date numbers, amount and rate text, and password
 * checks and digests.
 */
#include "AccountRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Md5.h"
#include "SecureClear.h"

namespace accounts {

bool IsAccountEnabled(std::int64_t mask) { return (mask & kStatusBits) != 0; }

const char* StatusText(std::int64_t mask) { return IsAccountEnabled(mask) ? "开启" : "禁用"; }

// Enabling sets every status bit and disabling clears them all. IsAccountEnabled is true when any
// of them is set.
std::int64_t ApplyStatus(std::int64_t mask, bool enable) { return enable ? mask | kStatusBits : mask & ~kStatusBits; }

std::int64_t ApplyPermissionChecks(std::int64_t mask, const std::array<bool, 6>& checked) {
  // checked[i] sets or clears kPermissionBits[i]. Bits outside kPermissionBits pass through
  // unchanged.
  for (std::size_t i = 0; i < kPermissionBits.size(); ++i)
    mask = checked[i] ? mask | kPermissionBits[i] : mask & ~kPermissionBits[i];
  return mask;
}

std::array<bool, 6> PermissionChecks(std::int64_t mask) {
  std::array<bool, 6> checked{};
  for (std::size_t i = 0; i < kPermissionBits.size(); ++i) checked[i] = (mask & kPermissionBits[i]) != 0;
  return checked;
}

int DateToYmd(const CalendarDate& date) { return date.year * 10000 + date.month * 100 + date.day; }

bool YmdToDate(std::int64_t ymd, CalendarDate* out) {
  // Rejects numbers outside 1..99991231, years before 1900, months outside 1..12 and days past the
  // month's length. Month 2 has 29 days only in leap years, so year 2000 has day 29 and year 1900
  // does not.
  if (ymd <= 0 || ymd > 99991231) return false;
  CalendarDate d;
  d.year = static_cast<int>(ymd / 10000);
  d.month = static_cast<int>(ymd % 10000 / 100);
  d.day = static_cast<int>(ymd % 100);
  if (d.year < 1900 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  if (d.day > days) return false;
  *out = d;
  return true;
}

std::string FormatAmount(double value) {
  char text[400];  // room for the largest double in fixed notation
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string FormatRate(double value) {
  if (!std::isfinite(value)) return FormatAmount(value);
  if (value == 0) value = 0;  // no "-0"
  // The smallest double needs 324 decimals before its 17 significant digits.
  constexpr int kMaxDecimals = 345;
  char text[400];  // the largest double has 309 digits and needs no decimals
  // Tries 0, 1, 2… decimals until the text reads back as the same double. For example, 0.05 prints
  // "0" and then "0.1", neither equal, and stops at "0.05".
  for (int decimals = 0;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // The fewest decimals that read back end in a digit other than 0.
    if (ParseAmount(text) == value || decimals == kMaxDecimals) return text;
  }
}

double ParseAmount(const std::string& text) {
  // atof yields 0 for text with no number, and non-finite results are turned into 0 as well.
  const double value = std::atof(text.c_str());
  return std::isfinite(value) ? value : 0;
}

bool FeeInputAccepted(double rate, double minimum) {
  // Both values must be finite and not negative; zero is accepted.
  return std::isfinite(rate) && std::isfinite(minimum) && rate >= 0 && minimum >= 0;
}

PasswordCheck CheckNewPassword(const std::string& password, const std::string& again) {
  if (password.empty()) return PasswordCheck::kEmpty;
  if (password != again) return PasswordCheck::kMismatch;
  return PasswordCheck::kOk;
}

std::string PasswordDigest(const std::string& password) {
  Md5 md5;
  md5.Digest(password.data(), static_cast<int>(password.size()));
  std::string hex = md5.ToHexString();
  // The digest state is wiped once the hex text is taken, so no password-derived state stays in
  // the stack object.
  SecureClear(&md5, sizeof md5);
  return hex;
}

}  // namespace accounts
