// What the owner-drawn report lists and their headers share.
#pragma once
#include "mfc/mfc.h"

// Subclasses the list's header window into `header` once the list has one.
void AttachListHeader(CListCtrl& list, CWnd& header);

// A list measures its owner-drawn rows on a position change only: this sends
// one with the current size, so that a new row height takes effect.
void RemeasureRows(CListCtrl& list);

// Column `column`'s caption into `text`, cut to `size` bytes with its terminator.
void ReadHeaderText(CHeaderCtrl& header, int column, char* text, int size);

// Gives the header `height` in the layout an HDM_LAYOUT reply carries.
void SetHeaderLayoutHeight(LPARAM layout, int height);
