/*
 * Keeps the logged-in user and the managed users and groups in one store guarded by a shared
 * mutex. The login reply fills the login record, the user-list reply rebuilds the user and group
 * maps, and the asset reply and user edits change records in place. A user's record exists in
 * several copies (its users_ entry, its parent group's member list, and its own group entry if it
 * is one), so changes reach all of them through CopiesOf. Registered windows are notified after a
 * move, outside the lock, and FillTree copies the groups under the lock before building a tree
 * from them.
 */
#include "UserStore.h"

#include <set>

#include "GbkFixedText.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "TextCodec.h"
#ifdef _WIN32
#include "UmMessages.h"
#include "WindowNoticeWin.h"
#endif

// The one store the program shares.
CUserStore g_UserStore;

namespace {
// The record's own fields are 32 bits wide; the store keeps the server's ids beside them.
std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(value & 0xFFFFFFFF); }
}  // namespace

void CUserStore::SetLoginUser(const ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES& reply, const std::string& gbkName) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  loginUser_.m_UserAttr = Low32(reply.m_userattribute());
  loginUser_.m_UserID = Low32(reply.m_userid());
  loginUser_.m_EndDate = Low32(reply.m_enddate());
  loginUser_.m_UserPurView = reply.m_userpurview();
  CopyGbkText(loginUser_.m_UserName, gbkName);
  // The full 64-bit id is kept for the tree's item data; the record holds only its low 32 bits.
  loginUserId_ = reply.m_userid();
}

UserRecord CUserStore::GetLoginUser() const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  return loginUser_;
}

void CUserStore::LoadUserList(const ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES& reply) {
  // Both maps are built without the lock and swapped in under it, so readers see either the old
  // list or the new one, never a mix.
  std::map<std::int32_t, User> users;
  std::map<std::int32_t, Group> groups;
  for (const auto& item : reply.m_pack()) {
    UserRecord record;
    record.m_UserID = Low32(item.m_userid());
    record.m_CtrlID = Low32(item.m_ctrlid());
    record.m_UserAttr = item.m_userattr();
    record.m_UserPurView = item.m_userpurview();
    record.m_EndDate = Low32(item.m_enddate());
    CopyGbkText(record.m_UserName, Utf8ToGbk(item.m_username()));
    // A repeated id overwrites the earlier item in users_.
    users[record.m_UserID] = User{item.m_userid(), record};
    if (record.IsGroup()) {
      auto inserted = groups.emplace(record.m_UserID, Group{record, {}});
      if (!inserted.second) inserted.first->second.members.clear();
    }
  }
  // Second pass: each user, groups included, joins the member list of the group whose id is its
  // m_CtrlID; the map is walked in id order, so member lists come out in id order. A user whose
  // m_CtrlID names no group joins none.
  for (const auto& user : users) {
    auto group = groups.find(user.second.record.m_CtrlID);
    if (group != groups.end()) group->second.members.push_back(Member{user.second.id, user.second.record});
  }

  std::unique_lock<std::shared_mutex> guard(mutex_);
  users_.swap(users);
  groups_.swap(groups);
}  // the old maps are freed here, after the lock

void CUserStore::UpdateUserAssets(const ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES& reply) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  for (const auto& item : reply.m_pack()) {
    // Each copy gets the same values, so the users_ entry, the member entry and the group's own
    // record stay in agreement.
    for (UserRecord* r : CopiesOf(Low32(item.m_userid()))) {
      r->m_Fee = item.m_fee();
      r->m_Borrow = item.m_borrow();
      r->m_ForceRatio = item.m_forceratio();
      r->m_IntrRate = item.m_intrrate();
      r->m_AlertRatio = item.m_alertratio();
      r->m_LeveRage = item.m_leverage();
      r->m_MustRepay = item.m_mustrepay();
      r->m_LimitSingle = item.m_limitsingle();
      r->m_managFeeRate = item.m_managfeerate();
      r->m_CutRate = item.m_cutrate();
      r->m_FeeLimit = item.m_feelimit();
      r->m_LastDateIntr = item.m_lastdateintr();
      r->m_CutCycleMonth = item.m_cutcyclemonth();
      r->m_CutDate = item.m_cutdate();
      r->m_CutLastDate = item.m_cutlastdate();
    }
  }
}

