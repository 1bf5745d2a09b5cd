// Finding and ending a running client by its exact image name.
#pragma once
#include <windows.h>

namespace zqsetup {

// Id of the first process in a Toolhelp snapshot whose image name is exactly
// `name` (case-sensitive), never this process itself; 0 when none.
DWORD FindProcessIdByName(const char* name);
// Ends the first running "Tavrin.exe" (exit code 0) and waits briefly for it
// to go, so its files can be replaced; FALSE when none ran or it could not be ended.
BOOL EndRunningClient();

}  // namespace zqsetup
