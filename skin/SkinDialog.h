// The skinned dialog: paints its whole client area into a memory DC through
// DrawBackground and keeps that DC for its children's backgrounds.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CSkinDialog : public CDialog, public ISkinControl {
  DECLARE_DYNAMIC(CSkinDialog)
  ZQ_SKIN_FONT_NAMES

 public:
  // What the memory DC is filled with before DrawBackground.
  static constexpr COLORREF kGroundFill = 0xF9F1EA;

  explicit CSkinDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CSkinDialog() override;

  HDC GetMemDC() const { return m_hMemDC; }
  // Paints the dialog's frame, pictures and texts; the DC is the memory DC
  // and cx x cy the client size.
  virtual void DrawBackground(CDC* pDC, int cx, int cy);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  HDC m_hMemDC = nullptr;
  HBITMAP m_hMemBitmap = nullptr;
  HBITMAP m_hOldBitmap = nullptr;

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseMemDC();
  // Own the handles above, so that they are counted and deleted.
  CDC m_memDC;
  CBitmap m_memBitmap;
};

// A skinned dialog used as an embedded page, created on first show.
class CDlgControlItem : public CSkinDialog {
  DECLARE_DYNAMIC(CDlgControlItem)

 public:
  explicit CDlgControlItem(UINT nIDTemplate, CWnd* pParent = nullptr) : CSkinDialog(nIDTemplate, pParent) {}
  BOOL ShowAt(const RECT& rc, CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override { CSkinDialog::DoDataExchange(pDX); }

 protected:
  DECLARE_MESSAGE_MAP()
};