bool CUserStore::FindUser(std::int64_t id, UserRecord* out) const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  // Looked up by the low 32 bits, the key the maps use.
  auto found = users_.find(Low32(id));
  if (found == users_.end()) return false;
  *out = found->second.record;
  return true;
}

std::string CUserStore::GetUserName(std::int64_t id) const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  auto found = users_.find(Low32(id));
  return found == users_.end() ? std::string() : found->second.record.UserName();
}

std::int64_t CUserStore::GetPurview(std::int64_t id) const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  // The login user is answered from loginUser_, which is set by the login reply, even before any
  // user list is loaded.
  if (Low32(id) == loginUser_.m_UserID) return loginUser_.m_UserPurView.bits;
  auto found = users_.find(Low32(id));
  return found == users_.end() ? 0 : found->second.record.m_UserPurView.bits;
}

std::size_t CUserStore::UserCount() const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  return users_.size();
}

GroupMemberMap CUserStore::GetGroupMap() const {
  GroupMemberMap map;
  std::shared_lock<std::shared_mutex> guard(mutex_);
  for (const auto& group : groups_) {
    // The map is ordered by m_UserID, so each group appears once under its own record.
    std::vector<UserRecord>& members = map[group.second.self];
    members.reserve(group.second.members.size());
    for (const Member& member : group.second.members) members.push_back(member.record);
  }
  return map;
}

void CUserStore::MoveUserToGroup(const UserRecord& before, const UserRecord& after) {
  std::vector<Window> windows;
  {
    std::unique_lock<std::shared_mutex> guard(mutex_);
    // Removes only the first member with the user's id from the group named by the old m_CtrlID.
    auto from = groups_.find(before.m_CtrlID);
    if (from != groups_.end()) {
      auto& members = from->second.members;
      for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->record.m_UserID == before.m_UserID) {
          members.erase(it);
          break;
        }
      }
    }
    auto to = groups_.find(after.m_CtrlID);
    if (to != groups_.end()) {
      auto& members = to->second.members;
      bool present = false;
      // Checks for the user's id as it was before, so a move into the group it is already in adds
      // no duplicate.
      for (const Member& member : members) present = present || member.record.m_UserID == before.m_UserID;
      if (!present) {
        auto known = users_.find(before.m_UserID);
        if (known != users_.end()) {
          // A known user's users_ record and, if it is a group, its own group record follow it to
          // the new group before the member copy is made from the updated record.
          known->second.record.m_CtrlID = after.m_CtrlID;
          auto self = groups_.find(before.m_UserID);
          if (self != groups_.end()) self->second.self.m_CtrlID = after.m_CtrlID;
          members.push_back(Member{known->second.id, known->second.record});
        } else {
          // An unknown user is added from `after` as given, with its 32-bit id as the member id.
          members.push_back(Member{after.m_UserID, after});
        }
      }
    }
    // The window list is copied under the lock and the notices are posted after it is released, so
    // Post never runs while mutex_ is held.
    windows = windows_;
  }
  for (const Window& window : windows)
    if (window.notice->IsVisible()) window.notice->Post();
}

bool CUserStore::UpdateUser(std::int64_t id, const std::function<void(UserRecord*)>& change) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  const std::vector<UserRecord*> copies = CopiesOf(Low32(id));
  for (UserRecord* copy : copies) {
    // The callback may change any field, but the id and group id are restored after each call, so
    // an edit can neither rename a user's key nor move it between groups.
    const std::int32_t userId = copy->m_UserID, groupId = copy->m_CtrlID;
    change(copy);
    copy->m_UserID = userId;
    copy->m_CtrlID = groupId;
  }
  return !copies.empty();
}

