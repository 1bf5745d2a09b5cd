// The project's window class layer over Win32: include this one header.
#pragma once
#include "mfc/values.h"
#include "mfc/gdi.h"
#include "mfc/msgmap.h"
#include "mfc/wnd.h"
#include "mfc/menu.h"
#include "mfc/dialog.h"
#include "mfc/controls.h"
#include "mfc/app.h"
#include "mfc/filefind.h"
#include "mfc/inet.h"
