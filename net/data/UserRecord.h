#pragma once
// One trading user or group, copied by the account pages as a 192-byte block.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FixedText.h"

// Packed to 4 like the record it sits in, so that it may stand at offset 116.
#pragma pack(push, 4)

// Permission bits; the account pages use the low word.
struct UserPurView {
  std::int64_t bits = 0;
  UserPurView() = default;
  UserPurView(std::int64_t value) : bits(value) {}  // NOLINT: assigned from the protocol's value
  UserPurView& operator=(std::int64_t value) {
    bits = value;
    return *this;
  }
};

struct UserRecord {
  static constexpr std::int32_t kTradingUser = 1;

  std::int32_t m_UserID = 0;
  std::int32_t m_CtrlID = 0;
  std::int32_t m_UserAttr = 0;  // kTradingUser, else a group with members
  double m_Fee = 0;
  double m_Borrow = 0;
  double m_ForceRatio = 0;
  double m_IntrRate = 0;
  double m_AlertRatio = 0;
  double m_LeveRage = 0;
  double m_MustRepay = 0;
  double m_LimitSingle = 0;
  double m_managFeeRate = 0;
  double m_CutRate = 0;
  double m_FeeLimit = 0;
  std::int32_t m_LastDateIntr = 0;
  std::int32_t m_CutCycleMonth = 0;
  std::int32_t m_CutDate = 0;
  std::int32_t m_CutLastDate = 0;
  UserPurView m_UserPurView;
  std::int32_t m_EndDate = 0;
  char m_UserName[64] = {};  // GBK

  bool IsGroup() const { return m_UserAttr != kTradingUser; }
  void SetUserName(const std::string& gbkName) { CopyFixedText(m_UserName, gbkName); }
  std::string UserName() const { return FixedTextString(m_UserName); }

  bool operator<(UserRecord other) const { return m_UserID < other.m_UserID; }
};
#pragma pack(pop)

// A group's own record (ordered by id) to the records of its members.
using GroupMemberMap = std::map<UserRecord, std::vector<UserRecord>>;

static_assert(alignof(UserPurView) == 4, "UserPurView fits the 4-byte packing");
static_assert(sizeof(UserRecord) == 192, "UserRecord layout");
static_assert(offsetof(UserRecord, m_UserAttr) == 8 && offsetof(UserRecord, m_Fee) == 12 &&
                  offsetof(UserRecord, m_Borrow) == 20 && offsetof(UserRecord, m_ForceRatio) == 28 &&
                  offsetof(UserRecord, m_IntrRate) == 36 && offsetof(UserRecord, m_AlertRatio) == 44 &&
                  offsetof(UserRecord, m_LeveRage) == 52 && offsetof(UserRecord, m_MustRepay) == 60 &&
                  offsetof(UserRecord, m_LimitSingle) == 68 && offsetof(UserRecord, m_managFeeRate) == 76 &&
                  offsetof(UserRecord, m_CutRate) == 84 && offsetof(UserRecord, m_FeeLimit) == 92 &&
                  offsetof(UserRecord, m_LastDateIntr) == 100 && offsetof(UserRecord, m_CutCycleMonth) == 104 &&
                  offsetof(UserRecord, m_CutDate) == 108 && offsetof(UserRecord, m_CutLastDate) == 112 &&
                  offsetof(UserRecord, m_UserPurView) == 116 && offsetof(UserRecord, m_EndDate) == 124 &&
                  offsetof(UserRecord, m_UserName) == 128,
              "UserRecord layout");
