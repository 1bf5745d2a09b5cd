#pragma once
// What the account detail pages ask for and what it becomes on the wire. A page posts a
// change code with the fields the manager edited; the pane plans one request from them
// laid over the selected user's current record, reads the reply back into a text to show
// and, once the server has accepted it, writes what the request carried into the user
// store.
#include <array>
#include <cstdint>
#include <string>

#include "UserRecord.h"

class AskCallback;
class CClientAsk;

namespace accounts {

// wParam of UM_USER_CHANGED from a detail page to the pane.
enum ChangeCode : int {
  kChangePassword = 1,  // lParam: the page's NUL-terminated hex digest
  kChangePermission = 2,
  kChangeRisk = 3,  // sent by no page; handled as kChangePermission
  kChangeFee = 4,
  kChangeCredit = 5,
  kChangeGroup = 6,
};

// The record fields a page's change may carry besides permission bits.
enum CarriedField : unsigned {
  kCarriesFee = 1u << 0,
  kCarriesFeeLimit = 1u << 1,
  kCarriesAlert = 1u << 2,
  kCarriesForce = 1u << 3,
  kCarriesGroup = 1u << 4,
  kCarriesStatus = 1u << 5,  // the account status, as its three permission bits
};

constexpr std::size_t kCarriedFields = 6;

// What a page's submit carries (lParam of UM_USER_CHANGED for codes 2 to 6): the fields
// the manager edited, with their values, the page's edit clock at the submit and, for
// each field and check box bit carried, the clock at the manager's last edit of it (0:
// never edited, it carries what the tab showed). A later change that carries the same
// edit as a refused one is thus told from one that carries a newer edit.
struct PageChange {
  unsigned fields = 0;      // CarriedField flags
  std::int64_t bits = 0;    // the permission bits it sets; their values in `values`
  UserRecord values;        // the carried fields' values
  std::uint64_t editClock = 0;
  std::array<std::uint64_t, kCarriedFields> fieldEditedAt{};  // by CarriedField bit number
  std::array<std::uint64_t, 7> bitEditedAt{};  // by permission bit number; not for a status change

  // Carries `field`, last edited at `editedAt`.
  void Carry(CarriedField field, std::uint64_t editedAt);
  // Carries the check box bit `bit`, last edited at `editedAt`.
  void CarryBit(std::int64_t bit, std::uint64_t editedAt);
  bool CarriesNothing() const { return fields == 0 && bits == 0; }
};

// Leaves out of `later`, a change from the same tab submitted before `refused` was
// answered, the edits that `refused` carried and the server refused: each field or check
// box that both carry and that the manager has not edited again since `refused` was
// submitted. A status change carries its three bits as one field, apart from the boxes.
void LeaveOutRefused(const PageChange& refused, PageChange* later);

// What an accepted request leaves on the server: a settings request (1050021) sets every
// field it carries, a group request (1050023) the group. askType 0 changes no record.
struct ChangeEffect {
  int askType = 0;
  std::int64_t userId = 0;
  UserRecord carried;  // settings: the record whose fields went out
  std::int32_t fromGroup = 0, toGroup = 0;  // group
  int code = 0;  // the change it came from: the tab that shows its fields
  PageChange page;  // what that tab sent, and when
};

// The detail tab (0 permissions, 1 credit, 2 fees) whose fields a change of `code` sets,
// or -1 (the password, an unknown code).
int TabOfChange(int code);

// Writes into `record` (the user as it is now) what the effect's request carried: for
// settings the fee, fee limit, alert and force ratios, single limit, management fee rate,
// cut rate, cut cycle and the low 32 permission bits (the high ones stay); for a group
// change the group. Nothing else: the end date, for one, is not on the wire.
void ApplyEffect(const ChangeEffect& effect, UserRecord* record);

// One request to send, or none (askType 0).
struct ChangePlan {
  ChangePlan() = default;
  ChangePlan(const ChangePlan&) = delete;
  ChangePlan& operator=(const ChangePlan&) = delete;
  ~ChangePlan();

  int askType = 0;
  std::int64_t userId = 0;
  std::string passwordDigest;  // password change
  UserRecord record;           // settings change: the record sent
  std::int64_t currCtrlId = 0;  // group change
  std::int64_t modifyCtrlId = 0;
  ChangeEffect effect;  // what the store takes once the server has accepted it
};

// `selected` is the selected user's current record. Settings changes send it with the
// fields of that code that the page's change carries laid over it (the permission bits
// bit by bit, 0x4 and the high word never; fee and fee limit; alert and force ratios), so
// nothing the manager left alone, nor another user's or a stale value, goes out; a change
// that carries none re-sends the record. A group change needs its group. `page` is the
// page's change (codes 2 to 6), `digest` the password page's text (code 1). No request
// for an unknown code, a missing argument or an empty digest.
void PlanChange(int code, const UserRecord& selected, const PageChange* page, const char* digest,
                ChangePlan* plan);

// Sends the planned request; the digest is wiped from the plan.
void SendChange(CClientAsk* ask, const AskCallback& callback, ChangePlan* plan);

// A reply of one of the account operations, read through the request layer's reply
// helper: shown only when `read`; the text is the success text or the server's, in GBK.
struct ChangeOutcome {
  std::int64_t askType = 0;
  bool read = false;
  int errCode = 0;
  std::string text;
};
// For 1050020, 1050021, 1050023 ("修改成功"), 1050008 and 1050017 ("添加成功"); false
// for any other ask type.
bool ReadChangeReply(std::int64_t askType, const std::string& payload, std::int64_t result, ChangeOutcome* out);

}  // namespace accounts
