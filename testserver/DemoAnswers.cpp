#include "DemoAnswers.h"

#include <algorithm>

#include "AnswersMore.h"
#include "TradingAnswers.h"
#include "ChartAnswers.h"
#include "MovingQuotes.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_STOCK_CJMX.pb.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_TICK.pb.h"
#include "NQR_ASK_UNSUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"

using namespace ZQ;
using demo::DemoData;

std::string CodeText(const std::string& field) { return field.substr(0, field.find('\0')); }

namespace {

// Page `page` (from 1) of `size` items counted back from the newest; the whole list for size < 1.
template <class T>
std::vector<T> LastPage(const std::vector<T>& all, int page, int size) {
  if (size < 1) return all;
  const std::size_t skip = static_cast<std::size_t>(std::max(page, 1) - 1) * static_cast<std::size_t>(size);
  if (skip >= all.size()) return {};
  const std::size_t end = all.size() - skip;
  const std::size_t begin = end > static_cast<std::size_t>(size) ? end - size : 0;
  return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end));
}

template <class Record>
void FillBar(Record* r, const demo::Bar& b) {
  r->set_m_high(b.high);
  r->set_m_low(b.low);
  r->set_m_open(b.open);
  r->set_m_close(b.close);
  r->set_m_time(b.time);
  r->set_m_amount(b.amount);
  r->set_m_volume(b.volume);
}

void Login(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USATRA_LOGIN_REQ, ZQ_NQR_ASK_USATRA_LOGIN_RES>(
      1050006, [d](const ZQ_NQR_ASK_USATRA_LOGIN_REQ& q) {
        ZQ_NQR_ASK_USATRA_LOGIN_RES r;
        const demo::User* user = d->FindUserByName(q.m_username());
        if (!user || user->id != d->manager().id) {
          r.set_m_errcode(8);
          r.set_m_info(u8"用户不存在");
        } else if (q.m_password() != d->passwordDigest) {
          r.set_m_errcode(1);
          r.set_m_info(u8"密码错误");
        } else {
          r.set_m_userpurview(user->purview);
          r.set_m_enddate(user->endDate);
          r.set_m_userattribute(user->kind);
          r.set_m_userid(user->id);
        }
        return r.SerializeAsString();
      });
}

