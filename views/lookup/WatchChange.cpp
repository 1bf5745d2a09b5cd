#include "WatchChange.h"

#include "AskCallback.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"

WatchChangeEffect WatchChangeEffectOf(const std::string& payload, std::int64_t result) {
  if (result == kAskOutcomeUnknown || result == kAskNotSent) return kWatchChangeLost;
  ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES reply;
  // Whether an unreadable answer means done is not known: the server's list tells.
  if (!ReadReply(payload, result, &reply)) return kWatchChangeRefetch;
  return reply.m_errcode() == 0 ? kWatchChangeRefetch : kWatchChangeNone;
}
