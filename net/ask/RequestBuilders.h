#pragma once
// One builder per server operation: the request message serialized, with the ask type,
// message type and discard flag the request channel needs. Pure: no link, no globals.
#include <cstdint>
#include <string>
#include <vector>

#include "NetEnvelope.h"
#include "StockCode.h"
#include "UserRecord.h"

struct AskRequest {
  int askType = 0;
  int msgType = 0;
  bool discard = false;
  std::string payload;
  // The payload carries a password or its digest: wiped when the request is dropped, and
  // the request channel keeps no copy of it beyond its use.
  bool sensitive = false;

  AskRequest() = default;
  AskRequest(int ask, int type, bool canDiscard, std::string bytes)
      : askType(ask), msgType(type), discard(canDiscard), payload(std::move(bytes)) {}
  AskRequest(AskRequest&&) = default;
  AskRequest& operator=(AskRequest&&) = default;
  AskRequest(const AskRequest&) = delete;
  AskRequest& operator=(const AskRequest&) = delete;
  ~AskRequest();
};

namespace Ask {
constexpr int kLogin = 1050006;
constexpr int kQueryAssets = 1050005;
constexpr int kEntrust = 1050001;
constexpr int kSubscribe = AskType::kSubscribe;
constexpr int kUnsubscribe = AskType::kUnsubscribe;
constexpr int kUserManageList = 1050009;
constexpr int kUserManageListSetTotal = 1050022;
constexpr int kAllStockName = 1010002;
constexpr int kKLineMin = 1010005;
constexpr int kKLineDayLine = 1010003;
constexpr int kStockCjmx = 1010006;
constexpr int kStockDetail = 1010007;
constexpr int kQryEntrust = 1050002;
constexpr int kHisEntrust = 1060018;
constexpr int kQryDeal = 1050003;
constexpr int kHisTurnover = 1060021;
constexpr int kFundBill = 1060017;
constexpr int kSelfStockId = 1060027;
constexpr int kUpdateSelfStockId = 1060029;
constexpr int kTick = 1010011;
constexpr int kCancellation = 1050004;
constexpr int kCanSellBuyNum = 1050013;
constexpr int kNewTradUser = 1050008;
constexpr int kNewCtrlUser = 1050017;
constexpr int kUpdateUserAccountInf = 1050020;
constexpr int kUpdateUserInf = 1050021;
constexpr int kModifyUserGroup = 1050023;
}  // namespace Ask

// The login's client type, sent as m_ClientType.
constexpr std::int64_t kClientType = 2;

// User name in GBK (sent as UTF-8), password as typed (sent as its lowercase hex MD5),
// MAC as 12 hex digits or empty.
AskRequest BuildLogin(const std::string& gbkUser, const std::string& password, const std::string& mac);
AskRequest BuildQueryAssets(int userId);
// `code` up to its NUL; `clientOrderId` from MakeClientOrderId.
AskRequest BuildEntrust(int userId, const char* code, int quantity, double price, int side, int orderType,
                        const std::string& clientOrderId);
AskRequest BuildSubscribe(const StockCode& code);
AskRequest BuildUnsubscribe(const StockCode& code);
AskRequest BuildUserManageList(std::int64_t userId);
AskRequest BuildUserManageListSetTotal(std::int64_t userId);
AskRequest BuildAllStockName();
AskRequest BuildKLineMin(const StockCode& code, int klineType, int pageSize, int page);
AskRequest BuildKLineDayLine(const StockCode& code, int klineType, int pageSize, int page);
AskRequest BuildStockCjmx(const StockCode& code);
AskRequest BuildStockDetail(const std::vector<StockCode>& codes);
AskRequest BuildQryEntrust(int userId);
AskRequest BuildHisEntrust(int userId, int startDate, int endDate);
AskRequest BuildQryDeal(int userId);
AskRequest BuildHisTurnover(int userId, int startDate, int endDate);
AskRequest BuildFundBill(int userId, int startDate, int endDate);
AskRequest BuildSelfStockId(int userId);
AskRequest BuildUpdateSelfStockId(int userId, int operType, const std::vector<StockCode>& codes);
AskRequest BuildTick(const StockCode& code);
// Every byte of `orderId` goes out, embedded NULs included.
AskRequest BuildCancellation(int userId, const std::string& orderId);
AskRequest BuildCanSellBuyNum(int userId, const StockCode& code, int orderType, double price);
// Names and passwords go out as typed (GBK), up to their first NUL.
AskRequest BuildNewTradUser(const std::string& name, const std::string& password, int ctrlId, int endDate);
AskRequest BuildNewCtrlUser(const std::string& name, const std::string& password, int endDate);
// `passwordDigest`: the hex MD5 the password page computed; sent as it is.
AskRequest BuildUpdateUserAccountInf(std::int64_t userId, const std::string& passwordDigest);
AskRequest BuildUpdateUserInf(std::int64_t userId, const UserRecord& record);
AskRequest BuildModifyUserGroup(std::int64_t userId, std::int64_t currCtrlId, std::int64_t modifyCtrlId);

// The order reference of an entrust: seconds since 1970 and the tick count, printed
// one after the other ("%lld%d").
std::string MakeClientOrderId(std::int64_t secondsSince1970, std::uint32_t tickCount);
