/*
 * Builds the add-manager popup and draws an icon beside each of its four labels. OnInitDialog
 * loads the icons from the skin renderer and then sets up the edits, buttons and the two combos.
 * DrawBackground paints each loaded icon to the left of its label, and OnDestroy hands every icon
 * back to the renderer. The entries of kLabels and kIcons pair up by index, and m_pLabelIcons
 * holds the matching icons between OnInitDialog and OnDestroy.
 */
#include "AddManagerDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "PageStyle.h"
#include "skin/SkinRender.h"

using namespace accounts;

BEGIN_MESSAGE_MAP(CAddManagerDlg, CPopupBaseDlg)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Entry i here pairs with entry i of kIcons and with m_pLabelIcons[i]: DrawBackground places icon
// i beside label i, so all three must keep the same order.
const int kLabels[4] = {IDC_AM_NAME_LABEL, IDC_AM_PASSWORD_LABEL, IDC_AM_ROLE_LABEL, IDC_AM_GROUP_LABEL};
const char* const kIcons[4] = {"res\\addmanager\\username.png", "res\\addmanager\\pwd.png", "res\\addmanager\\role.png",
                               "res\\addmanager\\group1.png"};
}  // namespace

CAddManagerDlg::CAddManagerDlg(CWnd* pParent) : CPopupBaseDlg(IDD_ADD_MANAGER, pParent) {
  m_strTitle = "添加管理员";
  m_nPopupWidth = 425;
  m_nPopupHeight = 300;
}

void CAddManagerDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AM_NAME, m_mgrNameEdit);
  DDX_Control(pDX, IDC_AM_PASSWORD, m_mgrPwdEdit);
  DDX_Control(pDX, IDC_AM_ROLE, m_roleCombo);
  DDX_Control(pDX, IDC_AM_GROUP, m_mgrGroupCombo);
  DDX_Control(pDX, IDC_AM_OK, m_btnOk);
  DDX_Control(pDX, IDC_AM_CANCEL, m_btnCancel);
}

BOOL CAddManagerDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  // The icons are fetched before InitControls runs. One that fails to load stays in the array, and
  // DrawBackground skips it through IsUsable.
  for (int i = 0; i < 4; ++i) m_pLabelIcons[i] = SkinRender::Instance()->GetImage(kIcons[i]);
  InitControls();
  return TRUE;
}

void CAddManagerDlg::OnDestroy() {
  // The loop goes by reference, so ReleaseImage is given each stored slot of m_pLabelIcons itself.
  for (SkinImage*& icon : m_pLabelIcons) SkinRender::Instance()->ReleaseImage(icon);
  CPopupBaseDlg::OnDestroy();
}

void CAddManagerDlg::InitControls() {
  SetupFrameEdit(m_mgrNameEdit, GetMemDC());
  SetupFrameEdit(m_mgrPwdEdit, GetMemDC());
  SetupPushButton(m_btnOk, "Res\\Button\\switch_normal.png", GetMemDC());
  SetupPushButton(m_btnCancel, "Res\\Button\\submit_normal.png", GetMemDC());
  const struct {
    CSkinComboBox* combo;
    const char* cue;
    const char* item;
  } combos[2] = {{&m_roleCombo, "财务管理员", "风控管理员"}, {&m_mgrGroupCombo, "默认组", "组一"}};
  for (const auto& c : combos) {
    SetupAccountCombo(*c.combo, GetMemDC(), 0);
    c.combo->SetCueText(c.cue);
    // The combo may have no edit part, so the cue is shown only when GetEditCtrl returns one.
    if (c.combo->GetEditCtrl()) c.combo->GetEditCtrl()->ShowCueText(TRUE);
    for (int i = 0; i < 50; ++i) c.combo->AddString(c.item);
  }
}

void CAddManagerDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  CPopupBaseDlg::DrawBackground(pDC, cx, cy);
  for (int i = 0; i < 4; ++i) {
    CWnd* label = GetDlgItem(kLabels[i]);
    // A picture that did not load is left out.
    if (!label || !IsUsable(m_pLabelIcons[i])) continue;
    CRect rc;
    label->GetWindowRect(&rc);
    ScreenToClient(&rc);
    const int w = m_pLabelIcons[i]->GetWidth(), h = m_pLabelIcons[i]->GetHeight();
    // The icon ends 10 pixels left of the label and is centred on it vertically. A 16-high icon
    // beside a 20-high label at top 50 lands at y = 50 - (16 - 20) / 2 = 52.
    m_pLabelIcons[i]->Draw(pDC, rc.left - w - 10, rc.top - (h - rc.Height()) / 2);
  }
}

HBRUSH CAddManagerDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  // The base class's brush is worked out first and is passed to TransparentStaticBrush along with
  // the control and its colour type.
  return TransparentStaticBrush(pDC, pWnd, ctlColor, CPopupBaseDlg::OnCtlColor(pDC, pWnd, ctlColor));
}
