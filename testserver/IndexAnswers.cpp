/*
 * Adds the two index funds to the stock-detail answer. For each requested code that matches a
 * fund, it appends a record whose price swings around the fund's last close with wall-clock time.
 * Codes that match neither fund add nothing.
 */
#include "IndexAnswers.h"

#include <chrono>
#include <cmath>
#include <string>

#include "DemoAnswers.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"

using namespace ZQ;

namespace {

struct IndexFund {
  const char* code;
  double lastClose;
};
const IndexFund kFunds[] = {{"USSPY", 452.31}, {"USQQQ", 386.74}};

// Within about 1 % of the previous close, a little different every few seconds.
double LivePrice(const IndexFund& fund) {
  const double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const double phase = fund.lastClose;  // the two funds move apart
  // A sine with amplitude 0.009 and a period of about 144 s, rounded to cents: for USSPY at the
  // peak, 452.31 × 1.009 = 456.38.
  return std::round(fund.lastClose * (1.0 + 0.009 * std::sin(t / 23.0 + phase)) * 100) / 100;
}

}  // namespace

void RegisterIndexAnswers(AnswerTable* table) {
  table->Extend<ZQ_NQR_ASK_STOCK_DETAIL_REQ, ZQ_NQR_ASK_STOCK_DETAIL_RES>(
      1010007, [](const ZQ_NQR_ASK_STOCK_DETAIL_REQ& q, ZQ_NQR_ASK_STOCK_DETAIL_RES* r) {
        for (const std::string& field : q.m_stockiday()) {
          const std::string code = CodeText(field);
          for (const IndexFund& fund : kFunds) {
            if (code != fund.code) continue;
            const double price = LivePrice(fund);
            auto* rec = r->add_m_stockdetailay();
            rec->set_m_stockid(code);
            rec->set_m_newprice(price);
            rec->set_m_close(price);
            rec->set_m_lastclose(fund.lastClose);
          }
        }
      });
}
