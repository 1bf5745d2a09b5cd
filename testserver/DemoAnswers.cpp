/*
 * Registers the demo server's answers on an AnswerTable, each under its ask type and built from
 * the shared DemoData: the sign-in and market answers here, then every other answer file's in
 * turn. Each handler reads its typed request, fills a response from the data, sets an error code
 * and message on a miss, and returns the serialized response. Handlers keep the DemoData pointer
 * and use it on every call.
 */
#include "DemoAnswers.h"

#include "AccountBook.h"
#include "ChartAnswers.h"
#include "IndexAnswers.h"
#include "MovingQuotes.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "NQR_ASK_STOCK_CJMX.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_UNSUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "TradingAnswers.h"
#include "WatchListAnswers.h"

using namespace ZQ;
using demo::DemoData;

// With no NUL, find gives npos and the whole field is kept; an empty field gives an empty code.
std::string CodeText(const std::string& field) { return field.substr(0, field.find('\0')); }

namespace {

void Login(AnswerTable* t, DemoData* d) {
  t->Register<ZQ_NQR_ASK_USATRA_LOGIN_REQ, ZQ_NQR_ASK_USATRA_LOGIN_RES>(
      1050006, [d](const ZQ_NQR_ASK_USATRA_LOGIN_REQ& q) {
        ZQ_NQR_ASK_USATRA_LOGIN_RES r;
        const demo::User* user = d->FindUserByName(q.m_username());
        // Only the manager may sign in: a group or trading user found by name gets the same
        // not-found error as an unknown name.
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
  t->Register<ZQ_NQR_ASK_STOCK_CJMX_REQ, ZQ_NQR_ASK_STOCK_CJMX_RES>(
      1010006, [d](const ZQ_NQR_ASK_STOCK_CJMX_REQ& q) {
        ZQ_NQR_ASK_STOCK_CJMX_RES r;
        const std::string code = CodeText(q.m_stockid());
        // An unknown code gets an empty answer with no error code, unlike the other answers here.
        if (!d->FindStock(code)) return r.SerializeAsString();
        const demo::Quote quote = d->QuoteOf(code, DemoData::DemoNow());
        for (const demo::Tick& tick : d->Ticks(code, 50)) {
          auto* rec = r.add_m_stockdetailay();
          rec->set_m_stockid(code);
          rec->set_m_newprice(tick.price);
          rec->set_m_volume(tick.volume);
          // Every row carries the current quote's bid and ask, not prices of its own tick's
          // moment.
          rec->set_m_buyprice1(quote.bid);
          rec->set_m_sellprice1(quote.ask);
          rec->set_m_time(tick.time);
        }
        return r.SerializeAsString();
      });
  // Subscribing and unsubscribing are acknowledged with an empty response and change nothing.
  t->Register<ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ, ZQ_NQR_ASK_SUBSCRIBE_STOCK_RES>(
      20001, [](const ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ&) { return ZQ_NQR_ASK_SUBSCRIBE_STOCK_RES().SerializeAsString(); });
  t->Register<ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ, ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_RES>(
      20002, [](const ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ&) { return ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_RES().SerializeAsString(); });
}

}  // namespace

void RegisterDemoAnswers(AnswerTable* table, DemoData* data) {
  Login(table, data);
  Market(table, data);
  RegisterWatchListAnswers(table, data);
  RegisterTradingAnswers(table, data);
  RegisterChartAnswers(table, data);
  RegisterMovingQuotes(table, data);
  RegisterIndexAnswers(table);
  RegisterAccountBook(table, data);
}
