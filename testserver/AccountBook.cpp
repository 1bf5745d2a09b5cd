/*
 * Keeps an in-memory account book for the test server, seeded from the demo data, and registers
 * handlers that read and change it. RegisterAccountBook creates one shared Book and binds each of
 * seven ask types to one of its methods. Every method holds the mutex while it builds its reply,
 * and a rejected request gets a reply carrying only error code 1 and a text. List and Totals serve
 * only the manager and cover every account in ascending id order, so new accounts, changed
 * settings and group moves show up in later lists.
 */
#include "AccountBook.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"

using namespace ZQ;

namespace {

// One account's state. The defaults here are what a new account starts with, and what Totals
// reports until Settings changes them.
struct Account {
  demo::User user;
  double fee = 0.0003, feeLimit = 1, borrow = 0, forceRatio = 0.3, alertRatio = 0.5, leverage = 2;
  double limitSingle = 0, manageFeeRate = 0, cutRate = 0;
  int cutCycleMonth = 0;
  std::string passwordDigest;  // the last digest set by a password change
};

class Book {
 public:
  explicit Book(const demo::DemoData& data) : managerId_(data.manager().id) {
    // The manager heads the list as a group of its own: the client hangs the groups and
    // users under the signed-in user's own record.
    accounts_[managerId_].user = data.manager();
    for (const demo::User& u : data.users()) {
      Account a;
      a.user = u;
      // Only users of kind 1 get a starting borrow, set by id % 3 to 0, 5000 or 10000. For
      // example, id 10007 gives 10007 % 3 = 2, so the borrow is 10000.
      a.borrow = u.kind == 1 ? 5000.0 * static_cast<double>(u.id % 3) : 0;
      accounts_[u.id] = a;
    }
  }

  // Only the manager may list. Every account, the manager's own included, is sent with its group
  // id as the ctrl id.
  std::string List(const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES r;
    if (q.m_userid() != managerId_) return Fail(&r, u8"无权限");
    for (const auto& entry : accounts_) {
      const demo::User& u = entry.second.user;
      auto* rec = r.add_m_pack();
      rec->set_m_userid(u.id);
      rec->set_m_ctrlid(u.groupId);
      rec->set_m_username(u.name);
      rec->set_m_userattr(u.kind);
      rec->set_m_userpurview(u.purview);
      rec->set_m_enddate(u.endDate);
    }
    return r.SerializeAsString();
  }

  // Uses the same permission check as List. It sends one record per account, carrying the settings
  // kept in Account.
  std::string Totals(const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES r;
    if (q.m_userid() != managerId_) return Fail(&r, u8"无权限");
    for (const auto& entry : accounts_) {
      const Account& a = entry.second;
      auto* rec = r.add_m_pack();
      rec->set_m_userid(a.user.id);
      rec->set_m_ctrluserid(a.user.groupId);
      rec->set_m_userattr(a.user.kind);
      rec->set_m_fee(a.fee);
      rec->set_m_borrow(a.borrow);
      rec->set_m_forceratio(a.forceRatio);
      rec->set_m_alertratio(a.alertRatio);
      rec->set_m_leverage(a.leverage);
      rec->set_m_limitsingle(a.limitSingle);
      rec->set_m_managfeerate(a.manageFeeRate);
      rec->set_m_cutrate(a.cutRate);
      rec->set_m_feelimit(a.feeLimit);
      rec->set_m_cutcyclemonth(a.cutCycleMonth);
      rec->set_m_userper(a.user.purview);
      rec->set_m_enddate(static_cast<std::uint32_t>(a.user.endDate));
      rec->set_m_username(a.user.name);
    }
    return r.SerializeAsString();
  }

  // Creates a trader (kind 1) under an existing group, with a fixed purview. Ids come from
  // nextTraderId_, so the first is 39001 and the next 39002. The password is only checked for
  // being non-empty and is not kept.
  std::string NewTrader(const ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES r;
    if (q.m_username().empty() || q.m_userpassword().empty()) return Fail(&r, u8"用户名或密码为空");
    // Any existing account that is not of kind 1 is accepted as the group, the manager included.
    if (!IsGroup(q.m_ctrlid())) return Fail(&r, u8"分组不存在");
    Account a;
    a.user = demo::User{nextTraderId_++, q.m_ctrlid(), 1, q.m_username(), 0x7B, q.m_enddate()};
    accounts_[a.user.id] = a;
    r.set_m_uerid(a.user.id);
    return r.SerializeAsString();
  }

  // A new group always hangs directly under the manager and takes ids from 29001 upward. Only an
  // empty name is refused, so duplicate names are accepted.
  std::string NewGroup(const ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES r;
    if (q.m_username().empty()) return Fail(&r, u8"组名为空");
    Account a;
    a.user = demo::User{nextGroupId_++, managerId_, 2, q.m_username(), 0x7B, q.m_enddate()};
    accounts_[a.user.id] = a;
    r.set_m_userid(a.user.id);
    return r.SerializeAsString();
  }

