/*
 * Turns each server operation's arguments into a protobuf request, serializes it and wraps the
 * bytes in an AskRequest with the ask type, message type and discard flag. Request does the common
 * wrapping for ordinary requests, while the subscribe pair set the subscription message type
 * themselves. Builders whose payload carries a password or its digest mark the result sensitive,
 * so its destructor wipes the payload, and they also wipe the message's own copy after
 * serializing. A stock code goes out either as its full padded bytes (Whole) or as its text,
 * depending on the operation.
 */
#include "RequestBuilders.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "Md5.h"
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
#include "NQR_ASK_USACLEAR_QUERY_FUNDBILL.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISTURNOVER.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "NetEnvelope.h"
#include "SecureClear.h"
#include "TextCodec.h"

// Only requests flagged sensitive are wiped. The flag is set after the payload has been moved in,
// so a builder must set it before returning its request.
AskRequest::~AskRequest() {
  if (sensitive) SecureClear(&payload);
}

namespace {

// Rows per page for the current-entrust, current-deal, history-entrust and fund-bill queries. All
// of them ask for page 0 except the fund bill, which sends kAllPages.
constexpr int kQueryPageSize = 1000;
// Used only by the history-turnover query, which also starts at page 0.
constexpr int kTurnoverPageSize = 10000;
// The fund-bill query asks for every page.
constexpr int kAllPages = -1;

// Common wrapper: serializes the message and tags it MsgType::kRequest. When discard is true, the
// channel may refuse an equal request still pending for the same handler.
template <typename Message>
AskRequest Request(int askType, bool discard, const Message& message) {
  return AskRequest(askType, MsgType::kRequest, discard, message.SerializeAsString());
}

// All 32 bytes of the code, NUL padding included.
std::string Whole(const StockCode& code) { return std::string(code.text, StockCode::kSize); }

// Up to the first NUL.
std::string UpToNul(const std::string& text) { return text.substr(0, std::strlen(text.c_str())); }

// The Md5 object is wiped after use, so no hashing state derived from the password stays in
// memory. The length goes in as an int, so a password longer than INT_MAX bytes is hashed on its
// first INT_MAX bytes only.
std::string PasswordDigest(const std::string& password) {
  Md5 md5;
  md5.Digest(password.data(), password.size() > INT_MAX ? INT_MAX : static_cast<int>(password.size()));
  std::string hex = md5.ToHexString();
  SecureClear(&md5, sizeof md5);
  return hex;
}

// Shared by the minute and day K-line builders, whose messages have the same four fields. The code
// goes as its full padded bytes; pageSize and page pass through unchanged.
template <typename Message>
void FillKLine(Message* request, const StockCode& code, int klineType, int pageSize, int page) {
  request->set_m_stockid(Whole(code));
  request->set_m_klinetype(klineType);
  request->set_m_singlesize(pageSize);
  request->set_m_page(page);
}

}  // namespace

// The password never goes out as typed. Its digest is set, the local digest is wiped, and after
// serializing the message's copy is wiped too, so the only copy left is inside the sensitive
// payload. Login is not discardable, so a repeat is not refused as a duplicate.
AskRequest BuildLogin(const std::string& gbkUser, const std::string& password, const std::string& mac) {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ request;
  request.set_m_clienttype(kClientType);
  std::string digest = PasswordDigest(password);
  request.set_m_password(digest);
  SecureClear(&digest);
  // The user name is converted from GBK to UTF-8. The MAC is cut at its first NUL, so a NUL-padded
  // buffer sends only its text.
  request.set_m_username(GbkToUtf8(gbkUser));
  request.set_m_mac(UpToNul(mac));
  AskRequest ask = Request(Ask::kLogin, false, request);
  // Set on the object that is returned, so the payload is wiped whenever the caller's request is
  // finally dropped.
  ask.sensitive = true;
  SecureClear(request.mutable_m_password());
  return ask;
}

AskRequest BuildQueryAssets(int userId) {
  ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ request;
  request.set_m_userid(userId);
  return Request(Ask::kQueryAssets, true, request);
}

AskRequest BuildEntrust(int userId, const char* code, int quantity, double price, int side, int orderType,
                        const std::string& clientOrderId) {
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ request;
  request.set_m_userid(userId);
  // A null code sends an empty stock id; otherwise the text up to its first NUL is taken.
  request.set_m_stockid(code ? code : "");
  request.set_m_entrustnum(quantity);
  request.set_m_entrustprice(price);
  request.set_m_sides(side);
  request.set_m_ordertype(orderType);
  request.set_m_clientorderid(clientOrderId);
  return Request(Ask::kEntrust, true, request);
}

// Subscriptions use MsgType::kSubscription instead of kRequest, and send the code's Text() rather
// than its padded 32 bytes. Both subscribe and unsubscribe are discardable.
AskRequest BuildSubscribe(const StockCode& code) {
  ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ request;
  request.set_m_stockid(code.Text());
  return AskRequest(Ask::kSubscribe, MsgType::kSubscription, true, request.SerializeAsString());
}

