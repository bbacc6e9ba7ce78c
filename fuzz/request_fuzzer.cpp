// Feeds arbitrary bytes to the processor as grouping requests, with the sample data
// prepared when it is present. Built as a libFuzzer target with clang, and otherwise as a
// replayer that runs the files named on its command line (the committed corpus).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/Processor.h"

namespace {

grouper::Processor& PreparedProcessor() {
  static grouper::Processor* processor = [] {
    auto* created = new grouper::Processor();
    created->Prepare(GROUPER_FUZZ_DATA_DIR "/");
    return created;
  }();
  return *processor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  std::vector<char> buffer(4096);
  grouper::Processor& processor = PreparedProcessor();
  const uint32_t count = processor.Process(0, request.c_str(), buffer.data(), 4096);
  if (count >= 4096) {  // a cut answer: count + 2 bytes hold it and show it complete
    buffer.resize(static_cast<std::size_t>(count) + 2);
    processor.Process(0, request.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
  }
  return 0;
}

#if !defined(GROUPER_LIBFUZZER)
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
