/*
 * Runs the hot-key page. OnInitDialog loads six icons and builds ten KeyRow entries from
 * g_IniConfig in HotKeyRow order. DrawBackground paints the rows and records each key box, and
 * OnLButtonDblClk hit-tests those boxes to show the hidden edit over one and set m_nEditRow.
 * PreTranslateMessage takes the next key in that edit that KeyCodeToName can name and checks it
 * with HotKeyTakenBy. If the key is free and new, all ten keys are saved.
 */
#include "KeySetDlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DrawText.h"
#include "HotKeyRules.h"
#include "IniConfig.h"
#include "LoginResultDlg.h"
#include "MessageBoxQueue.h"
#include "MainLayout.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CKeySetDlg, CDlgControlItem)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr const char* kIdle = "正常";
constexpr const char* kCapturing = "直接按键进行设置";
constexpr COLORREF kGrey = 0xABABAB;

// The raw GDI handle a CFont wraps, as DrawTextIn takes it.
HFONT Font(CFont& font) { return static_cast<HFONT>(font.m_hObject); }
}  // namespace

CKeySetDlg::CKeySetDlg(CWnd* parent) : CDlgControlItem(IDD_KEY_SET, parent) {}

CKeySetDlg::~CKeySetDlg() { ReleaseImages(); }

// Releases the six icons and clears the rows' pointers to them; rows borrow these images and own
// none.
void CKeySetDlg::ReleaseImages() {
  for (SkinImage** image : {&m_pBuyImage, &m_pSellImage, &m_pBigImage, &m_pSmallImage, &m_pRightImage, &m_pLeftImage})
    ReleaseSkinImage(*image);
  for (KeyRow& row : m_vecRows) row.m_pImage = nullptr;
}

void CKeySetDlg::OnDestroy() {
  ReleaseImages();
  CDlgControlItem::OnDestroy();
}

BOOL CKeySetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  ReleaseImages();
  SkinRender* render = SkinRender::Instance();
  m_pBuyImage = render->GetImage("res\\buy.png");
  m_pSellImage = render->GetImage("res\\sell.png");
  m_pBigImage = render->GetImage("res\\big.png");
  m_pSmallImage = render->GetImage("res\\small.png");
  m_pRightImage = render->GetImage("res\\right.png");
  m_pLeftImage = render->GetImage("res\\left.png");
  // The edit starts with an empty rect and hidden; it is placed over a key box only on a double
  // click.
  m_editKey.Create(WS_CHILD | WS_VISIBLE | 0x201, CRect(0, 0, 0, 0), this, IDC_KEY_EDIT);
  m_editKey.SetParentDC(GetMemDC());
  m_editKey.ShowWindow(SW_HIDE);

  // The price and quantity rows reuse the zoom and move icons. The order must match HotKeyRow and
  // the indices SaveKeys writes.
  struct Def {
    const char* name;
    int key;
    SkinImage* image;
  } const defs[10] = {
      {"快买", g_IniConfig.GetBuyKey(), m_pBuyImage},          {"快卖", g_IniConfig.GetSellKey(), m_pSellImage},
      {"放大K线", g_IniConfig.GetBigKey(), m_pBigImage},       {"缩小K线", g_IniConfig.GetSmallKey(), m_pSmallImage},
      {"向右移动", g_IniConfig.GetRightKey(), m_pRightImage},  {"向左移动", g_IniConfig.GetLeftKey(), m_pLeftImage},
      {"增加价格", g_IniConfig.GetAddPriceKey(), m_pBigImage}, {"减少价格", g_IniConfig.GetDelPriceKey(), m_pSmallImage},
      {"增加股数", g_IniConfig.GetAddNumKey(), m_pRightImage}, {"减少股数", g_IniConfig.GetDelNumKey(), m_pLeftImage},
  };
  // Rebuilt from scratch, so a second initialisation does not append ten more rows.
  m_vecRows.clear();
  for (const Def& d : defs) {
    KeyRow row = {};
    std::snprintf(row.m_szState, sizeof row.m_szState, "%s", kIdle);
    std::snprintf(row.m_szName, sizeof row.m_szName, "%s", d.name);
    row.m_nKey = d.key;
    row.m_pImage = d.image;
    m_vecRows.push_back(row);
  }
  m_nEditRow = -1;
  return TRUE;
}

void CKeySetDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->m_hDC;
  const RECT all = {0, 0, cx, cy};
  SkinRender::FillSolidRect(dc, &all, g_theme.m_clrWhite);
  const int header = KeyHeaderHeight(cy);
  const char* captions[3] = {"功能说明", "键值锁定", "说明"};
  for (int i = 0; i < 3; ++i) {
    // Three equal columns, each with its caption in the header band: with cx 600 they span 0–200,
    // 200–400 and 400–600.
    const RECT rc = {cx * i / 3, 0, cx * (i + 1) / 3, header};
    DrawTextIn(dc, captions[i], rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Font(g_theme.m_fontMedium),
               g_theme.m_clrBlack);
  }
  for (size_t i = 0; i < m_vecRows.size(); ++i) {
    KeyRow& row = m_vecRows[i];
    const LayoutBox r = KeyRowBox(static_cast<int>(i), cx, cy);
    // Names start 20 px in; an icon pushes them past its width plus 10 px, so a 16-px icon puts
    // the name at x 46.
    int x = 20;
    if (row.m_pImage && row.m_pImage->GetWidth() > 0) {
      row.m_pImage->Draw(pDC, 20, r.y + (r.cy - row.m_pImage->GetHeight()) / 2);
      x = 20 + row.m_pImage->GetWidth() + 10;
    }
    DrawTextIn(dc, row.m_szName, RECT{x, r.y, cx / 3, r.bottom()}, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
               Font(g_theme.m_fontNormal), 0xCA7121);
    const LayoutBox k = KeyBox(static_cast<int>(i), cx, cy);
    // The key box is recorded on each paint. Double clicks therefore test the last painted layout,
    // and before the first paint the zeroed rects match nothing.
    row.m_rcKey = RECT{k.x, k.y, k.right(), k.bottom()};
    SkinRender::FillSolidRect(dc, &row.m_rcKey, 0xF2F2F2);
    SkinRender::DrawFrame(dc, &row.m_rcKey, 1, kGrey);
    std::string keyName;
    g_IniConfig.KeyCodeToName(static_cast<UINT>(row.m_nKey), keyName);
    DrawTextIn(dc, keyName, row.m_rcKey, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Font(g_theme.m_fontNormal), kGrey);
    DrawTextIn(dc, row.m_szState, RECT{cx * 2 / 3, r.y, cx, r.bottom()}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
               Font(g_theme.m_fontNormal), kGrey);
  }
}

