// The processor that GetPlugin returns, called as code from GCC or Clang on Linux calls it:
// through the table of the Itanium C++ ABI, which the Linux library keeps. The complete and
// the deleting destructor come first, then Process, GetSchema and Prepare, each taking the
// object as its first argument.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

static_assert(std::has_virtual_destructor_v<IProcessor>, "the table starts with the destructors");
// The processor lives in the library's static storage: a host cannot delete it.
static_assert(!std::is_destructible_v<IProcessor>, "IProcessor's destructor must stay protected");

namespace grouper::testing {
namespace {

enum Slot { kCompleteDestructor, kDeletingDestructor, kProcess, kGetSchema, kPrepare };

using AnySlot = void (*)();
using ProcessSlot = uint32_t (*)(IProcessor*, int32_t, const char*, char*, uint32_t);
using GetSchemaSlot = uint32_t (*)(IProcessor*, char*, uint32_t);
using PrepareSlot = bool (*)(IProcessor*, const char*);

// Entry `slot` of the table that the object's first word points at.
template <typename Function>
Function SlotOf(IProcessor* processor, Slot slot) {
  const AnySlot* table = nullptr;
  std::memcpy(&table, static_cast<const void*>(processor), sizeof table);
  return reinterpret_cast<Function>(table[slot]);
}

std::string FirstExampleRequest(const char* file) {
  std::ifstream in(std::string(GROUPER_SOURCE_DIR) + "/examples/" + file);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(ProcessorTable, EachSlotAnswersAsTheExportBehindIt) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.getPlugin, nullptr);
  IProcessor* processor = plugin.getPlugin();
  ASSERT_NE(processor, nullptr);
  const auto prepare = SlotOf<PrepareSlot>(processor, kPrepare);
  const auto getSchema = SlotOf<GetSchemaSlot>(processor, kGetSchema);
  const auto process = SlotOf<ProcessSlot>(processor, kProcess);

  const std::string folder = SampleDataFolder();
  const std::string unterminated = folder.substr(0, folder.size() - 1);
  EXPECT_FALSE(prepare(processor, unterminated.c_str()));
  EXPECT_STRNE(plugin.lastPrepareError(), "");
  ASSERT_TRUE(prepare(processor, folder.c_str())) << plugin.lastPrepareError();

  const std::string schema = windows::WholeAnswer(
      [&](char* buffer, uint32_t size) { return getSchema(processor, buffer, size); });
  EXPECT_EQ(schema, plugin.Schema());
  for (const char* file : {"apc.jsonl", "nrd.jsonl", "em.jsonl"}) {
    const std::string request = FirstExampleRequest(file);
    ASSERT_FALSE(request.empty()) << file;
    const std::string answer = windows::WholeAnswer([&](char* buffer, uint32_t size) {
      return process(processor, 7, request.c_str(), buffer, size);
    });
    EXPECT_EQ(answer, plugin.Process(request)) << file;
  }
}

}  // namespace
}  // namespace grouper::testing
