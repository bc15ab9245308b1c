#include <cstdio>

#include "shell/build_info.h"

int main() {
  std::printf("oakenfield %s\n", oak::BuildVersion().c_str());
  return 0;
}
