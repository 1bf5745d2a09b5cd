// How a control looks under the mouse: the hover flag with the leave
// tracking that clears it, and the frame images that follow it.
#pragma once
#include <windows.h>

class CDC;
class SkinImage;

class SkinHoverState {
 public:
  // On a mouse move: true when the mouse has just come in; its leave is then tracked.
  bool TrackHover(HWND hwnd);
  // On the leave notice.
  void EndHover();

  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
};

// A nine-grid frame, with a hot one shown under the mouse when set.
class SkinHoverFrame : public SkinHoverState {
 public:
  BOOL SetFrameImage(const char* name, const RECT* nineGrid);
  BOOL SetHotFrameImage(const char* name, const RECT* nineGrid);

  SkinImage* m_pImgFrame = nullptr;
  SkinImage* m_pImgFrameHot = nullptr;

 protected:
  void DrawHoverFrame(CDC* dc, const RECT* rc) const;
  void ReleaseFrameImages();
};
