// The main of the setup tests that make shell links: COM is started on the test thread. Run
// with "--idle", the program stands in for a client that keeps running (IdleIfStandIn).
#include <windows.h>

#include <gtest/gtest.h>

#include "SetupTestSupport.h"

int main(int argc, char** argv) {
  setuptest::IdleIfStandIn(argc, argv);
  ::CoInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  ::CoUninitialize();
  return rc;
}
