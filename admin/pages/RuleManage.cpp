/*
 * Roles sub-page. DDX attaches the one list; OnInitDialog skins it with the bold font and the row
 * hover and selected images and fills it with RoleSample; OnSize stretches it over the whole
 * client area.
 */
#include "RuleManage.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CRuleManage, CDlgControlItem)

BEGIN_MESSAGE_MAP(CRuleManage, CDlgControlItem)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CRuleManage::CRuleManage(CWnd* parent) : CDlgControlItem(IDD_RULE_MANAGE, parent) {}

void CRuleManage::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST_MAIN, m_list);
}

BOOL CRuleManage::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  admin::SkinList(*this, m_list, g_theme.m_fontBold, admin::kListRowImages);
  admin::FillList(m_list, admin::RoleSample());
  return TRUE;
}

void CRuleManage::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  // The box starts at the origin with the full client size. Place skips it while the list has no
  // window.
  admin::Place(m_list, {0, 0, cx, cy});
}
