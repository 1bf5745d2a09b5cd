/*
 * Checks the request builders: each Build call must return an AskRequest whose ask type, message
 * type, discard flag and protobuf payload match a table row, and the payload is parsed back into
 * the generated message so fields can be compared one by one. Operations() builds the table, and
 * the first test walks it in order, also requiring every ask type to differ from the earlier ones.
 * Further tests cover the login's digest, its name conversion and its MAC cut, the client order id
 * format, and SecureClear zeroing a string's whole buffer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Md5.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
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
#include "RequestBuilders.h"
#include "SecureClear.h"

namespace {

// Builders taking a StockCode send the code as a fixed 32-byte field: the five characters and then
// 27 NUL bytes, so comparisons must include the padding. Subscribe, Unsubscribe and
// UpdateSelfStockId send the bare code instead.
const std::string kSpyWhole = std::string("USSPY") + std::string(27, '\0');

// On a parse failure the test records a non-fatal failure but still returns the
// default-constructed message, so the caller's field checks still run and report.
template <typename Message>
Message Parse(const std::string& payload) {
  Message message;
  EXPECT_TRUE(message.ParseFromString(payload));
  return message;
}

// One row per request kind: the builder to call, the ask type, message type and discard flag the
// request must carry, and a checker for the serialized payload.
struct Operation {
  const char* name;
  std::function<AskRequest()> build;
  int askType;
  int msgType;
  bool discard;
  std::function<void(const std::string&)> check;
};

// The StockCode values are captured by copy into the lambdas, so the rows stay usable after this
// function returns.
std::vector<Operation> Operations() {
  const StockCode spy("USSPY");
  const StockCode qqq("USqqq");
  return {
      {"Login", [] { return BuildLogin("trader", "secret", "00AB12CD34EF"); }, 1050006, 0, false,
       [](const std::string& p) {
         // The password field holds a 32-character hex digest rather than the typed password, and
         // the builder sets client type to 2 itself.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ>(p);
         EXPECT_EQ(m.m_username(), "trader");
         EXPECT_EQ(m.m_password(), "5eb65d433a752f20d1da4eb86c784c8a");
         EXPECT_EQ(m.m_mac(), "00AB12CD34EF");
         EXPECT_EQ(m.m_clienttype(), 2);
       }},
      {"QueryAssets", [] { return BuildQueryAssets(-7); }, 1050005, 0, true,
       [](const std::string& p) { EXPECT_EQ(Parse<ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ>(p).m_userid(), -7); }},
      {"Entrust", [] { return BuildEntrust(42, "USAAPL", 100, 187.25, 1, 2, "17000000001234"); }, 1050001, 0,
       true,
       [](const std::string& p) {
         // The stock id comes in as plain text and goes out unpadded, unlike StockCode arguments;
         // the client order id has the shape MakeClientOrderId(1700000000, 1234) produces.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ>(p);
         EXPECT_EQ(m.m_userid(), 42);
         EXPECT_EQ(m.m_stockid(), "USAAPL");
         EXPECT_EQ(m.m_entrustnum(), 100);
         EXPECT_EQ(m.m_entrustprice(), 187.25);
         EXPECT_EQ(m.m_sides(), 1);
         EXPECT_EQ(m.m_ordertype(), 2);
         EXPECT_EQ(m.m_clientorderid(), "17000000001234");
       }},
      {"Subscribe", [spy] { return BuildSubscribe(spy); }, 20001, 10, true,
       [](const std::string& p) { EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ>(p).m_stockid(), "USSPY"); }},
      {"Unsubscribe", [spy] { return BuildUnsubscribe(spy); }, 20002, 10, true,
       [](const std::string& p) {
         // Subscribe and Unsubscribe are the only rows with message type 10; all others use 0.
         EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ>(p).m_stockid(), "USSPY");
       }},
      {"UserManageList", [] { return BuildUserManageList(0x100000007LL); }, 1050009, 0, false,
       [](const std::string& p) {
         // 0x100000007 needs 33 bits, so this shows the user id travels without being cut to 32
         // bits.
         EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ>(p).m_userid(), 0x100000007LL);
       }},
      {"UserManageListSetTotal", [] { return BuildUserManageListSetTotal(9); }, 1050022, 0, false,
       [](const std::string& p) {
         EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ>(p).m_userid(), 9);
       }},
      {"AllStockName", [] { return BuildAllStockName(); }, 1010002, 0, false,
       [](const std::string& p) { EXPECT_TRUE(p.empty()); }},
      {"KLineMin", [spy] { return BuildKLineMin(spy, 5, 240, 3); }, 1010005, 0, false,
       [](const std::string& p) {
         auto m = Parse<ZQ::ZQ_NQR_ASK_KLINE_MIN_REQ>(p);
         // Besides the padded code, m_extype is not a builder argument and comes out as 0.
         EXPECT_EQ(m.m_stockid(), kSpyWhole);
         EXPECT_EQ(m.m_klinetype(), 5);
         EXPECT_EQ(m.m_singlesize(), 240);
         EXPECT_EQ(m.m_page(), 3);
         EXPECT_EQ(m.m_extype(), 0);
       }},
      {"KLineDayLine", [spy] { return BuildKLineDayLine(spy, 1, 300, 0); }, 1010003, 0, false,
       [](const std::string& p) {
         auto m = Parse<ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_REQ>(p);
         EXPECT_EQ(m.m_stockid(), kSpyWhole);
         EXPECT_EQ(m.m_klinetype(), 1);
         EXPECT_EQ(m.m_singlesize(), 300);
         EXPECT_EQ(m.m_page(), 0);
       }},
      {"StockCjmx", [spy] { return BuildStockCjmx(spy); }, 1010006, 0, true,
       [](const std::string& p) { EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_STOCK_CJMX_REQ>(p).m_stockid(), kSpyWhole); }},
      {"StockDetail", [spy, qqq] { return BuildStockDetail({spy, qqq}); }, 1010007, 0, false,
       [](const std::string& p) {
         // Codes keep their argument order and their own padding, and the lower case in "USqqq"
         // passes through unchanged.
         auto m = Parse<ZQ::ZQ_NQR_ASK_STOCK_DETAIL_REQ>(p);
         ASSERT_EQ(m.m_stockiday_size(), 2);
         EXPECT_EQ(m.m_stockiday(0), kSpyWhole);
         EXPECT_EQ(m.m_stockiday(1), std::string("USqqq") + std::string(27, '\0'));
       }},
      {"QryEntrust", [] { return BuildQryEntrust(11); }, 1050002, 0, true,
       [](const std::string& p) {
         // Paging is not a caller choice here: the builder fills page 0 and page size 1000 itself.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_REQ>(p);
         EXPECT_EQ(m.m_userid(), 11);
         EXPECT_EQ(m.m_curpage(), 0);
         EXPECT_EQ(m.m_pagesize(), 1000);
       }},
      {"HisEntrust", [] { return BuildHisEntrust(11, 20240101, 20240131); }, 1060018, 0, true,
       [](const std::string& p) {
         // The range bounds pass through as plain integers, with page 0 and 1000 rows filled in by
         // the builder.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ>(p);
         EXPECT_EQ(m.m_userid(), 11);
         EXPECT_EQ(m.m_startdate(), 20240101);
         EXPECT_EQ(m.m_enddate(), 20240131);
         EXPECT_EQ(m.m_page(), 0);
         EXPECT_EQ(m.m_singlesize(), 1000);
       }},
      {"QryDeal", [] { return BuildQryDeal(12); }, 1050003, 0, true,
       [](const std::string& p) {
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_REQ>(p);
         EXPECT_EQ(m.m_userid(), 12);
         EXPECT_EQ(m.m_curpage(), 0);
         EXPECT_EQ(m.m_pagesize(), 1000);
       }},
      {"HisTurnover", [] { return BuildHisTurnover(12, 20240101, 20240131); }, 1060021, 0, true,
       [](const std::string& p) {
         // This history query asks for 10000 rows per page, ten times HisEntrust and FundBill.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ>(p);
         EXPECT_EQ(m.m_userid(), 12u);
         EXPECT_EQ(m.m_startdate(), 20240101u);
         EXPECT_EQ(m.m_enddate(), 20240131);
         EXPECT_EQ(m.m_page(), 0);
         EXPECT_EQ(m.m_singlesize(), 10000);
       }},
      {"FundBill", [] { return BuildFundBill(13, 20240101, 20240131); }, 1060017, 0, true,
       [](const std::string& p) {
         // FundBill is the only row whose payload carries page -1.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ>(p);
         EXPECT_EQ(m.m_userid(), 13u);
         EXPECT_EQ(m.m_startdate(), 20240101u);
         EXPECT_EQ(m.m_enddate(), 20240131u);
         EXPECT_EQ(m.m_page(), -1);
         EXPECT_EQ(m.m_singlesize(), 1000);
       }},
      {"SelfStockId", [] { return BuildSelfStockId(14); }, 1060027, 0, true,
       [](const std::string& p) { EXPECT_EQ(Parse<ZQ::ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ>(p).m_userid(), 14u); }},
      {"UpdateSelfStockId", [spy, qqq] { return BuildUpdateSelfStockId(15, 2, {spy, qqq}); }, 1060029, 0, true,
       [](const std::string& p) {
         // Each listed code becomes one pack entry, in argument order, carrying the bare code, an
         // empty note and insert time 0.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ>(p);
         EXPECT_EQ(m.m_userid(), 15u);
         EXPECT_EQ(m.m_operattype(), 2u);
         ASSERT_EQ(m.m_pack_size(), 2);
         EXPECT_EQ(m.m_pack(0).m_stockid(), "USSPY");
         EXPECT_EQ(m.m_pack(1).m_stockid(), "USqqq");
         EXPECT_TRUE(m.m_pack(0).m_noteinfo().empty());
         EXPECT_EQ(m.m_pack(0).m_inserttime(), 0u);
       }},
      {"Tick", [spy] { return BuildTick(spy); }, 1010011, 0, false,
       [](const std::string& p) {
         // The flag is not a builder argument and goes out as 0.
         auto m = Parse<ZQ::ZQ_NQR_ASK_TICK_REQ>(p);
         EXPECT_EQ(m.m_stockid(), kSpyWhole);
         EXPECT_EQ(m.m_iflag(), 0);
       }},
      {"Cancellation", [] { return BuildCancellation(16, std::string("ord\0er", 6)); }, 1050004, 0, true,
       [](const std::string& p) {
         // The order id keeps its embedded NUL and all six bytes, whereas NewTradUser's name stops
         // at its NUL.
         auto m = Parse<ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_REQ>(p);
         EXPECT_EQ(m.m_userid(), 16);
         EXPECT_EQ(m.m_orderid(), std::string("ord\0er", 6));
       }},
      {"CanSellBuyNum", [spy] { return BuildCanSellBuyNum(17, spy, 3, 99.5); }, 1050013, 0, true,
       [](const std::string& p) {
         // Unlike Entrust, this builder takes a StockCode and so sends the padded 32-byte form.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ>(p);
         EXPECT_EQ(m.m_userid(), 17);
         EXPECT_EQ(m.m_stockid(), kSpyWhole);
         EXPECT_EQ(m.m_ordertype(), 3);
         EXPECT_EQ(m.m_price(), 99.5);
       }},
      {"NewTradUser", [] { return BuildNewTradUser(std::string("\xd5\xc5\0x", 4), "pw1", -3, 20301231); },
       1050008, 0, true,
       [](const std::string& p) {
         // The name bytes go out without the UTF-8 conversion the login applies, the negative
         // control id -3 survives, and the password is sent as given rather than digested.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ>(p);
         EXPECT_EQ(m.m_username(), "\xd5\xc5");  // GBK as typed, up to the NUL
         EXPECT_EQ(m.m_userpassword(), "pw1");
         EXPECT_EQ(m.m_ctrlid(), -3);
         EXPECT_EQ(m.m_enddate(), 20301231);
       }},
      {"NewCtrlUser", [] { return BuildNewCtrlUser("\xd7\xe9", "pw2", 20301231); }, 1050017, 0, true,
       [](const std::string& p) {
         // As with NewTradUser, the name bytes are unconverted and the password goes out as
         // passed.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ>(p);
         EXPECT_EQ(m.m_username(), "\xd7\xe9");
         EXPECT_EQ(m.m_userpasswd(), "pw2");
         EXPECT_EQ(m.m_enddate(), 20301231);
       }},
      {"UpdateUserAccountInf", [] { return BuildUpdateUserAccountInf(18, "0123456789abcdef0123456789abcdef"); },
       1050020, 0, true,
       [](const std::string& p) {
         // The 32-character password string goes out exactly as passed, with no digest, and the
         // builder leaves end date and purview at 0.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ>(p);
         EXPECT_EQ(m.m_userid(), 18);
         EXPECT_EQ(m.m_userpasswd(), "0123456789abcdef0123456789abcdef");
         EXPECT_EQ(m.m_enddate(), 0);
         EXPECT_EQ(m.m_userpurview(), 0);
       }},
      {"UpdateUserInf",
       [] {
         // Each sent field gets a distinct value, so a swapped field mapping fails the comparison.
         UserRecord r;
         r.m_Fee = 0.1;
         r.m_ForceRatio = 0.2;
         // Bit 40 plus 0x80000005: the request keeps only 0x80000005, which as a signed 32-bit
         // value is -2147483643, so both the dropped high bit and the sign are checked.
         r.m_UserPurView = (std::int64_t{1} << 40) | 0x80000005;
         r.m_AlertRatio = 0.3;
         r.m_LimitSingle = 0.4;
         r.m_managFeeRate = 0.5;
         r.m_CutRate = 0.6;
         r.m_FeeLimit = 7;
         r.m_CutCycleMonth = 3;
         r.m_IntrRate = 9;  // not sent
         return BuildUpdateUserInf(19, r);
       },
       1050021, 0, true,
       [](const std::string& p) {
         // Field names differ from the record's: m_Fee goes to m_feeratio, m_AlertRatio to
         // m_useralert and m_LimitSingle to m_limitsigratio, while both interest fields stay 0.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(p);
         EXPECT_EQ(m.m_userid(), 19);
         EXPECT_EQ(m.m_feeratio(), 0.1);
         EXPECT_EQ(m.m_forceratio(), 0.2);
         EXPECT_EQ(m.m_userperview(), static_cast<std::int32_t>(0x80000005u)) << "low 32 bits only";
         EXPECT_EQ(m.m_useralert(), 0.3);
         EXPECT_EQ(m.m_limitsigratio(), 0.4);
         EXPECT_EQ(m.m_managfeerate(), 0.5);
         EXPECT_EQ(m.m_cutrate(), 0.6);
         EXPECT_EQ(m.m_feelimit(), 7);
         EXPECT_EQ(m.m_cutcyclemonth(), 3);
         EXPECT_EQ(m.m_yearintr(), 0);
         EXPECT_EQ(m.m_penaltyintr(), 0);
       }},
      {"ModifyUserGroup", [] { return BuildModifyUserGroup(20, 21, 22); }, 1050023, 0, true,
       [](const std::string& p) {
         // The mac and operation id are not builder arguments and go out empty and 0.
         auto m = Parse<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(p);
         EXPECT_EQ(m.m_userid(), 20);
         EXPECT_EQ(m.m_currctrlid(), 21);
         EXPECT_EQ(m.m_modifyctrlid(), 22);
         EXPECT_TRUE(m.m_mac().empty());
         EXPECT_EQ(m.m_operationid(), 0);
       }},
  };
}

TEST(RequestBuildersTest, EveryOperationHasItsAskTypeFlagsAndFields) {
  const std::vector<Operation> operations = Operations();
  EXPECT_EQ(operations.size(), 27u) << "26 operations, the subscription with two ask types";
  std::vector<int> seen;
  for (const Operation& op : operations) {
    // One test covers every row, so SCOPED_TRACE tags each failure below with the row's name.
    SCOPED_TRACE(op.name);
    const AskRequest request = op.build();
    EXPECT_EQ(request.askType, op.askType);
    EXPECT_EQ(request.msgType, op.msgType);
    EXPECT_EQ(request.discard, op.discard);
    op.check(request.payload);
    // Each ask type is compared with those of all earlier rows, so a duplicate fails at the second
    // row that uses it.
    for (int ask : seen) EXPECT_NE(ask, op.askType) << "ask types are distinct";
    seen.push_back(op.askType);
  }
}

TEST(RequestBuildersTest, LoginSendsDigestUtf8NameAndMacText) {
  struct Case {
    std::string user;
    std::string password;
    std::string mac;
    std::string wantUser;
    std::string wantDigest;
    std::string wantMac;
  } cases[] = {
      // "张三" in GBK goes out in UTF-8.
      {"\xd5\xc5\xc8\xfd", "", "", "\xe5\xbc\xa0\xe4\xb8\x89", "d41d8cd98f00b204e9800998ecf8427e", ""},
      {"a", "123456", std::string("0A0B0C0D0E0F\0junk", 17), "a", "e10adc3949ba59abbe56e057f20f883e",
       "0A0B0C0D0E0F"},
  };
  for (const Case& c : cases) {
    const AskRequest request = BuildLogin(c.user, c.password, c.mac);
    // The sensitive flag is checked only here, not in the table rows.
    EXPECT_TRUE(request.sensitive);
    const auto login = Parse<ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ>(request.payload);
    EXPECT_EQ(login.m_username(), c.wantUser);
    EXPECT_EQ(login.m_password(), c.wantDigest);
    // The MAC text is cut at its first NUL: of the 17 bytes passed in, only the 12 before the NUL
    // go out.
    EXPECT_EQ(login.m_mac(), c.wantMac);
    // find with an empty needle returns 0, so an empty password is checked by searching for the
    // bytes 01 02 instead, which the payload must not contain either.
    EXPECT_EQ(request.payload.find(c.password.empty() ? std::string("\x01\x02") : c.password),
              std::string::npos)
        << "the typed password never goes out";
  }
}

TEST(RequestBuildersTest, ClientOrderIdJoinsSecondsAndSignedTickCount) {
  // The tick count is read as a signed 32-bit value: 1234 simply appends to give "17000000001234",
  // while 0xFFFFFFFF becomes -1 and gives "1700000000-1".
  EXPECT_EQ(MakeClientOrderId(1700000000, 1234), "17000000001234");
  EXPECT_EQ(MakeClientOrderId(1700000000, 0xFFFFFFFFu), "1700000000-1");
}

TEST(SecureClearTest, WipesTheWholeCapacity) {
  std::string text(40, 'p');
  // Shrinking keeps the 40-byte buffer, so bytes past the new size still hold 'p'.
  text.resize(3);
  const char* data = text.data();
  SecureClear(&text);
  EXPECT_TRUE(text.empty());
  // All 40 bytes of the old storage are read, not just the 3 in use, so zeroing only the current
  // size would fail.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(data[i], '\0') << i;
}

}  // namespace
