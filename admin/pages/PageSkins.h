// The skins the administration pages share, and small helpers to place
// controls and switch sub-pages. Every control gets its page's memory DC as
// parent background and the transparent flag.
#pragma once
#include <vector>

#include "PageLayout.h"
#include "PageSamples.h"
#include "skin/SkinButton.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinTabCtrl.h"
#include "skin/SkinTreeCtrl.h"

namespace admin {

// The page's memory DC as the control's background; the font both as the
// window's font and as the skin's drawing font.
void AdoptControl(CSkinDialog& page, ISkinControl& skin, CWnd& window, CFont* font = nullptr);
void Place(CWnd& window, const Box& box);

enum ListRows { kListHeaderOnly, kListRowImages, kListRowAndCheckImages };
// The list skin: header images, row height 30, and row images as asked.
void SkinList(CSkinDialog& page, CSkinListCtrl& list, CFont& font, ListRows rows);
void FillList(CSkinListCtrl& list, const ListSample& sample);

// Search box: frame, magnifier icon with the hand cursor, cue "用户名/ID".
void SkinSearchBox(CSkinDialog& page, CSkinEdit& edit);
// Input box: the plain frame with its hot variant.
void SkinInputBox(CSkinDialog& page, CSkinEdit& edit);
// Push button showing one image in all four states.
void SkinPushButton(CSkinDialog& page, CSkinButton& button, const char* image, CFont* font = nullptr);
constexpr const char* kSubmitImage = "Res\\Button\\submit_normal.png";
constexpr const char* kSwitchImage = "Res\\Button\\switch_normal.png";
void SkinDatePicker(CSkinDialog& page, CSkinDateTimeCtrl& picker);

// Tab strips: the flat one (tab_before/tab_end) and the raised one
// (normal/Hoven/down over back).
void SkinFlatTabs(CSkinDialog& page, CSkinTabCtrl& tabs, const std::vector<const char*>& texts, int cx, int cy);
void SkinRaisedTabs(CSkinDialog& page, CSkinTabCtrl& tabs, const std::vector<const char*>& texts, CFont& font,
                    COLORREF normalText, COLORREF selectedText);

// The account tree sample; all groups expanded or only the root.
void FillAccountTree(CSkinDialog& page, CSkinTreeCtrl& tree, bool expandGroups);

// Shows sub-page `index` of `pages` in `box` (first show creates it), focuses
// it and hides the one shown before; the same index only refocuses.
void ShowSubPage(std::vector<CDlgControlItem*>& pages, int& current, int index, const Box& box, CWnd* parent);
// Controls over a page's own background: transparent text; statics get no
// brush at all.
HBRUSH TransparentCtlColor(CDC* dc, UINT ctlColor, HBRUSH fallback);

// Moves every sub-page that has a window.
void PlaceSubPages(std::vector<CDlgControlItem*>& pages, const Box& box);

}  // namespace admin
