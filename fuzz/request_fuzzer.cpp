// Feeds arbitrary bytes to the plug-in's C exports as grouping requests, with every mode
// prepared on the sample data, and repeats a cut answer with a buffer that holds it whole.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzMain.h"
#include "plugin/PluginExports.h"

namespace {

bool PrepareOnce() {
  static const bool prepared = CS_Prepare(GROUPER_FUZZ_DATA_DIR "/");
  return prepared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PrepareOnce()) std::abort();  // the sample data must load: a fuzz run without it is void
  const std::string request(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  constexpr uint32_t kFirstSize = 4096;
  std::vector<char> buffer(kFirstSize);
  const uint32_t count = CS_Process(0, request.c_str(), buffer.data(), kFirstSize);
  if (count >= kFirstSize) {  // cut: a buffer of count + 2 bytes holds the whole answer
    buffer.resize(static_cast<std::size_t>(count) + 2);
    const uint32_t whole =
        CS_Process(0, request.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (whole >= buffer.size()) std::abort();  // the repeat must not be cut again
  }
  return 0;
}
