/*
 * Turns a detail page's change into one request and reads that request's reply. PageChange records
 * which fields and permission bits a submit carries, and when each was last edited. PlanChange
 * lays these over the selected record to fill a ChangePlan, and SendChange passes the plan to the
 * request layer. ReadChangeReply turns a reply payload into a ChangeOutcome, and ApplyEffect
 * writes an accepted plan's effect into a record. LeaveOutRefused compares edit clocks to strip
 * refused edits from a later change.
 */
#include "ChangeProtocol.h"

#include <cstring>

#include "AccountRules.h"
#include "AskCallback.h"
#include "ClientAsk.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "RequestBuilders.h"
#include "SecureClear.h"
#include "TextCodec.h"

namespace accounts {

// The digest is wiped whether or not the plan was ever sent.
ChangePlan::~ChangePlan() { SecureClear(&passwordDigest); }

namespace {

// Returns the number of the highest set bit: 0x1 gives 0, 0x10 gives 4 and 0x20 gives 5. Zero also
// gives 0.
std::size_t BitNumber(std::uint64_t bit) {
  std::size_t n = 0;
  while (bit > 1) {
    bit >>= 1;
    ++n;
  }
  return n;
}

}  // namespace

void PageChange::Carry(CarriedField field, std::uint64_t editedAt) {
  fields |= field;
  // Each CarriedField is a single flag, so its bit number indexes fieldEditedAt; kCarriesGroup
  // (0x10) stores at index 4.
  fieldEditedAt[BitNumber(field)] = editedAt;
}

void PageChange::CarryBit(std::int64_t bit, std::uint64_t editedAt) {
  if (bit <= 0) return;
  const std::size_t n = BitNumber(static_cast<std::uint64_t>(bit));
  // bitEditedAt covers bits 0x1 to 0x40. A negative, zero or higher bit such as 0x80 (bit number
  // 7) is not carried.
  if (n >= bitEditedAt.size()) return;
  bits |= bit;
  bitEditedAt[n] = editedAt;
}

void LeaveOutRefused(const PageChange& refused, PageChange* later) {
  // An edit counts as the refused one when it was made at or before the refused submit. With a
  // refused editClock of 12, a bit edited at 9 is dropped and one edited at 15 is kept.
  const auto sameEdit = [&refused](std::uint64_t editedAt) { return editedAt <= refused.editClock; };
  // When either change carries the status, its bits stand for the status field and are handled in
  // the loop below, not box by box.
  if (!(refused.fields & kCarriesStatus) && !(later->fields & kCarriesStatus)) {
    for (std::size_t n = 0; n < later->bitEditedAt.size(); ++n) {
      const std::int64_t bit = std::int64_t{1} << n;
      if ((refused.bits & later->bits & bit) && sameEdit(later->bitEditedAt[n])) later->bits &= ~bit;
    }
  }
  for (std::size_t n = 0; n < kCarriedFields; ++n) {
    const unsigned field = 1u << n;
    if (!(refused.fields & later->fields & field) || !sameEdit(later->fieldEditedAt[n])) continue;
    later->fields &= ~field;
    // The status travels as its three permission bits, so leaving it out clears the bits too.
    if (field == kCarriesStatus) later->bits = 0;
  }
}

int TabOfChange(int code) {
  switch (code) {
    // Permission, risk and group changes all show on the first tab.
    case kChangePermission:
    case kChangeRisk:
    case kChangeGroup:
      return 0;
    case kChangeCredit:
      return 1;
    case kChangeFee:
      return 2;
    default:
      return -1;
  }
}

void ApplyEffect(const ChangeEffect& effect, UserRecord* record) {
  if (effect.askType == Ask::kModifyUserGroup) {
    record->m_CtrlID = effect.toGroup;
  } else if (effect.askType == Ask::kUpdateUserInf) {
    const UserRecord& sent = effect.carried;
    record->m_Fee = sent.m_Fee;
    record->m_ForceRatio = sent.m_ForceRatio;
    // Only the low word comes from the request. A stored mask of 0x100000003 with 0x9 sent becomes
    // 0x100000009.
    record->m_UserPurView = (record->m_UserPurView.bits & ~std::int64_t{0xFFFFFFFF}) |
                            (sent.m_UserPurView.bits & std::int64_t{0xFFFFFFFF});
    record->m_AlertRatio = sent.m_AlertRatio;
    record->m_LimitSingle = sent.m_LimitSingle;
    record->m_managFeeRate = sent.m_managFeeRate;
    record->m_CutRate = sent.m_CutRate;
    record->m_FeeLimit = sent.m_FeeLimit;
    record->m_CutCycleMonth = sent.m_CutCycleMonth;
  }
}

void PlanChange(int code, const UserRecord& selected, const PageChange* page, const char* digest,
                ChangePlan* plan) {
  // askType is reset first, so every early return below means that no request is made.
  plan->askType = 0;
  plan->userId = selected.m_UserID;
  plan->effect.code = code;
  if (code == kChangePassword) {
    if (digest == nullptr || digest[0] == '\0') return;
    // At most 127 bytes of the digest are kept.
    plan->passwordDigest.assign(digest, strnlen(digest, 127));
    plan->askType = Ask::kUpdateUserAccountInf;
    return;
  }
  if (page == nullptr) return;
  plan->effect.page = *page;
  // A settings request carries the whole record, so it starts from the selected user's current
  // values.
  plan->record = selected;
  UserRecord& record = plan->record;
  const UserRecord& typed = page->values;
  switch (code) {
    case kChangePermission:
    case kChangeRisk: {
      // Only the carried bits within kPageBits change. With 0x5 stored and bit 0x2 carried as set,
      // the mask becomes (0x5 & ~0x2) | 0x2 = 0x7, and bit 0x4 is never touched.
      const std::int64_t bits = page->bits & kPageBits;
      record.m_UserPurView = (record.m_UserPurView.bits & ~bits) | (typed.m_UserPurView.bits & bits);
      break;
    }
    case kChangeFee:
      if (page->fields & kCarriesFee) record.m_Fee = typed.m_Fee;
      if (page->fields & kCarriesFeeLimit) record.m_FeeLimit = typed.m_FeeLimit;
      break;
    case kChangeCredit:
      if (page->fields & kCarriesAlert) record.m_AlertRatio = typed.m_AlertRatio;
      if (page->fields & kCarriesForce) record.m_ForceRatio = typed.m_ForceRatio;
      break;
    case kChangeGroup:
      // A group change that does not carry the group asks for nothing.
      if (!(page->fields & kCarriesGroup)) return;
      plan->currCtrlId = selected.m_CtrlID;
      plan->modifyCtrlId = typed.m_CtrlID;
      plan->askType = Ask::kModifyUserGroup;
      plan->effect.askType = Ask::kModifyUserGroup;
      plan->effect.userId = plan->userId;
      plan->effect.fromGroup = selected.m_CtrlID;
      plan->effect.toGroup = typed.m_CtrlID;
      return;
    default:
      return;
  }
  plan->askType = Ask::kUpdateUserInf;
  plan->effect.askType = Ask::kUpdateUserInf;
  plan->effect.userId = plan->userId;
  // The effect keeps a copy of the record as sent, so ApplyEffect later writes exactly what went
  // out.
  plan->effect.carried = plan->record;
}

void SendChange(CClientAsk* ask, const AskCallback& callback, ChangePlan* plan) {
  switch (plan->askType) {
    case Ask::kUpdateUserAccountInf:
      // The digest is moved into the request and then wiped from the plan.
      ask->ReqUpdateUserAccountInf(callback, plan->userId, std::move(plan->passwordDigest));
      SecureClear(&plan->passwordDigest);
      break;
    case Ask::kUpdateUserInf:
      ask->ReqUpdateUserInf(callback, plan->userId, &plan->record);
      break;
    case Ask::kModifyUserGroup:
      ask->ReqModifyUserGroup(callback, plan->userId, plan->currCtrlId, plan->modifyCtrlId);
      break;
    default:
      break;
  }
}

namespace {

template <class Reply>
void ReadAs(const std::string& payload, std::int64_t result, const char* success, ChangeOutcome* out) {
  Reply reply;
  // When the reply cannot be read, only read (false) and askType are set.
  out->read = ReadReply(payload, result, &reply);
  if (!out->read) return;
  out->errCode = reply.m_errcode();
  // Error code 0 gives the fixed success text; any other code gives the server's info converted
  // from UTF-8 to GBK.
  out->text = reply.m_errcode() == 0 ? std::string(success) : Utf8ToGbk(reply.m_info());
}

}  // namespace

bool ReadChangeReply(std::int64_t askType, const std::string& payload, std::int64_t result, ChangeOutcome* out) {
  *out = ChangeOutcome();
  out->askType = askType;
  switch (askType) {
    case Ask::kUpdateUserAccountInf:
      ReadAs<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES>(payload, result, "修改成功", out);
      return true;
    case Ask::kUpdateUserInf:
      ReadAs<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES>(payload, result, "修改成功", out);
      return true;
    case Ask::kModifyUserGroup:
      ReadAs<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES>(payload, result, "修改成功", out);
      return true;
    case Ask::kNewTradUser:
      ReadAs<ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES>(payload, result, "添加成功", out);
      return true;
    case Ask::kNewCtrlUser:
      ReadAs<ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES>(payload, result, "添加成功", out);
      return true;
    default:
      // For an unknown ask type, the outcome holds only askType and is left unread.
      return false;
  }
}

}  // namespace accounts
