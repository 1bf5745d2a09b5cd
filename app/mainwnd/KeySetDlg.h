#pragma once
// Settings page "热键设置": the ten hot keys. A double click on a row's key box opens an
// edit over it; the next named key (arrows, F1..F12) pressed there becomes the row's key,
// unless another action of the same window has it (HotKeyRules): a box then says which,
// and the row keeps its key.
#include <vector>

#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"

struct KeyRow {
  char m_szState[64];
  char m_szName[64];
  int m_nKey;
  SkinImage* m_pImage;
  RECT m_rcKey;
};

class CKeySetDlg : public CDlgControlItem {
 public:
  explicit CKeySetDlg(CWnd* parent = nullptr);
  ~CKeySetDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void SetRowStatus(const char* text);
  void SaveKeys();

  SkinImage* m_pBuyImage = nullptr;
  SkinImage* m_pSellImage = nullptr;
  SkinImage* m_pBigImage = nullptr;
  SkinImage* m_pSmallImage = nullptr;
  SkinImage* m_pRightImage = nullptr;
  SkinImage* m_pLeftImage = nullptr;
  CSkinEdit m_editKey;
  int m_nEditRow = -1;
  std::vector<KeyRow> m_vecRows;

 protected:
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseImages();
  std::vector<int> Keys() const;
  bool EditRowValid() const { return m_nEditRow >= 0 && m_nEditRow < static_cast<int>(m_vecRows.size()); }
};
