#include "WatchListAnswers.h"

#include "DemoAnswers.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"

using namespace ZQ;

void RegisterWatchListAnswers(AnswerTable* t, demo::DemoData* d) {
  t->Register<ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES>(
      1060027, [d](const ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ&) {
        ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES r;
        for (std::size_t i = 0; i < 5 && i < d->stocks().size(); ++i) r.add_m_pack()->set_m_stockid(d->stocks()[i].code);
        return r.SerializeAsString();
      });
  t->Register<ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(
      1060029, [d](const ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ& q) {
        ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES r;
        for (const auto& item : q.m_pack()) {
          if (d->FindStock(CodeText(item.m_stockid()))) continue;
          r.set_m_errcode(1);
          r.set_m_info(u8"股票不存在");
          break;
        }
        return r.SerializeAsString();
      });
}
