// The keyboard wizard ("键盘精灵"): a modal popup that lists the stocks matching the
// typed code, name or pinyin initials and sends the chosen code to its owner with
// UM_SHOW_STOCK.
#pragma once
#include <list>
#include <vector>

#include "RomSpell.h"
#include "StockMatch.h"
#include "StockRecords.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/StockListCtrl.h"

// The text the next wizard starts with: the last trigger key or input-method text.
extern CString g_strWizardText;

class CJpjlDlg : public CSkinDialog {
 public:
  explicit CJpjlDlg(CWnd* parent = nullptr);
  ~CJpjlDlg() override;

  // True for A-Z, 0-9 and the keypad's 0-9; sets g_strWizardText to the key's character.
  static bool IsTriggerKey(UINT virtualKey);
  static void SetInitialText(const CString& text);
  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  // Sends the marked row's code to the owner and closes; nothing without a marked row.
  void PickSelection();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CWnd* m_pOwner = nullptr;
  CStockListCtrl m_listStocks;
  CRomSpell m_spell;
  std::list<StockNameRecord> m_listNames;
  std::vector<StockMatch> m_vecRows;
  CSkinButton m_btnClose;
  StockCode m_pickedCode;
  CSkinEdit m_editKey;
  CRgn m_rgn;
  int m_nTitleHeight = 20;

 protected:
  afx_msg void OnEditChange();
  afx_msg void OnListDblClk(NMHDR* nm, LRESULT* result);
  // The list's text of a row: the ticker in column 0, the name in column 1.
  afx_msg void OnListText(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void MoveMark(int from, int to);
};
