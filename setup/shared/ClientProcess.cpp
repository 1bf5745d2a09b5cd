/*
 * Finds a process by its exact image name in a Toolhelp snapshot, and ends the client found that
 * way, waiting up to three seconds for it to go.
 */
#include "setup/shared/ClientProcess.h"

#include <tlhelp32.h>

#include <cstring>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

DWORD FindProcessIdByName(const char* name) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  const DWORD self = ::GetCurrentProcessId();
  // Stops at the first match and never returns this process's own id, even under the same name.
  for (BOOL more = ::Process32First(snapshot, &entry); more && !found; more = ::Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID != self && std::strcmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  }
  ::CloseHandle(snapshot);
  return found;
}

BOOL EndRunningClient() {
  const DWORD pid = FindProcessIdByName(kClientExe);
  if (!pid) return FALSE;
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!process) return FALSE;
  const BOOL ended = ::TerminateProcess(process, 0);
  // The wait follows only a successful end; `ended` is returned even if the process outlives it.
  if (ended) ::WaitForSingleObject(process, 3000);
  ::CloseHandle(process);
  return ended;
}

}  // namespace zqsetup