std::vector<UserRecord*> CUserStore::CopiesOf(std::int32_t id) {
  std::vector<UserRecord*> copies;
  auto user = users_.find(id);
  if (user == users_.end()) return copies;
  copies.push_back(&user->second.record);
  // The parent group is found through the users_ record's m_CtrlID; only member entries with this
  // id are taken.
  auto parent = groups_.find(user->second.record.m_CtrlID);
  if (parent != groups_.end()) {
    for (Member& member : parent->second.members)
      if (member.record.m_UserID == id) copies.push_back(&member.record);
  }
  auto group = groups_.find(id);
  // A group's own record is the third copy.
  if (group != groups_.end()) copies.push_back(&group->second.self);
  return copies;
}

void CUserStore::RegisterKeyed(const void* key, WindowNoticePtr notice) {
  if (!notice) return;
  std::unique_lock<std::shared_mutex> guard(mutex_);
  windows_.push_back(Window{key, std::move(notice)});
}

void CUserStore::UnregisterKeyed(const void* key) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  // Removes every entry with this key, so a key registered twice is fully unregistered.
  for (auto it = windows_.begin(); it != windows_.end();) it = it->key == key ? windows_.erase(it) : it + 1;
}

void CUserStore::RegisterWnd(WindowNoticePtr window) {
  // The notice's own address is the key, which is what UnregisterWnd(const WindowNotice*) compares
  // against.
  const void* key = window.get();
  RegisterKeyed(key, std::move(window));
}

void CUserStore::UnregisterWnd(const WindowNotice* window) { UnregisterKeyed(window); }

#ifdef _WIN32
// The HWND itself is the key, so a window can unregister with its handle alone.
void CUserStore::RegisterWnd(HWND window) { RegisterKeyed(window, MakeWindowNotice(window, UM_USER_CHANGED)); }
void CUserStore::UnregisterWnd(HWND window) { UnregisterKeyed(window); }
#endif

std::size_t CUserStore::WindowCount() const {
  std::shared_lock<std::shared_mutex> guard(mutex_);
  return windows_.size();
}

void CUserStore::FillTree(UserTreeSink* tree) const {
  UserRecord login;
  std::int64_t loginId;
  std::map<std::int32_t, std::vector<Member>> members;
  {
    std::shared_lock<std::shared_mutex> guard(mutex_);
    login = loginUser_;
    loginId = loginUserId_;
    // The member lists are copied under the shared lock and the tree is filled afterwards, so the
    // sink's calls run without the store's lock.
    for (const auto& group : groups_) members[group.first] = group.second.members;
  }

  const UserTreeSink::Item root = tree->InsertItem(UserTreeSink::kRoot, login.UserName(), loginId);
  tree->SetItemIcon(root, kRootIcon);

  // Depth first without recursion, so neither a deep chain nor a cycle can exhaust the
  // stack; each group is opened once.
  struct Frame {
    UserTreeSink::Item parent;
    const std::vector<Member>* list;
    std::size_t next;
  };
  // Group ids already opened; a group met again, whether through a cycle or a second path, is
  // listed but not opened.
  std::set<std::int32_t> opened;
  std::vector<Frame> stack;
  auto open = [&](UserTreeSink::Item parent, std::int32_t groupId) {
    auto group = members.find(groupId);
    // An id with no group, or one already opened, pushes nothing.
    if (group == members.end() || !opened.insert(groupId).second) return;
    stack.push_back(Frame{parent, &group->second, 0});
  };
  // The walk starts at the group whose id is the login user's; if there is none, the tree holds
  // only the root.
  open(root, login.m_UserID);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.list->size()) {
      stack.pop_back();
      continue;
    }
    // `next` is advanced before `open` may push a frame, so this frame resumes at the following
    // member when the child is done.
    const Member& member = (*frame.list)[frame.next++];
    const UserTreeSink::Item item = tree->InsertItem(frame.parent, member.record.UserName(), member.id);
    if (member.record.IsGroup()) open(item, member.record.m_UserID);  // may grow the stack: `frame` is not used after
  }
  // Only the root is expanded.
  tree->Expand(root);
}