void Market(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_ALL_STOCKNAME_REQ, ZQ_NQR_ASK_ALL_STOCKNAME_RES>(
      1010002, [d](const ZQ_NQR_ASK_ALL_STOCKNAME_REQ&) {
        ZQ_NQR_ASK_ALL_STOCKNAME_RES r;
        for (const demo::Stock& s : d->stocks()) {
          auto* rec = r.add_m_stocknameary();
          rec->set_m_stockid(s.code);
          rec->set_m_stockname(s.name);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_STOCK_DETAIL_REQ, ZQ_NQR_ASK_STOCK_DETAIL_RES>(
      1010007, [d](const ZQ_NQR_ASK_STOCK_DETAIL_REQ& q) {
        ZQ_NQR_ASK_STOCK_DETAIL_RES r;
        r.set_m_serverstate("1");
        for (const std::string& field : q.m_stockiday()) {
          const std::string code = CodeText(field);
          if (!d->FindStock(code)) continue;
          const demo::Quote quote = d->QuoteOf(code, DemoData::DemoNow());
          auto* rec = r.add_m_stockdetailay();
          rec->set_m_stockid(code);
          rec->set_m_newprice(quote.price);
          rec->set_m_high(quote.high);
          rec->set_m_low(quote.low);
          rec->set_m_open(quote.open);
          rec->set_m_close(quote.price);
          rec->set_m_lastclose(quote.lastClose);
          rec->set_m_volume(quote.volume);
          rec->set_m_yearhigh(quote.high * 1.3);
          rec->set_m_yearlow(quote.low * 0.7);
          rec->set_m_buyprice1(quote.bid);
          rec->set_m_sellprice1(quote.ask);
          rec->set_m_rise(quote.price - quote.lastClose);
          rec->set_m_rate((quote.price - quote.lastClose) / quote.lastClose * 100);
          rec->set_m_avgtvolume(quote.volume / 2);
          rec->set_m_time(quote.time);
          rec->set_m_operationtime(quote.time);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_KLINE_DAYLINE_REQ, ZQ_NQR_ASK_KLINE_DAYLINE_RES>(
      1010003, [d](const ZQ_NQR_ASK_KLINE_DAYLINE_REQ& q) {
        ZQ_NQR_ASK_KLINE_DAYLINE_RES r;
        const std::string code = CodeText(q.m_stockid());
        r.set_m_stockid(code);
        r.set_m_klinetype(q.m_klinetype());
        if (!d->FindStock(code)) {
          r.set_m_errcode(1);
          r.set_m_info(u8"证券代码不存在");
          return r.SerializeAsString();
        }
        for (const demo::Bar& b : LastPage(d->DayBars(code, 600), q.m_page(), q.m_singlesize()))
          FillBar(r.add_m_klineay(), b);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_KLINE_MIN_REQ, ZQ_NQR_ASK_KLINE_MIN_RES>(
      1010005, [d](const ZQ_NQR_ASK_KLINE_MIN_REQ& q) {
        ZQ_NQR_ASK_KLINE_MIN_RES r;
        const std::string code = CodeText(q.m_stockid());
        r.set_m_stockid(code);
        r.set_m_klinetype(q.m_klinetype());
        const demo::Stock* s = d->FindStock(code);
        if (!s) {
          r.set_m_errcode(1);
          r.set_m_info(u8"证券代码不存在");
          return r.SerializeAsString();
        }
        r.set_m_closeprice(s->lastClose);
        for (const demo::Bar& b : LastPage(d->MinuteBars(code, 390), q.m_page(), q.m_singlesize()))
          FillBar(r.add_m_klineay(), b);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_TICK_REQ, ZQ_NQR_ASK_TICK_RES>(1010011, [d](const ZQ_NQR_ASK_TICK_REQ& q) {
    ZQ_NQR_ASK_TICK_RES r;
    const std::string code = CodeText(q.m_stockid());
    const demo::Stock* s = d->FindStock(code);
    r.set_m_serverstate("1");
    if (!s) {
      r.set_m_errcode(1);
      r.set_m_info(u8"证券代码不存在");
      return r.SerializeAsString();
    }
    const demo::Quote quote = d->QuoteOf(code, DemoData::DemoNow());
    auto* p = r.add_m_spankou();
    p->set_m_stockid(code);
    p->set_m_newprice(quote.price);
    p->set_m_high(quote.high);
    p->set_m_low(quote.low);
    p->set_m_open(quote.open);
    p->set_m_close(quote.price);
    p->set_m_lastclose(quote.lastClose);
    p->set_m_volume(quote.volume);
    p->set_m_buyprice1(quote.bid);
    p->set_m_buyvolume1(300);
    p->set_m_sellprice1(quote.ask);
    p->set_m_sellvolume1(500);
    p->set_m_time(quote.time);
    p->set_m_operationtime(quote.time);
    p->set_m_stockname(s->name);
    for (const demo::Tick& tick : d->Ticks(code, 390)) {
      auto* rec = r.add_m_tickdataay();
      rec->set_m_price(tick.price);
      rec->set_m_time(tick.time);
      rec->set_m_volume(tick.volume);
    }
    return r.SerializeAsString();
  });
  t->Register<ZQ_NQR_ASK_STOCK_CJMX_REQ, ZQ_NQR_ASK_STOCK_CJMX_RES>(
      1010006, [d](const ZQ_NQR_ASK_STOCK_CJMX_REQ& q) {
        ZQ_NQR_ASK_STOCK_CJMX_RES r;
        const std::string code = CodeText(q.m_stockid());
        if (!d->FindStock(code)) return r.SerializeAsString();
        const demo::Quote quote = d->QuoteOf(code, DemoData::DemoNow());
        for (const demo::Tick& tick : d->Ticks(code, 50)) {
          auto* rec = r.add_m_stockdetailay();
          rec->set_m_stockid(code);
          rec->set_m_newprice(tick.price);
          rec->set_m_volume(tick.volume);
          rec->set_m_buyprice1(quote.bid);
          rec->set_m_sellprice1(quote.ask);
          rec->set_m_time(tick.time);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ, ZQ_NQR_ASK_SUBSCRIBE_STOCK_RES>(
      20001, [](const ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ&) { return ZQ_NQR_ASK_SUBSCRIBE_STOCK_RES().SerializeAsString(); });
  t->Register<ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ, ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_RES>(
      20002, [](const ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ&) { return ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_RES().SerializeAsString(); });
}

void Trading(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ, ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES>(
      1050009, [d](const ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ& q) {
        ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES r;
        if (q.m_userid() != d->manager().id) {
          r.set_m_errcode(1);
          r.set_m_info(u8"无权限");
          return r.SerializeAsString();
        }
        for (const demo::User& u : d->users()) {
          auto* rec = r.add_m_pack();
          rec->set_m_userid(u.id);
          rec->set_m_ctrlid(u.groupId);
          rec->set_m_username(u.name);
          rec->set_m_userattr(u.kind);
          rec->set_m_userpurview(u.purview);
          rec->set_m_enddate(u.endDate);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ, ZQ_NQR_ASK_USATRA_QRYENTRUST_RES>(
      1050002, [d](const ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ& q) {
        ZQ_NQR_ASK_USATRA_QRYENTRUST_RES r;
        for (const demo::Order& o : d->OrdersOf(q.m_userid())) {
          auto* rec = r.add_m_pack();
          rec->set_m_orderid(o.orderId);
          rec->set_m_orderqty(o.qty);
          rec->set_m_stockid(o.code);
          rec->set_m_entrust(o.time);
          rec->set_m_side(o.side);
          rec->set_m_entrustprice(o.price);
          rec->set_m_ordertype(2);
          rec->set_m_lastprice(o.price);
          rec->set_m_avgprice(o.status == 2 ? o.price : 0);
          rec->set_m_ordstatus(o.status);
          rec->set_m_leavessqty(o.status == 0 ? o.qty : 0);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_QRYDEAL_REQ, ZQ_NQR_ASK_USATRA_QRYDEAL_RES>(
      1050003, [d](const ZQ_NQR_ASK_USATRA_QRYDEAL_REQ& q) {
        ZQ_NQR_ASK_USATRA_QRYDEAL_RES r;
        int n = 0;
        for (const demo::Order& o : d->DealsOf(q.m_userid())) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(o.code);
          rec->set_m_clordid(o.orderId);
          rec->set_m_turnoverid("T" + std::to_string(++n) + o.orderId);
          rec->set_m_side(o.side);
          rec->set_m_ordtype(2);
          rec->set_m_tranprice(o.price);
          rec->set_m_matchedqty(o.qty);
          rec->set_m_matchedamt(o.price * o.qty);
          rec->set_m_tturnover(o.time);
        }
        r.set_m_dtotalassets(d->FundOf(q.m_userid()).cash);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ, ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES>(
      1050005, [d](const ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ& q) {
        ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES r;
        double holdAssets = 0, holdProfit = 0;
        for (const demo::Position& p : d->PositionsOf(q.m_userid())) {
          const demo::Quote quote = d->QuoteOf(p.code, DemoData::DemoNow());
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(p.code);
          rec->set_m_holdnum(p.qty);
          rec->set_m_holdcost(p.cost);
          rec->set_m_closeprice(quote.lastClose);
          rec->set_m_newprice(quote.price);
          rec->set_m_holdprofit((quote.price - p.cost) * static_cast<double>(p.qty));
          holdAssets += quote.price * static_cast<double>(p.qty);
          holdProfit += rec->m_holdprofit();
        }
        const demo::Fund fund = d->FundOf(q.m_userid());
        r.set_m_currmoney(fund.cash);
        r.set_m_borrowmoney(fund.borrowed);
        r.set_m_holdassets(holdAssets);
        r.set_m_holdprofit(holdProfit);
        r.set_m_totalassets(fund.cash + holdAssets - fund.borrowed);
        r.set_m_accessmoney(fund.cash);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_ENTRUST_REQ, ZQ_NQR_ASK_USATRA_ENTRUST_RES>(
      1050001, [d](const ZQ_NQR_ASK_USATRA_ENTRUST_REQ& q) {
        ZQ_NQR_ASK_USATRA_ENTRUST_RES r;
        std::string reason;
        if (!d->PlaceOrder(q.m_userid(), CodeText(q.m_stockid()), q.m_sides(), q.m_entrustnum(),
                           q.m_entrustprice(), &reason)) {
          r.set_m_errcode(1);
          r.set_m_info(reason);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_AKS_USATRA_CANCELLATION_REQ, ZQ_NQR_AKS_USATRA_CANCELLATION_RES>(
      1050004, [d](const ZQ_NQR_AKS_USATRA_CANCELLATION_REQ& q) {
        ZQ_NQR_AKS_USATRA_CANCELLATION_RES r;
        std::string reason;
        if (!d->CancelOrder(q.m_userid(), CodeText(q.m_orderid()), &reason)) {
          r.set_m_errcode(1);
          r.set_m_info(reason);
        }
        return r.SerializeAsString();
      });
}

}  // namespace

void RegisterDemoAnswers(AnswerTable* table, DemoData* data) {
  Login(table, data);
  Market(table, data);
  Trading(table, data);
  RegisterMoreAnswers(table, data);
  RegisterTradingAnswers(table, data);
  RegisterChartAnswers(table, data);
  RegisterMovingQuotes(table, data);
}
