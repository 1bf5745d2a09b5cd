/*
 * Registers further test-server answers that read the demo data but store nothing: order and deal
 * history, a watch list, and account operations. Each handler checks the request against DemoData,
 * then returns either a reply built from it or a reply holding only an error code and text. The
 * account handlers answer the same ask types as RegisterAccountBook, but with fixed ids and no
 * stored changes. A table therefore takes one set or the other, because Register throws when it
 * meets an ask type a second time.
 */
#include "AnswersMore.h"

#include <cctype>

#include "DemoAnswers.h"
#include "NQR_ASK_USACLEAR_QUERY_FUNDBILL.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISTURNOVER.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"

using namespace ZQ;
using demo::DemoData;

namespace {

// Builds a fresh reply with only the error code (1 unless given) and the text set.
template <class Reply>
std::string Fail(const char* info, int code = 1) {
  Reply r;
  r.set_m_errcode(code);
  r.set_m_info(info);
  return r.SerializeAsString();
}

// The manager or any demo user counts; nothing checks whether the id belongs to a group.
bool KnownUser(const DemoData* d, std::int64_t id) {
  if (id == d->manager().id) return true;
  for (const demo::User& u : d->users())
    if (u.id == id) return true;
  return false;
}

// Accepts exactly 32 characters from 0-9 and a-f; a capital hex letter makes it fail.
bool IsHexDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

void History(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES>(
      1060018, [d](const ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES r;
        for (const demo::Order& o : d->OrdersOf(q.m_userid())) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(o.code);
          rec->set_m_orderid(o.orderId);
          rec->set_m_bussprice(o.price);
          rec->set_m_orderstatus(o.status);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES>(
      1060021, [d](const ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES r;
        // The request's user id is widened to int64 before the deals lookup, as in the fund bill
        // handler below.
        for (const demo::Order& o : d->DealsOf(static_cast<std::int64_t>(q.m_userid()))) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(o.code);
          rec->set_m_orderid(o.orderId);
          rec->set_m_machedqty(o.qty);
          rec->set_m_machedprice(o.price);
          rec->set_m_bstype(o.side);
          rec->set_m_turnovertime(static_cast<std::uint64_t>(o.time));
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES>(
      1060017, [d](const ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES r;
        for (const demo::Order& o : d->DealsOf(static_cast<std::int64_t>(q.m_userid()))) {
          auto* rec = r.add_m_pack();
          rec->set_m_userid(q.m_userid());
          rec->set_m_stockid(o.code);
          rec->set_m_tranceprice(o.price);
          rec->set_m_trancenum(static_cast<std::uint32_t>(o.qty));
          // Every bill line takes the request's start date as its trade date, and its amount is
          // price times quantity, e.g. 12.5 * 200 = 2500.
          rec->set_m_trddate(q.m_startdate());
          rec->set_m_cptlamt(o.price * o.qty);
        }
        return r.SerializeAsString();
      });
}

void WatchList(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES>(
      1060027, [d](const ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ&) {
        ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES r;
        // Returns the first five demo stocks, or fewer if the demo has fewer; the request's
        // contents are ignored.
        for (std::size_t i = 0; i < 5 && i < d->stocks().size(); ++i) r.add_m_pack()->set_m_stockid(d->stocks()[i].code);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(
      1060029, [d](const ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ& q) {
        // Rejects the whole update at the first code not found in the demo data. Otherwise it
        // replies empty and stores nothing.
        for (const auto& item : q.m_pack())
          if (!d->FindStock(CodeText(item.m_stockid())))
            return Fail<ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(u8"股票不存在");
        return ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES().SerializeAsString();
      });
}

void Accounts(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ, ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES>(
      1050013, [d](const ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ& q) {
        if (!d->FindStock(CodeText(q.m_stockid())))
          return Fail<ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES>(u8"股票不存在");
        ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES r;
        // A price of zero or less is replaced by 1 so the division is defined. The buy count is
        // cash / price, truncated: cash 10000 at price 12.5 gives 800.
        const double price = q.m_price() > 0 ? q.m_price() : 1;
        r.set_m_buynum(static_cast<int>(d->FundOf(q.m_userid()).cash / price));
        // The sell count is the quantity of a position with the same code; if several match the
        // last one wins, and if none match it stays unset.
        for (const demo::Position& p : d->PositionsOf(q.m_userid()))
          if (p.code == CodeText(q.m_stockid())) r.set_m_sellnum(static_cast<int>(p.qty));
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ, ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES>(
      1050022, [d](const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ& q) {
        // Every demo user gets the same fixed settings, and the manager's own record is not
        // listed.
        if (q.m_userid() != d->manager().id)
          return Fail<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES>(u8"无权限");
        ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES r;
        for (const demo::User& u : d->users()) {
          auto* rec = r.add_m_pack();
          rec->set_m_userid(u.id);
          rec->set_m_ctrluserid(u.groupId);
          rec->set_m_userattr(u.kind);
          rec->set_m_fee(0.0003);
          rec->set_m_forceratio(0.3);
          rec->set_m_alertratio(0.5);
          rec->set_m_leverage(2);
          rec->set_m_userper(u.purview);
          rec->set_m_enddate(static_cast<std::uint32_t>(u.endDate));
          rec->set_m_username(u.name);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ, ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES>(
      1050008, [d](const ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ& q) {
        if (q.m_username().empty() || q.m_userpassword().empty())
          return Fail<ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES>(u8"用户名或密码为空");
        if (!KnownUser(d, q.m_ctrlid())) return Fail<ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES>(u8"分组不存在");
        ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES r;
        // Every accepted request gets the same id, because nothing is stored; the group handler
        // below does the same with 29001.
        r.set_m_uerid(39001);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ, ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES>(
      1050017, [](const ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ& q) {
        if (q.m_username().empty()) return Fail<ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES>(u8"组名为空");
        ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_RES r;
        r.set_m_userid(29001);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ, ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES>(
      1050020, [d](const ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ& q) {
        // Both checks must pass, and then an empty reply is sent; the digest is not kept.
        if (!KnownUser(d, q.m_userid())) return Fail<ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES>(u8"用户不存在");
        if (!IsHexDigest(q.m_userpasswd()))
          return Fail<ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES>(u8"密码格式错误");
        return ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_RES().SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ, ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES>(
      1050021, [d](const ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ& q) {
        // Only the user's existence is checked; the settings are not kept.
        if (!KnownUser(d, q.m_userid())) return Fail<ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES>(u8"用户不存在");
        return ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES().SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ, ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES>(
      1050023, [d](const ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ& q) {
        // Only the existence of both ids is checked, and nothing moves.
        if (!KnownUser(d, q.m_userid()) || !KnownUser(d, q.m_modifyctrlid()))
          return Fail<ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES>(u8"用户或分组不存在");
        return ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES().SerializeAsString();
      });
}

}  // namespace

// The three groups register disjoint ask types, so their order does not matter, but each ask type
// may appear only once on the table.
void RegisterMoreAnswers(AnswerTable* table, DemoData* data) {
  History(table, data);
  WatchList(table, data);
  Accounts(table, data);
}
