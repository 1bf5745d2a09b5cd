// Winsock before windows.h.
#include "ClientAsk.h"
#include "LookupMessages.h"
#include "InputStockDlg.h"
#include "LookupIds.h"

BEGIN_MESSAGE_MAP(CInputStockDlg, CDialogEx)
  ON_WM_SIZE()
  ON_LBN_DBLCLK(IDC_STOCK_LIST, &CInputStockDlg::OnListDblClk)
  ON_WM_MOVE()
  ON_WM_KEYDOWN()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CInputStockDlg::CInputStockDlg(CWnd* parent) : CDialogEx(IDD_INPUT_STOCK, parent) {}

CInputStockDlg::~CInputStockDlg() = default;

void CInputStockDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STOCK_LIST, m_listBox);
}

BOOL CInputStockDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

// The list box fills the whole client area. Before DDX attaches it, m_hWnd is null and the move is
// skipped.
void CInputStockDlg::OnSize(UINT type, int cx, int cy) {
  Default();
  if (m_listBox.m_hWnd) m_listBox.MoveWindow(0, 0, cx, cy);
}

// The old rows go first, so an empty key always leaves nothing listed. Without a window, the
// matches are still collected, but the list box steps are skipped.
void CInputStockDlg::UpdateMatches(CString key) {
  if (m_listBox.m_hWnd) m_listBox.ResetContent();
  m_matches.clear();
  if (m_hWnd) {
    if (key.IsEmpty()) {
      ShowWindow(SW_HIDE);
      return;
    }
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
  } else if (key.IsEmpty()) {
    return;
  }
  // The name list is fetched from g_ClientAsk once, on the first non-empty key, and every later
  // key reuses it.
  if (m_names.empty()) g_ClientAsk.GetAllStockNames(m_names);

  const std::string text(key.GetString());
  m_matches = CollectMatches(m_spell, m_names, text, MatchText::kTickerAndName);
  if (!m_listBox.m_hWnd) return;
  // The list box holds no strings: SetCount only tells it how many rows m_matches has. Row 0
  // starts selected.
  OrderMatches(&m_matches, text);
  m_listBox.SetCount(static_cast<int>(m_matches.size()));
  m_listBox.SetCurSel(0);
  m_listBox.Invalidate();
}

void CInputStockDlg::SelectNext() {
  const int next = m_listBox.GetCurSel() + 1;
  // The list box keeps its old selection when asked for a row past its end (seen
  // under Wine): clear it explicitly.
  m_listBox.SetCurSel(next < m_listBox.GetCount() ? next : -1);
}

// Stops at row 0. With no selection (-1), nothing changes.
void CInputStockDlg::SelectPrev() {
  const int current = m_listBox.GetCurSel();
  if (current > 0) m_listBox.SetCurSel(current - 1);
}

void CInputStockDlg::PickSelection() {
  const int selected = m_listBox.GetCurSel();
  // The unsigned cast turns -1 (no selection) into a huge value, so it is refused together with
  // any row past the matches.
  if (static_cast<unsigned>(selected) >= m_matches.size()) return;
  // Copied before the owner runs: its handler may type into the edit and rebuild the rows.
  m_pickedCode = m_matches[static_cast<size_t>(selected)].code;
  // SendMessage runs the owner's handler before returning, so the owner reads m_pickedCode through
  // WPARAM while this dialog still holds it.
  if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(um::UM_PICK_STOCK, reinterpret_cast<WPARAM>(&m_pickedCode), 0);
  ShowWindow(SW_HIDE);
}

void CInputStockDlg::OnListDblClk() { PickSelection(); }

// Enter reports the pick first, and then the key still goes on to default handling.
void CInputStockDlg::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_RETURN) PickSelection();
  Default();
}

void CInputStockDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_STOCK_LIST) return CDialogEx::OnMeasureItem(id, mis);
  // As high as a list box with strings makes its rows: the dialog font's height.
  CClientDC dc(this);
  // The row height comes from the font the dialog itself uses, measured as tmHeight on a client
  // DC.
  HGDIOBJ old = ::SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc.m_hDC, &metrics);
  ::SelectObject(dc.m_hDC, old);
  mis->itemHeight = static_cast<UINT>(metrics.tmHeight);
}

void CInputStockDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_STOCK_LIST) return CDialogEx::OnDrawItem(id, dis);
  // Drawn as a list box with strings draws: text one pixel in, on the row's background.
  const HDC dc = dis->hDC;
  const RECT& rc = dis->rcItem;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // A row index past m_matches is drawn as an empty row on the row's background instead of reading
  // out of range.
  const std::string* text = dis->itemID < m_matches.size() ? &m_matches[dis->itemID].text : nullptr;
  HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::ExtTextOutA(dc, rc.left + 1, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, text ? text->c_str() : "",
                text ? static_cast<UINT>(text->size()) : 0, nullptr);
  // The focus rectangle goes over the row after it has been filled and the text drawn.
  if (dis->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &rc);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
  ::SelectObject(dc, oldFont);
}