AskRequest BuildUnsubscribe(const StockCode& code) {
  ZQ::ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ request;
  request.set_m_stockid(code.Text());
  return AskRequest(Ask::kUnsubscribe, MsgType::kSubscription, true, request.SerializeAsString());
}

// Not discardable, like the K-line, stock-detail, tick and stock-name builders that also pass
// false: each of these requests goes to the channel even if an equal one is pending.
AskRequest BuildUserManageList(std::int64_t userId) {
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ request;
  request.set_m_userid(userId);
  return Request(Ask::kUserManageList, false, request);
}

AskRequest BuildUserManageListSetTotal(std::int64_t userId) {
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ request;
  request.set_m_userid(userId);
  return Request(Ask::kUserManageListSetTotal, false, request);
}

// Sent with no field set; the reply carries the whole list.
AskRequest BuildAllStockName() {
  return Request(Ask::kAllStockName, false, ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_REQ());
}

// Minute and day K-lines differ only in message and ask type.
AskRequest BuildKLineMin(const StockCode& code, int klineType, int pageSize, int page) {
  ZQ::ZQ_NQR_ASK_KLINE_MIN_REQ request;
  FillKLine(&request, code, klineType, pageSize, page);
  return Request(Ask::kKLineMin, false, request);
}

AskRequest BuildKLineDayLine(const StockCode& code, int klineType, int pageSize, int page) {
  ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_REQ request;
  FillKLine(&request, code, klineType, pageSize, page);
  return Request(Ask::kKLineDayLine, false, request);
}

// Discardable, unlike the tick request, which sends the same padded code.
AskRequest BuildStockCjmx(const StockCode& code) {
  ZQ::ZQ_NQR_ASK_STOCK_CJMX_REQ request;
  request.set_m_stockid(Whole(code));
  return Request(Ask::kStockCjmx, true, request);
}

// Each code is added as all its padded bytes. An empty vector sends an empty list.
AskRequest BuildStockDetail(const std::vector<StockCode>& codes) {
  ZQ::ZQ_NQR_ASK_STOCK_DETAIL_REQ request;
  for (const StockCode& code : codes) request.add_m_stockiday(code.text, StockCode::kSize);
  return Request(Ask::kStockDetail, false, request);
}

AskRequest BuildQryEntrust(int userId) {
  ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ request;
  request.set_m_userid(userId);
  // First page only, up to kQueryPageSize rows.
  request.set_m_curpage(0);
  request.set_m_pagesize(kQueryPageSize);
  return Request(Ask::kQryEntrust, true, request);
}

AskRequest BuildHisEntrust(int userId, int startDate, int endDate) {
  ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ request;
  request.set_m_userid(userId);
  request.set_m_startdate(startDate);
  request.set_m_enddate(endDate);
  request.set_m_page(0);
  request.set_m_singlesize(kQueryPageSize);
  return Request(Ask::kHisEntrust, true, request);
}

AskRequest BuildQryDeal(int userId) {
  ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_REQ request;
  request.set_m_userid(userId);
  request.set_m_curpage(0);
  request.set_m_pagesize(kQueryPageSize);
  return Request(Ask::kQryDeal, true, request);
}

// The two back-office history queries below declare unsigned id and date fields; the
// values go in with the sign extension and wrap-around the protocol has always used.
AskRequest BuildHisTurnover(int userId, int startDate, int endDate) {
  ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ request;
  // Worked example: userId -1 goes out as 18446744073709551615, and startDate -1 as 4294967295.
  request.set_m_userid(static_cast<std::uint64_t>(static_cast<std::int64_t>(userId)));
  request.set_m_startdate(static_cast<std::uint32_t>(startDate));
  request.set_m_enddate(endDate);
  request.set_m_page(0);
  request.set_m_singlesize(kTurnoverPageSize);
  return Request(Ask::kHisTurnover, true, request);
}

// Sends kAllPages instead of page 0, with kQueryPageSize rows per page.
AskRequest BuildFundBill(int userId, int startDate, int endDate) {
  ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ request;
  request.set_m_userid(static_cast<std::uint64_t>(static_cast<std::int64_t>(userId)));
  request.set_m_startdate(static_cast<std::uint32_t>(startDate));
  request.set_m_enddate(static_cast<std::uint32_t>(endDate));
  request.set_m_page(kAllPages);
  request.set_m_singlesize(kQueryPageSize);
  return Request(Ask::kFundBill, true, request);
}

AskRequest BuildSelfStockId(int userId) {
  ZQ::ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ request;
  request.set_m_userid(static_cast<std::uint64_t>(static_cast<std::int64_t>(userId)));
  return Request(Ask::kSelfStockId, true, request);
}

