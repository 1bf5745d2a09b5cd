#pragma once
// The rules the account pages apply to what the manager types and what the list shows:
// permission bits and the account status, dates as yyyymmdd, amounts, the fee check and
// the password check and digest. Texts are the programs' own (GBK in the Windows tree).
#include <array>
#include <cstdint>
#include <string>

namespace accounts {

// Permission bits in the low word of a record's 64-bit mask.
constexpr std::int64_t kTradeLong = 0x1;
constexpr std::int64_t kTradeShort = 0x2;
constexpr std::int64_t kOpenPosition = 0x8;
constexpr std::int64_t kTransferCash = 0x10;
constexpr std::int64_t kExtendedHours = 0x20;
constexpr std::int64_t kOddLots = 0x40;
// An account is enabled while any of these is set; enabling sets all of them.
constexpr std::int64_t kStatusBits = kTradeLong | kTradeShort | kTransferCash;
// The permission page's six check boxes, in their order on the page.
constexpr std::array<std::int64_t, 6> kPermissionBits = {kTradeLong,    kTradeShort,    kOpenPosition,
                                                         kTransferCash, kExtendedHours, kOddLots};
// All six: bit 0x4 and the high word are never the page's.
constexpr std::int64_t kPageBits = kTradeLong | kTradeShort | kOpenPosition | kTransferCash | kExtendedHours | kOddLots;

bool IsAccountEnabled(std::int64_t mask);
// "开启" or "禁用".
const char* StatusText(std::int64_t mask);
std::int64_t ApplyStatus(std::int64_t mask, bool enable);
// Each of the six bits from its check box; every other bit (0x4, the high word) stays.
std::int64_t ApplyPermissionChecks(std::int64_t mask, const std::array<bool, 6>& checked);
std::array<bool, 6> PermissionChecks(std::int64_t mask);

struct CalendarDate {
  int year = 0, month = 0, day = 0;
};
int DateToYmd(const CalendarDate& date);
// False for 0 or less and for anything that is no calendar date from 1900 on.
bool YmdToDate(std::int64_t ymd, CalendarDate* out);

// Two decimals, as the pages show amounts and ratios.
std::string FormatAmount(double value);
// A rate with as few decimals as read back (ParseAmount) to the very same number, so no
// trailing zeros: 0.0003 shows "0.0003", 1 shows "1". No finite number: as FormatAmount.
std::string FormatRate(double value);
// The typed text as a number; text that is no finite number gives 0.
double ParseAmount(const std::string& text);
// The commission rate and minimum are taken when neither is negative.
bool FeeInputAccepted(double rate, double minimum);

enum class PasswordCheck { kOk, kEmpty, kMismatch };
// Byte for byte: entries that differ only in letter case do not match.
PasswordCheck CheckNewPassword(const std::string& password, const std::string& again);
// 32 lowercase hex digits of the MD5 of the bytes as typed (GBK, no terminator).
std::string PasswordDigest(const std::string& password);

}  // namespace accounts
