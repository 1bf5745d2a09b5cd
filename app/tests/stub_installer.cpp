// Stands in for the installer in the update test: records its command line and ends.
#include <windows.h>

#include <cstdio>

int main() {
  if (FILE* f = std::fopen("installer_ran.txt", "wb")) {
    std::fputs(::GetCommandLineA(), f);
    std::fclose(f);
  }
  return 0;
}
