#pragma once
// The accounts the signed-in manager controls: every trading user and group, each
// group's members, and the signed-in user. Filled by the login on a pool thread,
// merged into by the account page's totals on a pool thread, read by the UI thread:
// every operation takes the store's lock, and bulk updates are built aside first.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "UserRecord.h"
#include "UserTreeSink.h"
#include "WindowNotice.h"

#ifdef _WIN32
// windows.h renames GetUserName; every user of the store sees the same name through it.
// Winsock goes first when windows.h has not been seen yet, as the link's headers need.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif
#include <windows.h>
#endif

namespace ZQ {
class ZQ_NQR_ASK_USATRA_LOGIN_RES;
class ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES;
class ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES;
}  // namespace ZQ

class CUserStore {
 public:
  static constexpr const char* kRootIcon = "Res\\TreeCtrl\\root.png";

  void SetLoginUser(const ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES& reply, const std::string& gbkName);
  UserRecord GetLoginUser() const;

  // Replaces every user and group with the reply's.
  void LoadUserList(const ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES& reply);
  // Copies the fee, credit and risk figures into every copy of the known users' records;
  // unknown ids are skipped.
  void UpdateUserAssets(const ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES& reply);

  // Users are looked up by the low 32 bits of an id, so the 32-bit ids of records
  // (m_UserID, m_CtrlID) find them; the server's full ids are kept for the tree's item data.
  bool FindUser(std::int64_t id, UserRecord* out) const;
  std::string GetUserName(std::int64_t id) const;  // GBK; empty when unknown
  // The signed-in user's mask for its own id, else the listed user's; 0 when unknown.
  std::int64_t GetPurview(std::int64_t id) const;
  GroupMemberMap GetGroupMap() const;
  // Records of the last user list, groups and the signed-in user's own included.
  std::size_t UserCount() const;

  // Takes the user (before's m_UserID) out of before's group's list and into after's
  // group's (when not there yet), and tells the visible registered windows. Only the ids
  // and the groups are read: the listed record moves with its new group and keeps every
  // other field as the store holds it, so a record copied earlier cannot undo a later
  // change; a group's own record takes its new parent too. A user the store does not list
  // joins as `after`.
  void MoveUserToGroup(const UserRecord& before, const UserRecord& after);
  // Applies `change` to every copy of the user's record the store holds (the listed one,
  // its copy in its group's member list and, for a group, the group's own record), under
  // the store's lock (`change` must not call the store); each copy keeps its id and group.
  // False, changing nothing, for an unknown id.
  bool UpdateUser(std::int64_t id, const std::function<void(UserRecord*)>& change);

  // Windows told of group moves, until they unregister (before they go).
  void RegisterWnd(WindowNoticePtr window);
  void UnregisterWnd(const WindowNotice* window);
#ifdef _WIN32
  // The window receives UM_USER_CHANGED (0, 0) when a user changes group.
  void RegisterWnd(HWND window);
  void UnregisterWnd(HWND window);
#endif
  std::size_t WindowCount() const;

  // The signed-in user as the root, its groups' members below it, groups filled in turn.
  // A group met a second time (a cycle in the server's data) is listed but not opened.
  void FillTree(UserTreeSink* tree) const;

 private:
  // Keys are the low 32 bits of ids, as the records hold them; `id` is the server's.
  struct Member {
    std::int64_t id;
    UserRecord record;
  };
  struct User {
    std::int64_t id;
    UserRecord record;
  };
  struct Group {
    UserRecord self;
    std::vector<Member> members;  // ascending id after a load
  };

  struct Window {
    const void* key;  // the handle, or the notice itself
    WindowNoticePtr notice;
  };

  // Every copy of the listed record `id`, the listed one first; none for an unknown id.
  // Under the lock.
  std::vector<UserRecord*> CopiesOf(std::int32_t id);
  void RegisterKeyed(const void* key, WindowNoticePtr notice);
  void UnregisterKeyed(const void* key);

  mutable std::shared_mutex mutex_;
  std::map<std::int32_t, User> users_;
  std::map<std::int32_t, Group> groups_;
  UserRecord loginUser_;
  std::int64_t loginUserId_ = 0;
  std::vector<Window> windows_;
};

extern CUserStore g_UserStore;
