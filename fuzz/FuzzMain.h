// The replay entry of every fuzz target: without libFuzzer, a target's main feeds each file
// named on its command line to LLVMFuzzerTestOneInput once, so the committed corpus runs as
// a test in every build.
#ifndef GROUPER_FUZZ_FUZZMAIN_H_
#define GROUPER_FUZZ_FUZZMAIN_H_

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#if !defined(GROUPER_LIBFUZZER)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %d inputs\n", argc - 1);
  return 0;
}
#endif

#endif  // GROUPER_FUZZ_FUZZMAIN_H_