  // Stores the digest only when it has the required form; a rejected request leaves the earlier
  // digest in place.
  std::string Password(const ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES r;
    Account* a = Find(q.m_userid());
    if (!a) return Fail(&r, u8"用户不存在");
    if (!IsHexDigest(q.m_userpasswd())) return Fail(&r, u8"密码格式错误");
    a->passwordDigest = q.m_userpasswd();
    return r.SerializeAsString();
  }

  // Overwrites every settings field from the request, zeros included; borrow and leverage are left
  // as they were.
  std::string Settings(const ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES r;
    Account* a = Find(q.m_userid());
    if (!a) return Fail(&r, u8"用户不存在");
    a->fee = q.m_feeratio();
    a->forceRatio = q.m_forceratio();
    // The request carries the low 32 bits; the high ones stay.
    a->user.purview = (a->user.purview & ~std::int64_t{0xFFFFFFFF}) |
                      static_cast<std::int64_t>(static_cast<std::uint32_t>(q.m_userperview()));
    a->alertRatio = q.m_useralert();
    a->limitSingle = q.m_limitsigratio();
    a->manageFeeRate = q.m_managfeerate();
    a->cutRate = q.m_cutrate();
    a->feeLimit = q.m_feelimit();
    a->cutCycleMonth = q.m_cutcyclemonth();
    return r.SerializeAsString();
  }

  // Checks run in order: both ids exist and the target is a group; the account's current group
  // equals m_currctrlid, so a request built from an outdated view is refused; the target is
  // neither the account itself nor below it.
  std::string MoveGroup(const ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES r;
    Account* a = Find(q.m_userid());
    if (!a || !IsGroup(q.m_modifyctrlid())) return Fail(&r, u8"用户或分组不存在");
    if (a->user.groupId != q.m_currctrlid()) return Fail(&r, u8"当前分组不符");
    if (IsWithin(q.m_modifyctrlid(), a->user.id)) return Fail(&r, u8"分组不能移入自身");
    a->user.groupId = q.m_modifyctrlid();
    return r.SerializeAsString();
  }

 private:
  // Clears anything already set, so the reply carries only error code 1 and the text.
  template <class Reply>
  static std::string Fail(Reply* r, const char* info) {
    r->Clear();
    r->set_m_errcode(1);
    r->set_m_info(info);
    return r->SerializeAsString();
  }
  // Accepts exactly 32 characters from 0-9 and a-f; a capital hex letter makes it fail.
  static bool IsHexDigest(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
      if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
  }
  Account* Find(std::int64_t id) {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? nullptr : &it->second;
  }
  // Any account not of kind 1 counts as a group, the manager included.
  bool IsGroup(std::int64_t id) {
    const Account* a = Find(id);
    return a && a->user.kind != 1;
  }
  // Whether `id` is `group` or lies below it, so that a move there would close a cycle.
  bool IsWithin(std::int64_t id, std::int64_t group) {
    // The walk goes from the target group up through its parents and is capped at one more step
    // than there are accounts, which ends it even if the links already loop. Example: moving group
    // 29001 into 29002, whose parent is 29001, steps from 29002 to 29001, which equals the moving
    // account, so the move is refused.
    for (std::size_t steps = 0; steps <= accounts_.size(); ++steps) {
      if (id == group) return true;
      const Account* a = Find(id);
      if (!a) return false;
      id = a->user.groupId;
    }
    return true;  // already a cycle: refuse anything more
  }

  // Guards accounts_ and both id counters; each public method holds it for its whole run.
  std::mutex mutex_;
  std::int64_t managerId_;
  std::map<std::int64_t, Account> accounts_;  // listed in ascending id order
  // Next ids to hand out, each advanced once per successful create and never handed back.
  std::int64_t nextTraderId_ = 39001;
  std::int64_t nextGroupId_ = 29001;
};

}  // namespace

// One Book is shared by all seven handlers through shared_ptr, so every lambda keeps it alive and
// they all see the same state. RegisterMoreAnswers registers these same ask types, so calling both
// on one table makes Register throw std::logic_error.
void RegisterAccountBook(AnswerTable* t, const demo::DemoData* data) {
  auto book = std::make_shared<Book>(*data);
  t->Register<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ, ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES>(
      1050009, [book](const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ& q) { return book->List(q); });
  t->Register<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ, ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES>(
      1050022, [book](const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ& q) { return book->Totals(q); });
  t->Register<ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ, ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES>(
      1050008, [book](const ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ& q) { return book->NewTrader(q); });
  t->Register<ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ, ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES>(
      1050017, [book](const ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ& q) { return book->NewGroup(q); });
  t->Register<ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ, ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES>(
      1050020, [book](const ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ& q) { return book->Password(q); });
  t->Register<ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ, ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES>(
      1050021, [book](const ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ& q) { return book->Settings(q); });
  t->Register<ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ, ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES>(
      1050023, [book](const ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ& q) { return book->MoveGroup(q); });
}
