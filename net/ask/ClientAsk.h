#pragma once
// The request layer every window talks to: one method per server operation, the server
// list and link state, and the client's shared data (stock names, latest quote).
//
// Request methods may be called from any thread; each builds its request and hands it to
// the channel, which owns it until its reply reaches the callback on a pool thread.
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "AskCallback.h"
#include "ClientNClass.h"  // brings in Winsock before windows.h
#include "IoServicePool.h"
#include "MachineIdentity.h"
#include "QuoteBook.h"
#include "RequestBuilders.h"
#include "StockNameTable.h"
#include "StockRecords.h"
#include "UserRecord.h"

#ifdef _WIN32
#include <windows.h>
#endif

struct ClientAskOptions {
  std::size_t threads = 5;
  std::string stockNameFile = "stockname.data";  // rewritten after each full list, never read
  bool readMachineIdentity = true;
  LinkTimers timers;
};

class CClientAsk : private CIoServicePool {
 public:
  explicit CClientAsk(const ClientAskOptions& options = ClientAskOptions());
  ~CClientAsk();

  // "host:port"; anything else is ignored. The first server added is connected at once.
  void AddServer(std::string address);
  void SetConnectStateCallback(ConnectStateCallback callback);

  bool FindStockName(StockNameRecord* out, StockCode code) const;
  void GetAllStockNames(std::list<StockNameRecord>& out) const;
  bool OnAllStockName(const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                      const std::int64_t& result);

  void SetQuote(QuoteSnapshot quote);
  void GetQuote(QuoteSnapshot* out) const;
#ifdef _WIN32
  // A registered window gets UM_QUOTE_UPDATED when quotes wait for it, takes them all with
  // TakeQuotes and unregisters before its handle goes (QuoteBook).
  void RegisterQuoteWnd(HWND window);
  void UnregisterQuoteWnd(HWND window);
  std::size_t TakeQuotes(HWND window, std::vector<QuoteSnapshot>* out);
#endif

  const MachineIdentity& Identity() const { return identity_; }

  // The link is up and signed in again: what is sent now goes out at once.
  bool IsLinkUp();

  // The operations. The password arguments are wiped once the request is built.
  // Each returns whether the channel took the request: false when a discardable request
  // repeats one still in flight or queued for the same handler (the reply of that one is
  // the answer), or when there was nothing to send.
  bool Login(AskCallback callback, std::string user, std::string password);
  bool ReqQueryAssets(AskCallback callback, int userId);
  bool ReqEntrust(AskCallback callback, int userId, const char* code, int quantity, double price, int side,
                  int orderType);
  // One subscription at a time: the previous code's is dropped first.
  void Subscribe(AskCallback pushCallback, StockCode code);
  bool ReqUserManageList(AskCallback callback, std::int64_t userId);
  bool ReqUserManageListSetTotal(AskCallback callback, std::int64_t userId);
  bool ReqAllStockName(AskCallback callback);
  bool ReqKLineMin(AskCallback callback, StockCode code, int klineType, int pageSize, int page);
  bool ReqKLineDayLine(AskCallback callback, StockCode code, int klineType, int pageSize, int page);
  bool ReqStockCjmx(AskCallback callback, StockCode code);
  bool ReqStockDetail(AskCallback callback, const std::vector<StockCode>& codes);
  bool ReqQryEntrust(AskCallback callback, int userId);
  bool ReqHisEntrust(AskCallback callback, int userId, int startDate, int endDate);
  bool ReqQryDeal(AskCallback callback, int userId);
  bool ReqHisTurnover(AskCallback callback, int userId, int startDate, int endDate);
  bool ReqFundBill(AskCallback callback, int userId, int startDate, int endDate);
  bool ReqSelfStockId(AskCallback callback, int userId);
  bool ReqUpdateSelfStockId(AskCallback callback, int userId, int operType, const std::vector<StockCode>& codes);
  bool ReqTick(AskCallback callback, StockCode code);
  bool ReqCancellation(AskCallback callback, int userId, std::string orderId);
  bool ReqCanSellBuyNum(AskCallback callback, int userId, StockCode code, int orderType, double price);
  bool ReqNewTradUser(AskCallback callback, std::string name, std::string password, int ctrlId, int endDate);
  bool ReqNewCtrlUser(AskCallback callback, std::string name, std::string password, int endDate);
  // `passwordDigest`: the hex MD5 of the new password.
  bool ReqUpdateUserAccountInf(AskCallback callback, std::int64_t userId, std::string passwordDigest);
  // The same three for texts the windows hold (CString converts to const char*);
  // a null text is an empty one.
  bool ReqNewTradUser(AskCallback callback, const char* name, const char* password, int ctrlId, int endDate);
  bool ReqNewCtrlUser(AskCallback callback, const char* name, const char* password, int endDate);
  bool ReqUpdateUserAccountInf(AskCallback callback, std::int64_t userId, const char* passwordDigest);
  // A null record sends nothing.
  bool ReqUpdateUserInf(AskCallback callback, std::int64_t userId, const UserRecord* record);
  bool ReqModifyUserGroup(AskCallback callback, std::int64_t userId, std::int64_t currCtrlId,
                          std::int64_t modifyCtrlId);

 private:
  bool Send(AskCallback callback, const AskRequest& request);

  ZQ_CClientNClass channel_;
  std::string stockNameFile_;
  StockNameTable stockNames_;
  QuoteBook quote_;
  MachineIdentity identity_;
  std::mutex subscribeMutex_;
  StockCode lastSubscribed_;  // "US": none yet
};

extern CClientAsk g_ClientAsk;
