/*
 * Runs the vertical tab bar. AddTab makes one owner-drawn button per page index and keeps it in a
 * map keyed by that index. OnSize stacks the buttons in the map's index order. OnBtnClick moves
 * the selection and posts the chosen index to the parent. The bar owns every button, and frees
 * them when its window is destroyed or when the object is.
 */
#include "VerTab.h"

#include "MainLayout.h"
#include "MainMessages.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CVerTab, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_BUTTON_CLICK, &CVerTab::OnBtnClick)
END_MESSAGE_MAP()

CVerTab::CVerTab() : CSkinDialog(IDD_VERTAB), m_clrBack(0xCD7120) {}

// The buttons are the bar's own: they go with it, window or not.
CVerTab::~CVerTab() { DeleteTabs(); }

// Runs from OnDestroy and then again from the destructor; the clear leaves the map empty, so the
// second run frees nothing.
void CVerTab::DeleteTabs() {
  for (auto& entry : m_mapTabs) {
    if (entry.second->m_hWnd) entry.second->DestroyWindow();
    delete entry.second;
  }
  m_mapTabs.clear();
}

void CVerTab::OnDestroy() {
  DeleteTabs();
  CSkinDialog::OnDestroy();
}

BOOL CVerTab::AddTab(int index, UINT id, const char* text, const char* normalImage, const char* pressedImage) {
  // A duplicate index is refused, so an existing button is never replaced or leaked.
  if (m_mapTabs.count(index)) return FALSE;
  CTabButton* tab = new CTabButton;
  // Created at zero size because OnSize places it; on failure the button is freed and nothing is
  // added.
  if (!tab->Create(text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, id)) {
    delete tab;
    return FALSE;
  }
  tab->SetImages(normalImage, pressedImage);
  tab->SetParentDC(GetMemDC());
  tab->SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
  tab->SetTextColors(0x000000, 0x3F8FE4);
  // Read before the insert: only the first tab added starts selected, and each later one starts
  // disabled.
  const bool first = m_mapTabs.empty();
  m_mapTabs[index] = tab;
  if (first)
    tab->SetSelected(TRUE);
  else
    tab->EnableWindow(FALSE);
  // With the bar's window already up, the tabs are laid out again at once; before that, the first
  // WM_SIZE does it.
  if (m_hWnd) {
    CRect rc;
    GetClientRect(&rc);
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
  }
  return TRUE;
}

CTabButton* CVerTab::Tab(int index) const {
  auto it = m_mapTabs.find(index);
  return it == m_mapTabs.end() ? nullptr : it->second;
}

void CVerTab::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // n is the position, not the index: indices 0, 2 and 5 take slots 0, 1 and 2, so gaps in the
  // indices leave no gaps on the bar.
  int n = 0;
  for (auto& entry : m_mapTabs) {
    const LayoutBox b = VerTabButton(n++, cx);
    if (entry.second->m_hWnd) entry.second->SetWindowPos(nullptr, b.x, b.y, b.cx, b.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CVerTab::DrawBackground(CDC* pDC, int cx, int cy) {
  const RECT rc = {0, 0, cx, cy};
  SkinRender::FillSolidRect(pDC->m_hDC, &rc, m_clrBack);
}

LRESULT CVerTab::OnBtnClick(WPARAM id, LPARAM) {
  // This first pass only refuses a click on a disabled tab, before any selection changes.
  for (auto& entry : m_mapTabs) {
    CTabButton* tab = entry.second;
    if (static_cast<WPARAM>(tab->GetDlgCtrlID()) == id) {
      // A disabled tab never reaches here through a click; ignore one that does.
      if (!tab->IsWindowEnabled()) return 0;
    }
  }
  for (auto& entry : m_mapTabs) {
    CTabButton* tab = entry.second;
    const bool hit = static_cast<WPARAM>(tab->GetDlgCtrlID()) == id;
    tab->SetSelected(hit ? TRUE : FALSE);
    // The parent is sent the map key (the page index), not the control id.
    if (hit && GetParent()) GetParent()->PostMessage(um::UM_SELECT_PAGE, entry.first, 0);
  }
  return 0;
}
