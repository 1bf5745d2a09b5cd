/*
 * Answers the watch-list asks, 1060027 to list and 1060029 to update, from one WatchLists object
 * shared by both handlers. Per-account code lists are kept in memory, and an account's list is
 * created on first use as a copy of the initial codes. Update checks the operation and every code
 * before locking, so a refused request changes nothing.
 */
#include "WatchListAnswers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DemoAnswers.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"

using namespace ZQ;

namespace {

constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kRemove = 2;

// Every account starts on the first five demo stocks; its changes are kept per account.
class WatchLists {
 public:
  explicit WatchLists(const demo::DemoData& data) : data_(data) {
    // With fewer than five stocks, the initial list holds all of them.
    for (std::size_t i = 0; i < 5 && i < data.stocks().size(); ++i) initial_.push_back(data.stocks()[i].code);
  }

  std::string List(const ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ& q) {
    std::lock_guard<std::mutex> lock(mutex_);
    ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES r;
    // Listing an account that has not been seen before creates its list from the initial codes.
    for (const std::string& code : Of(q.m_userid())) r.add_m_pack()->set_m_stockid(code);
    return r.SerializeAsString();
  }

  // Operation 1 adds the codes (one already listed stays once), 2 removes them; an
  // unknown code or operation changes nothing.
  std::string Update(const ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ& q) {
    ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES r;
    if (q.m_operattype() != kAdd && q.m_operattype() != kRemove) {
      r.set_m_errcode(1);
      r.set_m_info(u8"操作类型错误");
      return r.SerializeAsString();
    }
    std::vector<std::string> codes;
    for (const auto& item : q.m_pack()) {
      const demo::Stock* stock = data_.FindStock(CodeText(item.m_stockid()));
      if (!stock) {
        r.set_m_errcode(1);
        r.set_m_info(u8"股票不存在");
        return r.SerializeAsString();
      }
      // The stock's own code is stored rather than the text of the request.
      codes.push_back(stock->code);
    }
    // The lock is taken only after validation; data_ is read without it.
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string>& list = Of(q.m_userid());
    for (const std::string& code : codes) {
      // Adds never store a duplicate, so a remove finds at most one entry. A code given twice in
      // one add request is stored once.
      auto at = std::find(list.begin(), list.end(), code);
      if (q.m_operattype() == kAdd && at == list.end()) list.push_back(code);
      if (q.m_operattype() == kRemove && at != list.end()) list.erase(at);
    }
    return r.SerializeAsString();
  }

 private:
  std::vector<std::string>& Of(std::uint64_t account) {
    auto found = lists_.find(account);
    if (found == lists_.end()) found = lists_.emplace(account, initial_).first;
    return found->second;
  }

  const demo::DemoData& data_;
  std::vector<std::string> initial_;
  std::mutex mutex_;
  std::map<std::uint64_t, std::vector<std::string>> lists_;
};

}  // namespace

void RegisterWatchListAnswers(AnswerTable* t, demo::DemoData* d) {
  // The shared_ptr held by both lambdas keeps this single instance alive for as long as the table
  // keeps the answers.
  auto lists = std::make_shared<WatchLists>(*d);
  t->Register<ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES>(
      1060027, [lists](const ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ& q) { return lists->List(q); });
  t->Register<ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ, ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(
      1060029, [lists](const ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ& q) { return lists->Update(q); });
}
