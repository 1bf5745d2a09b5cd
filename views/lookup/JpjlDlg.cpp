// Winsock before windows.h.
#include "ClientAsk.h"
#include "LookupMessages.h"
#include "JpjlDlg.h"
#include "LookupIds.h"
#include "WizardKeys.h"
#include "skin/UiTheme.h"

// Text the wizard opens with: set by IsTriggerKey or SetInitialText before the dialog runs, and
// copied into the edit by OnInitDialog.
CString g_strWizardText;

BEGIN_MESSAGE_MAP(CJpjlDlg, CSkinDialog)
  ON_EN_CHANGE(IDC_WIZARD_EDIT, &CJpjlDlg::OnEditChange)
  ON_NOTIFY(NM_DBLCLK, IDC_STOCK_LIST, &CJpjlDlg::OnListDblClk)
  ON_NOTIFY(LVN_GETDISPINFOA, IDC_STOCK_LIST, &CJpjlDlg::OnListText)
  ON_MESSAGE(UM_BUTTON_CLICK, &CJpjlDlg::OnButtonClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// The wizard has a fixed size of 285×340. The edit and the list sit 4 pixels in from each side.
constexpr int kWidth = 285, kHeight = 340, kMargin = 4;
}

CJpjlDlg::CJpjlDlg(CWnd* parent) : CSkinDialog(IDD_JPJL, parent) {}

CJpjlDlg::~CJpjlDlg() = default;

// A key with no trigger text returns false and leaves g_strWizardText as it was.
bool CJpjlDlg::IsTriggerKey(UINT virtualKey) {
  const std::string text = WizardTriggerText(virtualKey);
  if (text.empty()) return false;
  g_strWizardText = text.c_str();
  return true;
}

void CJpjlDlg::SetInitialText(const CString& text) { g_strWizardText = text; }

void CJpjlDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STOCK_LIST, m_listStocks);
  DDX_Control(pDX, IDC_WIZARD_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_WIZARD_EDIT, m_editKey);
}

BOOL CJpjlDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_btnClose.SetImages("Res\\Button\\btn_close_normal.png", "Res\\Button\\btn_close_normal.png",
                       "Res\\Button\\btn_close_press.png", "Res\\Button\\btn_close_normal.png");
  m_btnClose.SetDrawStyle(BTN_PUSH);
  m_btnClose.SetParentDC(GetMemDC());
  m_editKey.SetFrameImage("Res\\Edit\\edit_border_nocircle.png", nullptr);
  m_editKey.CWnd::SetFont(&g_theme.m_fontNormal);
  m_editKey.SetParentDC(GetMemDC());

  // Bottom right of the main window's client area, as large as the wizard is.
  CRect area;
  // The main window's client size is used only when it exists and is not this dialog. Otherwise
  // the desktop work area is used. A 1280×800 area puts the wizard at (995, 460).
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main->m_hWnd != m_hWnd) {
    main->GetClientRect(&area);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  SetWindowPos(nullptr, area.Width() - kWidth, area.Height() - kHeight, kWidth, kHeight, SWP_NOZORDER);

  // Only the top corners are rounded.
  CRgn round, body;
  // The round rectangle covers 0..30 and the plain one starts at 20. The overlap hides the round
  // rectangle's bottom corners, so only the top corners stay rounded.
  round.CreateRoundRectRgn(0, 0, kWidth, 30, 5, 5);
  body.CreateRectRgn(0, 20, kWidth, kHeight);
  m_rgn.CreateRectRgn(0, 0, 0, 0);
  m_rgn.CombineRgn(&round, &body, RGN_OR);
  // The system owns a region once SetWindowRgn takes it, so a copy is passed and m_rgn stays with
  // this dialog.
  CRgn shape;
  shape.CreateRectRgn(0, 0, 0, 0);
  shape.CombineRgn(&m_rgn, nullptr, RGN_COPY);
  SetWindowRgn(shape, FALSE);

  // A headerless two-column list with 20-pixel rows: the code column is 90 wide and the name
  // column 165.
  m_listStocks.SetHeaderHeight(0);
  m_listStocks.SetItemHeight(20);
  m_listStocks.InsertColumn(0, "股票代码", LVCFMT_LEFT, 90);
  m_listStocks.InsertColumn(1, "股票名称", LVCFMT_LEFT, 165);
  m_listStocks.SetBackColor(0xFFFFFF);
  m_listStocks.SetRowColors(0xFFFFFF, 0xB23D3E);
  m_listStocks.SetTextAlign(DT_LEFT);
  m_listStocks.SetTextColors(0x000000, 0x6DDAFF);
  m_listStocks.SetShowGrid(FALSE);
  m_listStocks.CWnd::SetFont(&g_theme.m_fontNormal);

  CRect rc;
  GetClientRect(&rc);
  // The edit sits under the title strip at y 24. The list runs from y 53 down to 4 pixels above
  // the bottom (53 + 4 = 57). The close button is a 17-pixel square at the top right.
  m_editKey.MoveWindow(kMargin, 24, rc.Width() - 2 * kMargin, 25);
  m_listStocks.MoveWindow(kMargin, 53, rc.Width() - 2 * kMargin, rc.Height() - 57);
  m_btnClose.MoveWindow(rc.right - 20, rc.top + 3, 17, 17);

  m_editKey.SetWindowText(g_strWizardText);  // runs the matching
  m_editKey.SetFocus();
  // The caret goes after the seeded text, so further typing appends to it.
  m_editKey.ShowCaret();
  const int end = m_editKey.GetWindowTextLength();
  m_editKey.SetSel(end, end);
  return FALSE;  // the focus is set
}

void CJpjlDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // Repeats OnInitDialog's list placement for the new size, so the list keeps its 4-pixel margins.
  if (m_listStocks.m_hWnd) m_listStocks.MoveWindow(kMargin, 53, cx - 2 * kMargin, cy - 57);
}

// The key is upper-cased before matching. Emptying the edit closes the wizard. Names are loaded
// lazily, once, and matched with MatchText::kName.
void CJpjlDlg::OnEditChange() {
  CString text;
  m_editKey.GetWindowText(text);
  text.MakeUpper();
  m_listStocks.DeleteAllRows();
  m_vecRows.clear();
  if (text.IsEmpty()) {
    EndDialog(IDCANCEL);
    return;
  }
  if (m_listNames.empty()) g_ClientAsk.GetAllStockNames(m_listNames);

  const std::string key(text.GetString());
  m_vecRows = CollectMatches(m_spell, m_listNames, key, MatchText::kName);
  OrderMatches(&m_vecRows, key);

  // The list is virtual: SetItemCountEx only sets the row count, and OnListText supplies each
  // cell's text on demand. Row 0 is selected and marked when there are any rows.
  m_listStocks.SetItemCountEx(static_cast<int>(m_vecRows.size()));
  if (!m_vecRows.empty()) {
    m_listStocks.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listStocks.SetSelectionMark(0);
  }
  m_listStocks.Invalidate();
  m_listStocks.UpdateWindow();
}

// Clears the old row's selection and focus, sets both on the new row, and moves the selection
// mark, which all of the key handling reads.
void CJpjlDlg::MoveMark(int from, int to) {
  m_listStocks.SetItemState(from, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_listStocks.SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listStocks.SetSelectionMark(to);
}

// Up and Down are handled here, so the edit keeps the focus while the list's mark moves. Returning
// TRUE swallows the key.
BOOL CJpjlDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CSkinDialog::PreTranslateMessage(msg);
  const int mark = m_listStocks.GetSelectionMark();
  switch (msg->wParam) {
    case VK_UP: {
      const int to = WizardRowAbove(mark);
      // A negative row means there is nowhere to move, and the key is still consumed.
      if (to < 0) return TRUE;
      MoveMark(mark, to);
      // Scrolls up one row height when the new mark reaches the top visible row.
      if (to <= m_listStocks.GetTopIndex()) m_listStocks.Scroll(CSize(0, -m_listStocks.m_nItemHeight));
      return TRUE;
    }
    case VK_DOWN: {
      const int to = WizardRowBelow(mark, m_listStocks.GetItemCount());
      if (to < 0) return TRUE;
      MoveMark(mark, to);
      CRect client, next;
      m_listStocks.GetClientRect(&client);
      // Scrolls down one row when the row after the new mark would end below the client area, so
      // one row of look-ahead stays visible.
      if (to + 1 < m_listStocks.GetItemCount() && m_listStocks.GetItemRect(to + 1, &next, LVIR_BOUNDS) &&
          next.bottom > client.bottom)
        m_listStocks.Scroll(CSize(0, m_listStocks.m_nItemHeight));
      return TRUE;
    }
    // Enter picks the row and then still falls through to the base handling.
    case VK_RETURN:
      PickSelection();
      break;
    default:
      break;
  }
  return CSkinDialog::PreTranslateMessage(msg);
}

void CJpjlDlg::PickSelection() {
  const int mark = m_listStocks.GetSelectionMark();
  // Refuses a missing mark and a mark past the rows, which happens after the rows are rebuilt.
  if (mark < 0 || static_cast<size_t>(mark) >= m_vecRows.size()) return;
  // The row's code is copied out before anything else can run.
  m_pickedCode.Assign(WizardPickedCode(m_vecRows[static_cast<size_t>(mark)].code.Ticker()));
  // SendMessage is synchronous, so the owner reads m_pickedCode before EndDialog runs.
  if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(um::UM_SHOW_STOCK, reinterpret_cast<WPARAM>(&m_pickedCode), 0);
  EndDialog(IDCANCEL);
}

// Column 0 gets the row's ticker and the other columns get its match text. An unknown row yields
// an empty string. lstrcpynA cuts the text to cchTextMax, counting the terminator.
void CJpjlDlg::OnListText(NMHDR* nm, LRESULT* result) {
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(nm)->item;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const bool known = item.iItem >= 0 && static_cast<size_t>(item.iItem) < m_vecRows.size();
    const StockMatch* row = known ? &m_vecRows[static_cast<size_t>(item.iItem)] : nullptr;
    const std::string text = !row ? std::string() : item.iSubItem == 0 ? row->code.Ticker() : row->text;
    ::lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
  }
  *result = 0;
}

void CJpjlDlg::OnListDblClk(NMHDR*, LRESULT* result) {
  PickSelection();
  *result = 0;
}

LRESULT CJpjlDlg::OnButtonClick(WPARAM wParam, LPARAM) {
  // Only the close button ends the dialog; other button ids are ignored.
  if (wParam == IDC_WIZARD_CLOSE) EndDialog(IDCANCEL);
  return 0;
}

// Paints a white body, a grey title strip of m_nTitleHeight with the caption, and a one-pixel
// frame around the whole window.
void CJpjlDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  pDC->FillSolidRect(0, 0, cx, cy, 0xFFFFFF);
  pDC->FillSolidRect(0, 0, cx, m_nTitleHeight, 0xABABAB);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(0xCA731D);
  CFont* old = pDC->SelectObject(&g_theme.m_fontSmall);
  pDC->TextOut(5, 3, CString("键盘精灵"));
  pDC->SelectObject(old);
  CBrush frame(0x8E8E8C);
  CRect rc(0, 0, cx, cy);
  pDC->FrameRect(&rc, &frame);
}
