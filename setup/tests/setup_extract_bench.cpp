// Prints the time to unpack the payload with the installer's extraction under
// Wine (median of several runs); bench_extract.py sets it against a native unzip.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "setup/installer/PayloadExtractor.h"

int main() {
  std::string zip;
  if (!setuptest::ReadWholeFile(setuptest::Env("ZQ_PAYLOAD_ZIP"), &zip)) {
    std::printf("no payload\n");
    return 1;
  }
  const std::string folder = "C:\\zqbench\\run";
  ::CreateDirectoryA("C:\\zqbench", nullptr);
  LARGE_INTEGER freq, t0, t1;
  ::QueryPerformanceFrequency(&freq);
  std::vector<double> ms;
  for (int i = 0; i < 11; ++i) {
    setuptest::RemoveTree(folder);
    ::QueryPerformanceCounter(&t0);
    const ExtractOutcome outcome = ExtractPayload(zip.data(), unsigned(zip.size()), folder, nullptr);
    ::QueryPerformanceCounter(&t1);
    if (outcome.result != kZipOk) {
      std::printf("extraction failed: 0x%lx\n", outcome.result);
      return 1;
    }
    ms.push_back(1000.0 * double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart));
  }
  setuptest::RemoveTree("C:\\zqbench");
  std::sort(ms.begin(), ms.end());
  std::printf("wine_extract_ms %.2f\n", ms[ms.size() / 2]);
  return 0;
}
