/*
 * Registers the trading asks against one demo TradingBook built from the demo data. Each lambda
 * captures the same shared pointer, so orders placed through one ask show up in the asset, list
 * and history answers. Each handler turns the request's fields into a book call and copies the
 * book's records into the response. Failures are reported as errcode 1, with the book's reason or,
 * for an unknown account in the asset query, a fixed message.
 */
#include "TradingAnswers.h"

#include <climits>
#include <memory>

#include "DemoAnswers.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_FUNDBILL.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISTURNOVER.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"
#include "TradingBook.h"

using namespace ZQ;
using demo::TradingBook;

namespace {

// These replies set errcode and info only on failure; a success reply carries no fields set here.
void OrderAnswers(AnswerTable* t, const std::shared_ptr<TradingBook>& book) {
  t->Register<ZQ_NQR_ASK_USATRA_ENTRUST_REQ, ZQ_NQR_ASK_USATRA_ENTRUST_RES>(
      1050001, [book](const ZQ_NQR_ASK_USATRA_ENTRUST_REQ& q) {
        ZQ_NQR_ASK_USATRA_ENTRUST_RES r;
        std::string orderId, reason;
        // The book decides whether the order is accepted and supplies the reason when it is not.
        if (!book->Place(q.m_userid(), CodeText(q.m_stockid()), q.m_sides(), q.m_entrustnum(), q.m_entrustprice(),
                         q.m_ordertype(), &orderId, &reason)) {
          r.set_m_errcode(1);
          r.set_m_info(reason);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_AKS_USATRA_CANCELLATION_REQ, ZQ_NQR_AKS_USATRA_CANCELLATION_RES>(
      1050004, [book](const ZQ_NQR_AKS_USATRA_CANCELLATION_REQ& q) {
        ZQ_NQR_AKS_USATRA_CANCELLATION_RES r;
        std::string reason;
        if (!book->Cancel(q.m_userid(), CodeText(q.m_orderid()), &reason)) {
          r.set_m_errcode(1);
          r.set_m_info(reason);
        }
        return r.SerializeAsString();
      });
}

void AccountAnswers(AnswerTable* t, const std::shared_ptr<TradingBook>& book) {
  t->Register<ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ, ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES>(
      1050005, [book](const ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ& q) {
        ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES r;
        if (!book->KnownAccount(q.m_userid())) {
          r.set_m_errcode(1);
          r.set_m_info(u8"用户不存在");
          return r.SerializeAsString();
        }
        // Holdings are valued at the book's current price: 100 shares at 12.5 with a cost of 1000
        // give a value of 1250 and a profit of 250.
        double holdAssets = 0, holdProfit = 0;
        for (const auto& entry : book->Positions(q.m_userid())) {
          const double price = book->PriceOf(entry.first);
          const demo::BookPosition& p = entry.second;
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(entry.first);
          rec->set_m_holdnum(p.qty);
          rec->set_m_holdcost(p.cost);
          rec->set_m_newprice(price);
          rec->set_m_holdprofit(price * static_cast<double>(p.qty) - p.cost);
          holdAssets += price * static_cast<double>(p.qty);
          // Summed from the record, so the total equals the sum of the per-position profits sent.
          holdProfit += rec->m_holdprofit();
        }
        const double cash = book->Cash(q.m_userid());
        r.set_m_currmoney(cash);
        r.set_m_holdassets(holdAssets);
        r.set_m_holdprofit(holdProfit);
        // Total assets are cash plus market value; the spendable amount is the cash alone.
        r.set_m_totalassets(cash + holdAssets);
        r.set_m_accessmoney(cash);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ, ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES>(
      1050013, [book](const ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ& q) {
        ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES r;
        const std::string code = CodeText(q.m_stockid());
        if (!book->KnownAccount(q.m_userid())) {
          r.set_m_errcode(1);
          // An unknown account gets errcode 1 without a message.
          return r.SerializeAsString();
        }
        // Reckoned at the price the request carries, as a trading server does: a request
        // without a price can buy nothing.
        const double price = q.m_price();
        // Cash of 10000 at price 30 gives 333.33, which the cast below truncates to 333.
        const double buyable = price > 0 ? book->Cash(q.m_userid()) / price : 0;
        // Capped at INT_MAX, so a tiny price cannot overflow the int.
        r.set_m_buynum(buyable < INT_MAX ? static_cast<int>(buyable) : INT_MAX);
        const auto positions = book->Positions(q.m_userid());
        auto it = positions.find(code);
        // The sellable amount is the whole held quantity; a code that is not held gives 0.
        r.set_m_sellnum(it == positions.end() ? 0 : static_cast<int>(it->second.qty));
        return r.SerializeAsString();
      });
}


void ListAnswers(AnswerTable* t, const std::shared_ptr<TradingBook>& book) {
  t->Register<ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ, ZQ_NQR_ASK_USATRA_QRYENTRUST_RES>(
      1050002, [book](const ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ& q) {
        ZQ_NQR_ASK_USATRA_QRYENTRUST_RES r;
        // Only today's orders: the range starts and ends on the same day.
        const int today = TradingBook::Today();
        for (const demo::BookOrder& o : book->Orders(q.m_userid(), today, today)) {
          auto* rec = r.add_m_pack();
          rec->set_m_orderid(o.orderId);
          rec->set_m_orderqty(o.qty);
          rec->set_m_stockid(o.code);
          rec->set_m_entrust(o.time);
          rec->set_m_side(o.side);
          rec->set_m_entrustprice(o.price);
          rec->set_m_ordertype(o.orderType);
          rec->set_m_lastprice(o.fillPrice);
          // Average fill price: 3000 filled over 300 shares gives 10; it is 0 when nothing is
          // filled, which avoids a division by zero.
          rec->set_m_avgprice(o.filled > 0 ? o.filledAmount / o.filled : 0);
          rec->set_m_ordstatus(o.status);
          // The remaining quantity is reported only for status 0 or 1; any other status gives 0.
          rec->set_m_leavessqty(o.status == 0 || o.status == 1 ? o.qty - o.filled : 0);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES>(
      1060018, [book](const ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES r;
        // The history ask uses the request's own date range, whereas the current-order ask fixes
        // the range to today.
        for (const demo::BookOrder& o : book->Orders(q.m_userid(), q.m_startdate(), q.m_enddate())) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(o.code);
          rec->set_m_orderid(o.orderId);
          rec->set_m_machedqty(o.filled);
          rec->set_m_bussprice(o.price);
          rec->set_m_machedprice(o.fillPrice);
          rec->set_m_machedamt(o.filledAmount);
          rec->set_m_orderstatus(o.status);
          rec->set_m_ordertype(o.orderType);
          rec->set_m_side(o.side);
          rec->set_m_orderqty(o.qty);
          rec->set_m_entrusttime(static_cast<std::uint64_t>(o.time));
          // The date comes from the order's time through YmdOf.
          rec->set_m_entrustdate(static_cast<std::uint32_t>(TradingBook::YmdOf(o.time)));
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USATRA_QRYDEAL_REQ, ZQ_NQR_ASK_USATRA_QRYDEAL_RES>(
      1050003, [book](const ZQ_NQR_ASK_USATRA_QRYDEAL_REQ& q) {
        ZQ_NQR_ASK_USATRA_QRYDEAL_RES r;
        const int today = TradingBook::Today();
        // Today's deals only, as in the current-order list.
        for (const demo::BookDeal& d : book->Deals(q.m_userid(), today, today)) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(d.code);
          rec->set_m_clordid(d.orderId);
          rec->set_m_turnoverid(d.dealId);
          rec->set_m_side(d.side);
          rec->set_m_ordtype(d.orderType);
          rec->set_m_tranprice(d.price);
          rec->set_m_matchedqty(d.qty);
          // The matched amount is worked out as price times quantity rather than read from the
          // book.
          rec->set_m_matchedamt(d.price * d.qty);
          rec->set_m_tturnover(d.time);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES>(
      1060021, [book](const ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES r;
        // History deals use the request's range, cast to the book's types.
        for (const demo::BookDeal& d : book->Deals(static_cast<std::int64_t>(q.m_userid()),
                                                   static_cast<int>(q.m_startdate()), q.m_enddate())) {
          auto* rec = r.add_m_pack();
          rec->set_m_stockid(d.code);
          rec->set_m_orderid(d.orderId);
          rec->set_m_turnoverid(d.dealId);
          rec->set_m_machedqty(d.qty);
          rec->set_m_machedprice(d.price);
          rec->set_m_machedamt(d.price * d.qty);
          rec->set_m_ordertype(d.orderType);
          rec->set_m_turnovertime(static_cast<std::uint64_t>(d.time));
          rec->set_m_usside(d.side);
        }
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ, ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES>(
      1060017, [book](const ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES r;
        for (const demo::BookBill& b : book->Bills(static_cast<std::int64_t>(q.m_userid()),
                                                   static_cast<int>(q.m_startdate()), static_cast<int>(q.m_enddate()))) {
          auto* rec = r.add_m_pack();
          rec->set_m_buzcode(static_cast<std::uint32_t>(b.bizCode));
          rec->set_m_stockid(b.code);
          rec->set_m_tranceprice(b.price);
          rec->set_m_trancenum(static_cast<std::uint32_t>(b.qty));
          rec->set_m_trddate(static_cast<std::uint32_t>(TradingBook::YmdOf(b.time)));
          rec->set_m_cptlamt(b.amount);
          // The matched amount is price times quantity, and the total is amount minus commission:
          // an amount of 1000 and a commission of 5 give 995.
          rec->set_m_matchedtmt(b.price * b.qty);
          rec->set_m_commission(b.commission);
          rec->set_m_orderid(b.orderId);
          rec->set_m_sharebin(static_cast<std::uint32_t>(b.shareBalance));
          rec->set_m_balance(b.balance);
          rec->set_m_totalamt(b.amount - b.commission);
          rec->set_m_operattime(static_cast<std::uint64_t>(b.time));
        }
        return r.SerializeAsString();
      });
}

}  // namespace

void RegisterTradingAnswers(AnswerTable* table, demo::DemoData* data) {
  // One book serves every ask registered here, and it lives as long as any handler holding it.
  auto book = std::make_shared<TradingBook>(*data);
  OrderAnswers(table, book);
  AccountAnswers(table, book);
  ListAnswers(table, book);
}