void CKeySetDlg::OnLButtonDblClk(UINT flags, CPoint point) {
  for (size_t i = 0; i < m_vecRows.size(); ++i) {
    const RECT& rc = m_vecRows[i].m_rcKey;
    // Only the first row whose box holds the point opens the edit; a click elsewhere just goes on
    // to Default.
    if (!::PtInRect(&rc, point)) continue;
    m_editKey.SetWindowPos(nullptr, rc.left + 2, rc.top + 2, rc.right - rc.left - 4, rc.bottom - rc.top - 4,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    std::string keyName;
    g_IniConfig.KeyCodeToName(static_cast<UINT>(m_vecRows[i].m_nKey), keyName);
    m_editKey.SetWindowText(keyName.c_str());
    m_editKey.ShowWindow(SW_SHOW);
    // Keys are captured only while the edit has the focus.
    m_editKey.SetFocus();
    // Set before SetRowStatus, which marks whichever row m_nEditRow names.
    m_nEditRow = static_cast<int>(i);
    SetRowStatus(kCapturing);
    break;
  }
  Default();
}

// A single click anywhere on the page hides an open edit and resets that row to 正常 without
// changing its key.
void CKeySetDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (m_editKey.m_hWnd && m_editKey.IsWindowVisible()) {
    m_editKey.ShowWindow(SW_HIDE);
    SetRowStatus(kIdle);
  }
  Default();
}

BOOL CKeySetDlg::PreTranslateMessage(MSG* msg) {
  // Keys pressed in the edit are eaten here, so it never takes typed text. A key without a name is
  // swallowed too, and the edit stays open for the next key.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && m_editKey.m_hWnd &&
      msg->hwnd == m_editKey.m_hWnd) {
    const UINT code = static_cast<UINT>(msg->wParam);
    std::string name;
    if (g_IniConfig.KeyCodeToName(code, name)) {
      m_editKey.ShowWindow(SW_HIDE);
      // A key another action of the same window has is refused: one press, one action.
      const int takenBy = EditRowValid() ? HotKeyTakenBy(Keys(), m_nEditRow, static_cast<int>(code)) : -1;
      // Pressing the row's own key finds no other holder but changes nothing, so it only closes
      // the edit.
      if (EditRowValid() && takenBy < 0 && m_vecRows[m_nEditRow].m_nKey != static_cast<int>(code)) {
        m_vecRows[m_nEditRow].m_nKey = static_cast<int>(code);
        SaveKeys();
        Invalidate();
      }
      SetRowStatus(kIdle);
      m_nEditRow = -1;
      // Names the row that holds the key, after the edit is hidden and the row is reset.
      if (takenBy >= 0)
        ShowMessageBox(this, CLoginResultDlg::MODE_INFO,
                       name + "已用于“" + m_vecRows[static_cast<std::size_t>(takenBy)].m_szName + "”");
    }
    return TRUE;
  }
  return CDlgControlItem::PreTranslateMessage(msg);
}

void CKeySetDlg::SetRowStatus(const char* text) {
  // Does nothing when no valid row is being edited.
  if (!EditRowValid()) return;
  KeyRow& row = m_vecRows[m_nEditRow];
  std::snprintf(row.m_szState, sizeof row.m_szState, "%s", text);
  CRect rc;
  GetClientRect(&rc);
  // Repaints from the row's key box down to the bottom of the client area.
  rc.top = row.m_rcKey.top;
  InvalidateRect(&rc);
}

// The keys in page order, as HotKeyTakenBy expects.
std::vector<int> CKeySetDlg::Keys() const {
  std::vector<int> keys;
  for (const KeyRow& row : m_vecRows) keys.push_back(row.m_nKey);
  return keys;
}

void CKeySetDlg::SaveKeys() {
  // Writes nothing before OnInitDialog has built the rows; the indices follow the defs order
  // there.
  if (m_vecRows.size() < 10) return;
  g_IniConfig.SetBuyKey(m_vecRows[0].m_nKey);
  g_IniConfig.SetSellKey(m_vecRows[1].m_nKey);
  g_IniConfig.SetBigKey(m_vecRows[2].m_nKey);
  g_IniConfig.SetSmallKey(m_vecRows[3].m_nKey);
  g_IniConfig.SetRightKey(m_vecRows[4].m_nKey);
  g_IniConfig.SetLeftKey(m_vecRows[5].m_nKey);
  g_IniConfig.SetAddPriceKey(m_vecRows[6].m_nKey);
  g_IniConfig.SetDelPriceKey(m_vecRows[7].m_nKey);
  g_IniConfig.SetAddNumKey(m_vecRows[8].m_nKey);
  g_IniConfig.SetDelNumKey(m_vecRows[9].m_nKey);
}
