/*
 * Builds the password form. Start-up loads the three row images, releasing any earlier ones first;
 * OnDestroy and the destructor release them too. Each paint draws the images and stores the row
 * tops in m_rows. OnSize then places the labels, edits and save button from those stored tops.
 * Because of this, a layout before the first paint uses tops of 0, and new tops reach the controls
 * only at the next OnSize.
 */
#include "ModifyPwdDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CModifyPwdDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CModifyPwdDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const char* const kRowImages[3] = {"res\\oldpwd.png", "res\\newpwd.png", "res\\againpwd.png"};
const int kLabelIds[3] = {IDC_PWD_OLD_LABEL, IDC_PWD_NEW_LABEL, IDC_PWD_AGAIN_LABEL};
const int kEditIds[3] = {IDC_PWD_OLD, IDC_PWD_NEW, IDC_PWD_AGAIN};
}  // namespace

CModifyPwdDlg::CModifyPwdDlg(CWnd* parent) : CDlgControlItem(IDD_MODIFY_PWD, parent) {}

CModifyPwdDlg::~CModifyPwdDlg() { ReleaseImages(); }

void CModifyPwdDlg::ReleaseImages() {
  for (SkinImage*& image : m_rowImages) SkinRender::Instance()->ReleaseImage(image);
}

void CModifyPwdDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  for (int i = 0; i < 3; ++i) {
    DDX_Control(pDX, kLabelIds[i], m_labels[i]);
    DDX_Control(pDX, kEditIds[i], m_edits[i]);
  }
  DDX_Control(pDX, IDC_PWD_SAVE, m_btnSave);
}

BOOL CModifyPwdDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // A second start-up would otherwise take new references while still holding the old ones.
  ReleaseImages();
  for (int i = 0; i < 3; ++i) m_rowImages[i] = SkinRender::Instance()->GetImage(kRowImages[i]);
  for (int i = 0; i < 3; ++i) {
    m_labels[i].SetFont(&g_theme.m_fontBold);
    admin::SkinInputBox(*this, m_edits[i]);
    // Typed characters show as '*'.
    m_edits[i].SetPasswordChar('*');
  }
  admin::SkinPushButton(*this, m_btnSave, admin::kSwitchImage, &g_theme.m_fontNormal);
  return TRUE;
}

void CModifyPwdDlg::OnDestroy() {
  ReleaseImages();
  CDlgControlItem::OnDestroy();
}

void CModifyPwdDlg::DrawBackground(CDC* pDC, int cx, int) {
  const int x = admin::PasswordImageX(cx);
  // Each row's top follows from the images drawn above it; an image that cannot be
  // drawn is skipped, and the next row keeps its last top.
  std::array<int, 3> heights = {-1, -1, -1};
  // With every height at −1, row 0 goes to 40 and rows 1 and 2 keep their tops from the last
  // paint.
  admin::PasswordRows rows = admin::PasswordRowTops(m_rows, heights);
  for (int i = 0; i < 3; ++i) {
    SkinImage* image = m_rowImages[i];
    if (!IsUsable(image) || !image->Draw(pDC, x, rows.top[i])) continue;
    heights[i] = image->GetHeight();
    // Recomputed after each drawn image so that the next image is drawn at its updated top. For
    // example, heights 30 and 30 give tops 40, 110 and 180.
    rows = admin::PasswordRowTops(m_rows, heights);
  }
  // Kept for OnSize, which moves the controls to these tops.
  m_rows = rows;
}

void CModifyPwdDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::PasswordFormLayout l = admin::LayoutPasswordForm(cx, m_rows);
  for (int i = 0; i < 3; ++i) {
    admin::Place(m_labels[i], l.labels[i]);
    admin::Place(m_edits[i], l.edits[i]);
  }
  admin::Place(m_btnSave, l.save);
  // Repaints the whole dialog so the images are drawn again at the new width.
  Invalidate();
}

HBRUSH CModifyPwdDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admin::TransparentCtlColor(dc, ctlColor, CDlgControlItem::OnCtlColor(dc, wnd, ctlColor));
}
