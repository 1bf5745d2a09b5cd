// The user store filling a real skinned tree: texts, nesting, full-width ids as item
// data, the root's icon and expansion, and every GDI object and picture given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "UserStore.h"
#include "skin/SkinImage.h"
#include "skin/SkinRender.h"
#include "skin/SkinTreeUserSink.h"
#include "skin_test_fixtures.h"
#include "window_capture.h"

namespace {

constexpr int kUser = 1;
constexpr int kGroup = 2;
constexpr std::int64_t kBoss = 0x100000001LL;
constexpr std::int64_t kDesk = 0x100000002LL;
constexpr std::int64_t kTeam = 0x200000003LL;

void Add(ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES* reply, std::int64_t id, std::int64_t ctrl, int attr,
         const std::string& utf8Name) {
  auto* item = reply->add_m_pack();
  item->set_m_userid(id);
  item->set_m_ctrlid(ctrl);
  item->set_m_userattr(attr);
  item->set_m_username(utf8Name);
}

// The signed-in group holds a desk group and two users, one of them with an id above
// 32 bits; the desk holds a team, and the team holds the signed-in group again.
void LoadStore(CUserStore* store) {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES login;
  login.set_m_userid(kBoss);
  login.set_m_userattribute(kGroup);
  store->SetLoginUser(login, "boss");
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES reply;
  Add(&reply, 0x300000004LL, kTeam, kUser, "\xe5\xbc\xa0");  // "张" in UTF-8
  Add(&reply, kTeam, kDesk, kGroup, "team");
  Add(&reply, 0x200000006LL, kBoss, kUser, "high");
  Add(&reply, kDesk, kBoss, kGroup, "desk");
  Add(&reply, 5, kBoss, kUser, "low");
  Add(&reply, kBoss, kTeam, kGroup, "self");
  store->LoadUserList(reply);
}

// Every item as "path/text:id", depth first.
void Walk(const CTreeCtrl& tree, HTREEITEM first, const std::string& prefix, std::vector<std::string>* out) {
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    const std::string line = prefix + tree.GetItemText(item).GetString() + ":" +
                             std::to_string(SkinTreeUserSink::UserIdOf(tree, item));
    out->push_back(line);
    Walk(tree, tree.GetChildItem(item), line + "/", out);
  }
}

std::vector<HTREEITEM> Expanded(const CTreeCtrl& tree, HTREEITEM first) {
  std::vector<HTREEITEM> items;
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) items.push_back(item);
    for (HTREEITEM inner : Expanded(tree, tree.GetChildItem(item))) items.push_back(inner);
  }
  return items;
}

TEST(SkinTreeUserSink, FillsTheTreeWithNestedGroupsFullIdsAndTheRootIcon) {
  ScratchWorkDir work("_user_tree");
  CreateDirectoryA((work.path() + "\\Res\\TreeCtrl").c_str(), nullptr);
  ASSERT_TRUE(WriteSolidPng(work.path() + "\\Res\\TreeCtrl\\root.png", 12, 12, 0xFF3060C0u));
  CUserStore store;
  LoadStore(&store);

  SkinRender* render = SkinRender::Instance();
  const long gdi = zq::mfc::GdiLiveCount();
  const int cached = render->GetCachedCount();
  const long images = SkinImage::LiveCount();
  {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(40, 40, 300, 300), nullptr, 0));
    CSkinTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 260, 260), &host, 100));
    SkinTreeUserSink sink(tree);
    store.FillTree(&sink);
    PumpMessages(120);  // paints rows, icon and captions

    std::vector<std::string> lines;
    Walk(tree, tree.GetRootItem(), "", &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "boss:4294967297",
                         "boss:4294967297/desk:4294967298",
                         "boss:4294967297/desk:4294967298/team:8589934595",
                         "boss:4294967297/desk:4294967298/team:8589934595/self:4294967297",
                         "boss:4294967297/desk:4294967298/team:8589934595/\xd5\xc5:12884901892",
                         "boss:4294967297/low:5",
                         "boss:4294967297/high:8589934598",
                     }));

    const HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr) << "one root: the signed-in user";
    EXPECT_EQ(Expanded(tree, root), std::vector<HTREEITEM>{root}) << "only the root opens";
    ASSERT_EQ(tree.m_icons.size(), 1u) << "the root's icon, and none for the members";
    EXPECT_EQ(tree.m_icons.begin()->first, root);
    EXPECT_TRUE(IsUsable(tree.m_icons.begin()->second));

    // Emptying the tree gives the icons back at once, not only when the tree goes.
    tree.DeleteAllItems();
    EXPECT_TRUE(tree.m_icons.empty());
    EXPECT_EQ(render->GetCachedCount(), cached);
    store.FillTree(&sink);
    EXPECT_EQ(tree.m_icons.size(), 1u);

    host.DestroyWindow();  // takes the tree with it
  }
  EXPECT_EQ(zq::mfc::GdiLiveCount(), gdi);
  EXPECT_EQ(render->GetCachedCount(), cached);
  EXPECT_EQ(SkinImage::LiveCount(), images);
}

}  // namespace
