/*
 * CClientAsk is a client that builds each request with a Build* function and hands it to one
 * shared channel together with the caller's callback, which gets the reply. The object also keeps
 * a stock-name table filled from the all-stock-names reply, a quote book that notifies registered
 * windows when quotes change, and one live push subscription. Construction starts the I/O pool
 * before anything is sent, optionally reads the machine identity that Login needs, and then asks
 * for all stock names. Login also stores its request in the channel so the channel can log in
 * again on its own after a reconnect.
 */
#include "ClientAsk.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "HostPort.h"
#include "LocalTime.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "SecureClear.h"
#include "StockNameFile.h"
#ifdef _WIN32
#include "UmMessages.h"
#include "WindowNoticeWin.h"
#endif

namespace {

// Attached to every server entry that AddServer accepts.
constexpr const char* kServerTag = "nst";
// The channel writes these at most once and tells their callbacks when they are lost.
static_assert(Ask::kEntrust == kOrderAskType && Ask::kCancellation == kCancelAskType &&
                  Ask::kUpdateSelfStockId == kWatchListChangeAskType,
              "the user's changes are the channel's once-only ask types");

// A millisecond counter truncated to 32 bits, so it wraps around. In this file it only supplies
// the second half of the client order id made in ReqEntrust.
std::uint32_t TickCount() {
#ifdef _WIN32
  return GetTickCount();
#else
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
#endif
}

// The current date as TimeToYmd reports it, stamped into the stock-name file each time that file
// is written.
std::uint32_t Today() {
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  return static_cast<std::uint32_t>(TimeToYmd(&now));
}

#ifdef _WIN32
// The same handle always gives the same key, so register, unregister and take calls must all pass
// the window handle that was registered.
QuoteBook::WindowKey KeyOf(HWND window) { return reinterpret_cast<QuoteBook::WindowKey>(window); }
#endif

}  // namespace

// The pool base is built first, so io() already exists when channel_ is built. Start() runs before
// the stock-name request, so that request has threads to complete on.
CClientAsk::CClientAsk(const ClientAskOptions& options)
    : CIoServicePool(options.threads), channel_(io(), options.timers), stockNameFile_(options.stockNameFile) {
  Start();
  // When the identity is not read, identity_ stays default-constructed and Login sends its default
  // mac.
  if (options.readMachineIdentity) identity_ = ReadMachineIdentity();
  // The table stays empty until the first good reply: the file is written, never read.
  ReqAllStockName(AskCallback::Member(this, &CClientAsk::OnAllStockName));
}

CClientAsk::~CClientAsk() {
  // No completion may run once the channel starts going away.
  Stop();
}

// Bad input is dropped without any error. An address that does not split, has an empty host, or
// has port 0 (for example "host:0") adds no server.
void CClientAsk::AddServer(std::string address) {
  std::string host;
  std::uint16_t port = 0;
  if (!SplitHostPort(address, &host, &port) || host.empty() || port == 0) return;
  channel_.AddServerEntry(host, port, kServerTag);
}

void CClientAsk::SetConnectStateCallback(ConnectStateCallback callback) {
  channel_.SetStateCallback(std::move(callback));
}

// Returns false for an unknown code, which includes every code until the first good
// all-stock-names reply arrives.
bool CClientAsk::FindStockName(StockNameRecord* out, StockCode code) const { return stockNames_.Find(out, code); }

void CClientAsk::GetAllStockNames(std::list<StockNameRecord>& out) const { stockNames_.AppendAll(&out); }

// Returns true on every path. A reply of another ask type, or one ReadReply rejects, leaves the
// table unchanged.
bool CClientAsk::OnAllStockName(const MsgBody&, const std::string& payload, const std::int64_t& askType,
                                const std::int64_t& result) {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  if (askType != Ask::kAllStockName || !ReadReply(payload, result, &reply)) return true;
  // The lambda captures this local copy by reference, so the lambda is valid only while ApplyReply
  // is running.
  const std::string path = stockNameFile_;
  stockNames_.ApplyReply(reply, [&path](const StockNameTable::Map& table) {
    // An empty path means the table is applied but no file is written. A failed write is only
    // printed and does not change the return value.
    if (!path.empty() && !WriteStockNameFile(path, Today(), table))
      std::printf("stock names not saved to %s\r\n", path.c_str());
  });
  return true;
}

