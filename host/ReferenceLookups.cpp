#include "ReferenceLookups.h"

#include <vector>

namespace grouper::host {
namespace {

// The smallest buffer the extensions accept, and how often a cut answer is asked again
// with the size its count names (once suffices; the bound stops a misbehaving library).
constexpr std::size_t kFirstBuffer = 4096;
constexpr int kMaxAttempts = 4;

// Calls `call(buffer, size)` until the count says the answer is complete.
template <typename Call>
std::optional<std::string> Complete(Call call) {
  std::vector<char> buffer(kFirstBuffer);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const uint32_t count = call(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (count == 0) return std::nullopt;
    if (count < buffer.size()) return std::string(buffer.data(), count - 1);
    buffer.resize(static_cast<std::size_t>(count) + 1);
  }
  return std::nullopt;
}

}  // namespace

ReferenceLookups::ReferenceLookups(const Plugin& plugin)
    : codes_(reinterpret_cast<CodesFn>(plugin.FindExport("CS_ValidationCodes"))),
      text_(reinterpret_cast<TextFn>(plugin.FindExport("CS_CodeText"))) {}

std::optional<std::string> ReferenceLookups::Codes(const std::string& mode,
                                                   const std::string& field) const {
  if (codes_ == nullptr) return std::nullopt;
  return Complete([&](char* buffer, uint32_t size) {
    return codes_(mode.c_str(), field.c_str(), buffer, size);
  });
}

std::optional<std::string> ReferenceLookups::Text(const std::string& code) const {
  if (text_ == nullptr) return std::nullopt;
  return Complete([&](char* buffer, uint32_t size) { return text_(code.c_str(), buffer, size); });
}

}  // namespace grouper::host
