/*
 * Builds the three finance sub-pages. Each OnInitDialog creates and shows its two curve panes as
 * child windows, then skins its controls and fills its list with sample rows. Each OnSize places
 * every control from a pure layout function in PageLayout. The super-account and user-account
 * pages paint the finance summary as their background. The user page also draws a connector image
 * beside its start-date picker, and holds one reference to that image from its first start-up
 * until OnDestroy or destruction.
 */
#include "FinanceSubPages.h"

#include "PageSkins.h"
#include "SummaryPanel.h"
#include "admin_pages_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CSuperAccountDlg, CDlgControlItem)
IMPLEMENT_DYNAMIC(CGroupManagerDlg, CDlgControlItem)
IMPLEMENT_DYNAMIC(CUserAccountDlg, CDlgControlItem)

namespace {
// The parameter order matches the fields of CurvePairLayout. Callers must pass the return-rate
// pane first even where the class declares m_totalAssets first, as CGroupManagerDlg does.
void PlaceCurves(CLineDlg& returnRate, CLineDlg& totalAssets, const admin::CurvePairLayout& l) {
  admin::Place(returnRate, l.returnRate);
  admin::Place(totalAssets, l.totalAssets);
}

void ShowCurve(CLineDlg& curve, CWnd* parent) {
  // A pane whose Create fails stays hidden, and the rest of the start-up still runs.
  if (curve.CreatePane(parent)) curve.ShowWindow(SW_SHOW);
}
}  // namespace

// ---- super account

BEGIN_MESSAGE_MAP(CSuperAccountDlg, CDlgControlItem)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSuperAccountDlg::CSuperAccountDlg(CWnd* parent)
    : CDlgControlItem(IDD_SUPER_ACCOUNT, parent),
      m_returnRate(admin::kCurveReturnRate),
      m_totalAssets(admin::kCurveTotalAssets),
      m_nSummaryHeight(admin::kSummaryHeight),
      m_nLeftWidth(admin::kSummaryWidth) {}

void CSuperAccountDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  // Binds template controls by ID. The three pages reuse the same IDs, such as IDC_LIST_MAIN,
  // because each one is its own dialog template.
  DDX_Control(pDX, IDC_LIST_MAIN, m_list);
  DDX_Control(pDX, IDC_TAB_RECORDS, m_tabs);
  DDX_Control(pDX, IDC_BUTTON_OK, m_btnExport);
}

BOOL CSuperAccountDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  ShowCurve(m_returnRate, this);
  ShowCurve(m_totalAssets, this);
  admin::SkinList(*this, m_list, g_theme.m_fontNormal, admin::kListRowAndCheckImages);
  admin::FillList(m_list, admin::FinanceRecordsSample());
  admin::SkinFlatTabs(*this, m_tabs, admin::SuperAccountTabs(), 90, 28);
  admin::SkinPushButton(*this, m_btnExport, admin::kSubmitImage);
  return TRUE;
}

void CSuperAccountDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  // The curves stack under the 115-pixel summary at x 0. For example, with cy 615 the rest is 500,
  // so each curve is 200 high, at y 115 and at y 115 + 250 = 365.
  const admin::SuperAccountLayout l = admin::LayoutSuperAccount(cx, cy);
  PlaceCurves(m_returnRate, m_totalAssets, l.curves);
  admin::Place(m_tabs, l.tabs);
  admin::Place(m_btnExport, l.exportButton);
  admin::Place(m_list, l.list);
}

// The width is not needed, and the summary is drawn from the height alone.
void CSuperAccountDlg::DrawBackground(CDC* pDC, int, int cy) { DrawFinanceSummary(pDC, cy); }

// ---- group

BEGIN_MESSAGE_MAP(CGroupManagerDlg, CDlgControlItem)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CGroupManagerDlg::CGroupManagerDlg(CWnd* parent)
    : CDlgControlItem(IDD_GROUP_MANAGER, parent),
      m_totalAssets(admin::kCurveTotalAssets),
      m_returnRate(admin::kCurveReturnRate),
      m_nRightWidth(admin::kSummaryWidth) {}

void CGroupManagerDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB_STRIP, m_tabs);
  DDX_Control(pDX, IDC_LIST_MAIN, m_list);
  DDX_Control(pDX, IDC_SEARCH_TREE, m_search);
}

BOOL CGroupManagerDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  ShowCurve(m_totalAssets, this);
  ShowCurve(m_returnRate, this);
  admin::SkinSearchBox(*this, m_search);
  admin::SkinList(*this, m_list, g_theme.m_fontNormal, admin::kListRowAndCheckImages);
  admin::FillList(m_list, admin::FinanceGroupSample());
  admin::SkinFlatTabs(*this, m_tabs, admin::GroupTabs(), 90, 28);
  return TRUE;
}

void CGroupManagerDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::GroupManagerLayout l = admin::LayoutGroupManager(cx, cy);
  // Here the curve column starts at y 30 on the right edge (x = cx − 240), and the list takes the
  // width to its left.
  PlaceCurves(m_returnRate, m_totalAssets, l.curves);
  admin::Place(m_tabs, l.tabs);
  admin::Place(m_search, l.search);
  admin::Place(m_list, l.list);
}

// ---- user account

BEGIN_MESSAGE_MAP(CUserAccountDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUserAccountDlg::CUserAccountDlg(CWnd* parent)
    : CDlgControlItem(IDD_USER_ACCOUNT, parent),
      m_totalAssets(admin::kCurveTotalAssets),
      m_returnRate(admin::kCurveReturnRate),
      m_nSummaryHeight(admin::kSummaryHeight),
      m_nRowHeight(30),
      m_nLeftWidth(admin::kSummaryWidth) {}

// Releases the connector on destruction as well as in OnDestroy, so the reference is dropped even
// when the window was never destroyed.
CUserAccountDlg::~CUserAccountDlg() { SkinRender::Instance()->ReleaseImage(m_pConnector); }

void CUserAccountDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB_STRIP, m_groupTabs);
  DDX_Control(pDX, IDC_SEARCH_TREE, m_search);
  DDX_Control(pDX, IDC_TAB_RECORDS, m_recordTabs);
  DDX_Control(pDX, IDC_BUTTON_OK, m_btnExport);
  DDX_Control(pDX, IDC_START_DATE, m_startDate);
  DDX_Control(pDX, IDC_END_DATE, m_endDate);
  DDX_Control(pDX, IDC_BUTTON_SECOND, m_btnQuery);
  DDX_Control(pDX, IDC_LIST_MAIN, m_list);
}

BOOL CUserAccountDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  ShowCurve(m_totalAssets, this);
  ShowCurve(m_returnRate, this);
  admin::SkinSearchBox(*this, m_search);
  admin::SkinList(*this, m_list, g_theme.m_fontNormal, admin::kListRowAndCheckImages);
  admin::FillList(m_list, admin::FinanceRecordsSample());
  admin::SkinFlatTabs(*this, m_groupTabs, admin::GroupTabs(), 90, 28);
  admin::SkinRaisedTabs(*this, m_recordTabs, admin::UserRecordTabs(), g_theme.m_fontNormal, 0x000000, 0xFF0000);
  admin::SkinPushButton(*this, m_btnExport, admin::kSubmitImage);
  admin::SkinPushButton(*this, m_btnQuery, admin::kSubmitImage);
  admin::SkinDatePicker(*this, m_startDate);
  admin::SkinDatePicker(*this, m_endDate);
  // A second start-up (the window made again) must not take a second reference.
  if (!m_pConnector) m_pConnector = SkinRender::Instance()->GetImage("res\\curveline.png");
  return TRUE;
}

void CUserAccountDlg::OnDestroy() {
  // Drops the image before the base OnDestroy runs.
  SkinRender::Instance()->ReleaseImage(m_pConnector);
  CDlgControlItem::OnDestroy();
}

void CUserAccountDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  // The curves start 30 pixels lower than on the super-account page, at 115 + 30 = 145, which
  // leaves room for the record tabs and the date row.
  const admin::UserAccountLayout l = admin::LayoutUserAccount(cx, cy);
  PlaceCurves(m_returnRate, m_totalAssets, l.curves);
  admin::Place(m_search, l.search);
  admin::Place(m_groupTabs, l.groupTabs);
  admin::Place(m_recordTabs, l.recordTabs);
  admin::Place(m_btnExport, l.exportButton);
  admin::Place(m_startDate, l.startDate);
  admin::Place(m_endDate, l.endDate);
  admin::Place(m_btnQuery, l.query);
  admin::Place(m_list, l.list);
}

void CUserAccountDlg::DrawBackground(CDC* pDC, int, int cy) {
  DrawFinanceSummary(pDC, cy);
  // The connector is placed from the picker's on-screen rectangle. Without the image or the picker
  // window, only the summary is painted.
  if (!IsUsable(m_pConnector) || !m_startDate.m_hWnd) return;
  CRect picker;
  m_startDate.GetWindowRect(&picker);
  // GetWindowRect gives screen coordinates. This call turns them into this dialog's client
  // coordinates, which are the ones the DC draws in.
  ScreenToClient(&picker);
  // The image is centred in a 100-pixel span after the picker's right edge and centred on the
  // picker vertically. For example, a picker at {262, 64, 120, 22} and a 20×10 image give x = 382
  // + 40 = 422 and y = 64 + 6 = 70.
  const admin::Box at = admin::ConnectorBox({picker.left, picker.top, picker.Width(), picker.Height()},
                                            m_pConnector->GetWidth(), m_pConnector->GetHeight());
  m_pConnector->Draw(pDC, at.x, at.y);
}
