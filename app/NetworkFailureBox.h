#pragma once
// The network-failure box ("网络连接失败?"), over the window that takes the input
// (MessageBoxOwner): what a request that must not wait in the queue for a reconnect shows
// when the link is down, and what such a request lost with the link shows. UI thread only
// (it runs modally).
#include "mfc/mfc.h"

void ShowNetworkFailureBox(CWnd* from);
