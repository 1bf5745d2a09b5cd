/*
 * Sets up and lays out the controls of the error-log page. OnInitDialog skins the four range
 * radios as unchecked check-image buttons, along with the confirm and export buttons and both date
 * pickers, and fills the log list with sample rows. OnSize places each control in the box that
 * LayoutErrorLog returns for the new size.
 */
#include "ErrorLogDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CErrorLogDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CErrorLogDlg, CDlgControlItem)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CErrorLogDlg::CErrorLogDlg(CWnd* parent) : CDlgControlItem(IDD_ERROR_LOG, parent) {}

void CErrorLogDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RANGE_TODAY, m_radioToday);
  DDX_Control(pDX, IDC_RANGE_WEEK, m_radioWeek);
  DDX_Control(pDX, IDC_RANGE_MONTH, m_radioMonth);
  DDX_Control(pDX, IDC_RANGE_CUSTOM, m_radioCustom);
  DDX_Control(pDX, IDC_START_DATE, m_startDate);
  DDX_Control(pDX, IDC_END_DATE, m_endDate);
  DDX_Control(pDX, IDC_BUTTON_OK, m_btnConfirm);
  DDX_Control(pDX, IDC_BUTTON_SECOND, m_btnExport);
  DDX_Control(pDX, IDC_LIST_MAIN, m_log);
}

BOOL CErrorLogDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // Every radio gets the same four check images, size and black text, and none starts checked.
  for (CSkinButton* radio : {&m_radioToday, &m_radioWeek, &m_radioMonth, &m_radioCustom}) {
    admin::AdoptControl(*this, *radio, *radio);
    radio->SetDrawStyle(BTN_RADIO);
    radio->SetCheckImages("Res\\Button\\radiobtn_normal.png", "Res\\Button\\radiobtn_highlight.png",
                          "Res\\Button\\radiobtn_tick_normal.png", "Res\\Button\\radiobtn_tick_highlight.png");
    radio->SetSize(50, 15);
    radio->SetTextColor(0x000000);
    radio->SetCheck(BST_UNCHECKED);
  }
  admin::SkinPushButton(*this, m_btnConfirm, admin::kSubmitImage);
  admin::SkinPushButton(*this, m_btnExport, admin::kSubmitImage);
  // The log list uses the bold theme font, while the account monitor's lists use the small one.
  admin::SkinList(*this, m_log, g_theme.m_fontBold, admin::kListRowImages);
  admin::FillList(m_log, admin::ErrorLogSample());
  admin::SkinDatePicker(*this, m_startDate);
  admin::SkinDatePicker(*this, m_endDate);
  return TRUE;
}

void CErrorLogDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::ErrorLogLayout l = admin::LayoutErrorLog(cx, cy);
  // The order must match the layout's radios: today, week, month, then custom.
  CSkinButton* radios[4] = {&m_radioToday, &m_radioWeek, &m_radioMonth, &m_radioCustom};
  for (int i = 0; i < 4; ++i) admin::Place(*radios[i], l.radios[i]);
  admin::Place(m_startDate, l.startDate);
  admin::Place(m_endDate, l.endDate);
  admin::Place(m_btnConfirm, l.confirm);
  admin::Place(m_btnExport, l.exportButton);
  admin::Place(m_log, l.log);
}