void CClientAsk::SetQuote(QuoteSnapshot quote) { quote_.SetQuote(quote); }

void CClientAsk::GetQuote(QuoteSnapshot* out) const { quote_.GetQuote(out); }

#ifdef _WIN32
void CClientAsk::RegisterQuoteWnd(HWND window) {
  // The window is told about quote changes with UM_QUOTE_UPDATED, through a notice built for that
  // handle.
  quote_.RegisterWindow(KeyOf(window), MakeWindowNotice(window, UM_QUOTE_UPDATED));
}

void CClientAsk::UnregisterQuoteWnd(HWND window) { quote_.UnregisterWindow(KeyOf(window)); }

std::size_t CClientAsk::TakeQuotes(HWND window, std::vector<QuoteSnapshot>* out) {
  // Returns how many snapshots the quote book moved into out for this window's key.
  return quote_.TakeQuotes(KeyOf(window), out);
}
#endif

bool CClientAsk::IsLinkUp() { return channel_.LinkUp(); }

bool CClientAsk::Send(AskCallback callback, const AskRequest& request) {
  // The channel gets pointers into request, which the caller owns for the length of this call.
  return channel_.SendAsk(std::move(callback), &request.payload, &request.askType, request.msgType, request.discard,
                          request.sensitive);
}

bool CClientAsk::Login(AskCallback callback, std::string user, std::string password) {
  // The request is built before the password copy is cleared, so the built payload still carries
  // the password.
  const AskRequest request = BuildLogin(user, password, identity_.mac);
  SecureClear(&password);
  // Kept for the automatic re-login after a reconnect, whose reply nobody waits for.
  channel_.SetLoginAsk(AskCallback(), &request.payload, &request.askType);
  return Send(std::move(callback), request);
}

bool CClientAsk::ReqQueryAssets(AskCallback callback, int userId) {
  return Send(std::move(callback), BuildQueryAssets(userId));
}

bool CClientAsk::ReqEntrust(AskCallback callback, int userId, const char* code, int quantity, double price, int side,
                            int orderType) {
  // Order ids from two entrusts in the same second differ only by the tick value, for example the
  // same seconds value with ticks 1000 and 1016.
  const std::string orderId = MakeClientOrderId(static_cast<std::int64_t>(std::time(nullptr)), TickCount());
  return Send(std::move(callback), BuildEntrust(userId, code, quantity, price, side, orderType, orderId));
}

void CClientAsk::Subscribe(AskCallback pushCallback, StockCode code) {
  // The lock makes dropping the old subscription, subscribing the new code and recording it one
  // step, as seen by other Subscribe calls.
  std::lock_guard<std::mutex> guard(subscribeMutex_);
  // On the first call nothing has been subscribed yet, so there is nothing to drop. Subscribing
  // the same code again still drops it and then subscribes it again.
  if (lastSubscribed_.HasTicker()) {
    const AskRequest drop = BuildUnsubscribe(lastSubscribed_);
    channel_.Unsubscribe(&drop.payload, &drop.askType);
  }
  const AskRequest request = BuildSubscribe(code);
  channel_.Subscribe(std::move(pushCallback), &request.payload, &request.askType);
  lastSubscribed_ = code;
}

bool CClientAsk::ReqUserManageList(AskCallback callback, std::int64_t userId) {
  return Send(std::move(callback), BuildUserManageList(userId));
}

bool CClientAsk::ReqUserManageListSetTotal(AskCallback callback, std::int64_t userId) {
  return Send(std::move(callback), BuildUserManageListSetTotal(userId));
}

bool CClientAsk::ReqAllStockName(AskCallback callback) { return Send(std::move(callback), BuildAllStockName()); }

bool CClientAsk::ReqKLineMin(AskCallback callback, StockCode code, int klineType, int pageSize, int page) {
  return Send(std::move(callback), BuildKLineMin(code, klineType, pageSize, page));
}

bool CClientAsk::ReqKLineDayLine(AskCallback callback, StockCode code, int klineType, int pageSize, int page) {
  return Send(std::move(callback), BuildKLineDayLine(code, klineType, pageSize, page));
}

bool CClientAsk::ReqStockCjmx(AskCallback callback, StockCode code) {
  return Send(std::move(callback), BuildStockCjmx(code));
}

bool CClientAsk::ReqStockDetail(AskCallback callback, const std::vector<StockCode>& codes) {
  return Send(std::move(callback), BuildStockDetail(codes));
}

