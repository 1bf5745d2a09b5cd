/*
 * Answers stock-detail requests from the demo data and counts, per code, how many requests were
 * answered, so each further request reads the quote at a later demo time. The counters live in one
 * object shared by the handler's copies and guarded by its mutex. Nothing here resets them.
 */
#include "MovingQuotes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "DemoAnswers.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"

using namespace ZQ;

namespace {
struct Steps {
  std::mutex mutex;
  std::map<std::string, std::int64_t> byCode;  // requests answered so far
};
}  // namespace

void RegisterMovingQuotes(AnswerTable* table, demo::DemoData* data) {
  auto steps = std::make_shared<Steps>();
  table->Register<ZQ_NQR_ASK_STOCK_DETAIL_REQ, ZQ_NQR_ASK_STOCK_DETAIL_RES>(
      1010007, [data, steps](const ZQ_NQR_ASK_STOCK_DETAIL_REQ& q) {
        ZQ_NQR_ASK_STOCK_DETAIL_RES r;
        r.set_m_serverstate("1");
        for (const std::string& field : q.m_stockiday()) {
          const std::string code = CodeText(field);
          // Codes the demo data does not know get no record and do not advance a counter.
          if (!data->FindStock(code)) continue;
          std::int64_t step = 0;
          {
            std::lock_guard<std::mutex> lock(steps->mutex);
            // Post-increment: the first request for a code reads step 0 and the third reads step
            // 2, which is DemoNow() + 10.
            step = steps->byCode[code]++;
          }
          const demo::Quote quote = data->QuoteOf(code, demo::DemoData::DemoNow() + 5 * step);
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
          // Change in percent of the last close: a price of 105 against 100 gives a rise of 5 and
          // a rate of 5.
          rec->set_m_rate((quote.price - quote.lastClose) / quote.lastClose * 100);
          rec->set_m_avgtvolume(quote.volume / 2);
          rec->set_m_time(quote.time);
          rec->set_m_operationtime(quote.time);
        }
        return r.SerializeAsString();
      });
}
