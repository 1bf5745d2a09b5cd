// Entry point of GUI programs; kept alone so that console programs (tests)
// linking the library do not pull it in.
#include "mfc/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  return AfxWinMain(instance, previous, commandLine, show);
}