// Each code becomes one pack entry carrying its text. operType is cast to unsigned in the same way
// as the id, so -1 goes out as 4294967295.
AskRequest BuildUpdateSelfStockId(int userId, int operType, const std::vector<StockCode>& codes) {
  ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ request;
  request.set_m_userid(static_cast<std::uint64_t>(static_cast<std::int64_t>(userId)));
  request.set_m_operattype(static_cast<std::uint32_t>(operType));
  for (const StockCode& code : codes) request.add_m_pack()->set_m_stockid(code.Text());
  return Request(Ask::kUpdateSelfStockId, true, request);
}

AskRequest BuildTick(const StockCode& code) {
  ZQ::ZQ_NQR_ASK_TICK_REQ request;
  request.set_m_stockid(Whole(code));
  return Request(Ask::kTick, false, request);
}

// Discardable, so an equal cancel for the same handler can be refused while the first is still
// pending.
AskRequest BuildCancellation(int userId, const std::string& orderId) {
  ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_REQ request;
  request.set_m_userid(userId);
  request.set_m_orderid(orderId);
  return Request(Ask::kCancellation, true, request);
}

// The code goes as its full padded bytes; price and orderType pass through unchanged.
AskRequest BuildCanSellBuyNum(int userId, const StockCode& code, int orderType, double price) {
  ZQ::ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ request;
  request.set_m_userid(userId);
  request.set_m_stockid(Whole(code));
  request.set_m_price(price);
  request.set_m_ordertype(orderType);
  return Request(Ask::kCanSellBuyNum, true, request);
}

// Unlike the login, the password goes out as typed and cut at its first NUL, not hashed. The
// payload is still flagged sensitive and the message's copy wiped.
AskRequest BuildNewTradUser(const std::string& name, const std::string& password, int ctrlId, int endDate) {
  ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ request;
  request.set_m_username(UpToNul(name));
  request.set_m_userpassword(UpToNul(password));
  request.set_m_ctrlid(ctrlId);
  request.set_m_enddate(endDate);
  AskRequest ask = Request(Ask::kNewTradUser, true, request);
  ask.sensitive = true;
  SecureClear(request.mutable_m_userpassword());
  return ask;
}

AskRequest BuildNewCtrlUser(const std::string& name, const std::string& password, int endDate) {
  ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ request;
  request.set_m_username(UpToNul(name));
  request.set_m_userpasswd(UpToNul(password));
  request.set_m_enddate(endDate);
  AskRequest ask = Request(Ask::kNewCtrlUser, true, request);
  ask.sensitive = true;
  SecureClear(request.mutable_m_userpasswd());
  return ask;
}

// The digest is computed by the caller and sent untouched, without a NUL cut. It is still treated
// as sensitive.
AskRequest BuildUpdateUserAccountInf(std::int64_t userId, const std::string& passwordDigest) {
  ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ request;
  request.set_m_userid(userId);
  request.set_m_userpasswd(passwordDigest);
  AskRequest ask = Request(Ask::kUpdateUserAccountInf, true, request);
  ask.sensitive = true;
  SecureClear(request.mutable_m_userpasswd());
  return ask;
}

// Fields are copied one for one from the record. For the permission word, bits 0x100000005 go out
// as 5.
AskRequest BuildUpdateUserInf(std::int64_t userId, const UserRecord& record) {
  ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ request;
  request.set_m_userid(userId);
  request.set_m_feeratio(record.m_Fee);
  request.set_m_forceratio(record.m_ForceRatio);
  // The field is 32 bits wide: the permission bits above stay behind.
  request.set_m_userperview(static_cast<std::int32_t>(record.m_UserPurView.bits & 0xFFFFFFFF));
  request.set_m_useralert(record.m_AlertRatio);
  request.set_m_limitsigratio(record.m_LimitSingle);
  request.set_m_managfeerate(record.m_managFeeRate);
  request.set_m_cutrate(record.m_CutRate);
  request.set_m_feelimit(record.m_FeeLimit);
  request.set_m_cutcyclemonth(record.m_CutCycleMonth);
  return Request(Ask::kUpdateUserInf, true, request);
}

// Both control-group ids go as given; the server decides the move from currCtrlId to modifyCtrlId.
AskRequest BuildModifyUserGroup(std::int64_t userId, std::int64_t currCtrlId, std::int64_t modifyCtrlId) {
  ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ request;
  request.set_m_userid(userId);
  request.set_m_currctrlid(currCtrlId);
  request.set_m_modifyctrlid(modifyCtrlId);
  return Request(Ask::kModifyUserGroup, true, request);
}

// Prints the seconds and the tick count with no separator, so 1700000000 and 4321 give
// "17000000004321". The 64-byte buffer holds both numbers with room to spare.
std::string MakeClientOrderId(std::int64_t secondsSince1970, std::uint32_t tickCount) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld%d", static_cast<long long>(secondsSince1970),
                static_cast<int>(tickCount));
  return text;
}