bool CClientAsk::ReqQryEntrust(AskCallback callback, int userId) {
  return Send(std::move(callback), BuildQryEntrust(userId));
}

bool CClientAsk::ReqHisEntrust(AskCallback callback, int userId, int startDate, int endDate) {
  return Send(std::move(callback), BuildHisEntrust(userId, startDate, endDate));
}

bool CClientAsk::ReqQryDeal(AskCallback callback, int userId) {
  return Send(std::move(callback), BuildQryDeal(userId));
}

bool CClientAsk::ReqHisTurnover(AskCallback callback, int userId, int startDate, int endDate) {
  return Send(std::move(callback), BuildHisTurnover(userId, startDate, endDate));
}

bool CClientAsk::ReqFundBill(AskCallback callback, int userId, int startDate, int endDate) {
  return Send(std::move(callback), BuildFundBill(userId, startDate, endDate));
}

bool CClientAsk::ReqSelfStockId(AskCallback callback, int userId) {
  return Send(std::move(callback), BuildSelfStockId(userId));
}

bool CClientAsk::ReqUpdateSelfStockId(AskCallback callback, int userId, int operType,
                                      const std::vector<StockCode>& codes) {
  return Send(std::move(callback), BuildUpdateSelfStockId(userId, operType, codes));
}

bool CClientAsk::ReqTick(AskCallback callback, StockCode code) { return Send(std::move(callback), BuildTick(code)); }

bool CClientAsk::ReqCancellation(AskCallback callback, int userId, std::string orderId) {
  return Send(std::move(callback), BuildCancellation(userId, orderId));
}

bool CClientAsk::ReqCanSellBuyNum(AskCallback callback, int userId, StockCode code, int orderType, double price) {
  return Send(std::move(callback), BuildCanSellBuyNum(userId, code, orderType, price));
}

bool CClientAsk::ReqNewTradUser(AskCallback callback, std::string name, std::string password, int ctrlId,
                                int endDate) {
  // The password arrives as a copy and is cleared once the request is built. The request itself
  // still holds the password until it is sent.
  const AskRequest request = BuildNewTradUser(name, password, ctrlId, endDate);
  SecureClear(&password);
  return Send(std::move(callback), request);
}

bool CClientAsk::ReqNewCtrlUser(AskCallback callback, std::string name, std::string password, int endDate) {
  const AskRequest request = BuildNewCtrlUser(name, password, endDate);
  SecureClear(&password);
  return Send(std::move(callback), request);
}

bool CClientAsk::ReqUpdateUserAccountInf(AskCallback callback, std::int64_t userId, std::string passwordDigest) {
  const AskRequest request = BuildUpdateUserAccountInf(userId, passwordDigest);
  SecureClear(&passwordDigest);
  return Send(std::move(callback), request);
}

bool CClientAsk::ReqNewTradUser(AskCallback callback, const char* name, const char* password, int ctrlId,
                                int endDate) {
  // A null pointer becomes an empty string, which the string overload then sends. That overload
  // also clears its own copy of the password.
  return ReqNewTradUser(std::move(callback), std::string(name ? name : ""),
                        std::string(password ? password : ""), ctrlId, endDate);
}

bool CClientAsk::ReqNewCtrlUser(AskCallback callback, const char* name, const char* password, int endDate) {
  return ReqNewCtrlUser(std::move(callback), std::string(name ? name : ""),
                        std::string(password ? password : ""), endDate);
}

bool CClientAsk::ReqUpdateUserAccountInf(AskCallback callback, std::int64_t userId, const char* passwordDigest) {
  return ReqUpdateUserAccountInf(std::move(callback), userId, std::string(passwordDigest ? passwordDigest : ""));
}

bool CClientAsk::ReqUpdateUserInf(AskCallback callback, std::int64_t userId, const UserRecord* record) {
  // A null record fails without sending anything, and the callback is never called.
  if (record == nullptr) return false;
  return Send(std::move(callback), BuildUpdateUserInf(userId, *record));
}

bool CClientAsk::ReqModifyUserGroup(AskCallback callback, std::int64_t userId, std::int64_t currCtrlId,
                                    std::int64_t modifyCtrlId) {
  return Send(std::move(callback), BuildModifyUserGroup(userId, currCtrlId, modifyCtrlId));
}
