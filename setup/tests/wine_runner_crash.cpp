// A program that crashes: it says so, then writes through a null pointer. The Wine runners'
// test checks that its status (the access violation's) reaches the runner's caller at once.
#include <cstdio>

int main() {
  std::puts("probe-crashes");
  std::fflush(stdout);
  // Both volatile: the compiler can neither know where it points nor leave out the write.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
