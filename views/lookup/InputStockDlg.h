// The code suggestion list: a borderless popup list box under the trading panel's
// code edit, listing the stocks that match the typed text; the chosen one goes to the
// owner with UM_PICK_STOCK.
#pragma once
#include <list>
#include <vector>

#include "RomSpell.h"
#include "StockMatch.h"
#include "StockRecords.h"
#include "mfc/mfc.h"

class CInputStockDlg : public CDialogEx {
 public:
  explicit CInputStockDlg(CWnd* parent = nullptr);
  ~CInputStockDlg() override;

  // The receiver of UM_PICK_STOCK (the trading panel in the client).
  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  // Rebuilds the rows for the key (the panel passes its code edit's text in upper case);
  // shows the list for a non-empty key, hides it for an empty one.
  void UpdateMatches(CString key);
  void SelectNext();
  void SelectPrev();
  // Reports the selected row to the owner and hides the list; nothing without a selection.
  void PickSelection();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_listBox;
  CRomSpell m_spell;
  std::list<StockNameRecord> m_names;
  std::vector<StockMatch> m_matches;
  CWnd* m_pOwner = nullptr;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnListDblClk();
  afx_msg void OnMove(int x, int y) { Default(); }
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // The list box holds no rows: the dialog sizes and draws them from m_matches.
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  DECLARE_MESSAGE_MAP()

 private:
  StockCode m_pickedCode;
};
