// The plug-in as a Windows host meets it: K_7091.dll loaded with LoadLibrary, its exports
// found with GetProcAddress under their undecorated names, the data folder given with a
// trailing backslash, and the library unloaded and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "DynamicLibrary.h"
#include "PluginModule.h"
#include "TestSettings.h"

namespace grouper::windows {
namespace {

constexpr char kUnknownMode[] = "Unknown grouping method, please use APC/ACC/PCC/NAC/EM/NCC/RENAL";
constexpr char kRenalRequest[] =
    R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"E1","RenalMod":"HD"}]}})";

constexpr const char* kDataFiles[] = {
    "ValidationLists.csv.enc",      "Lists.csv.enc", "RuleDefs.csv.enc", "Combination.csv.enc",
    "TriggerAndRulesToHrg.csv.enc", "Code.csv.enc"};

std::unique_ptr<PluginModule> LoadPlugin() {
  std::string error;
  auto plugin = PluginModule::Load(Settings().plugin, error);
  EXPECT_NE(plugin, nullptr) << error;
  return plugin;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path.string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every line of every example file, in file name order.
std::vector<std::string> ExampleRequests() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Settings().examples)) {
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> requests;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) requests.push_back(line);
    }
  }
  return requests;
}

std::string ModuleFileName() {
  return std::filesystem::path(Settings().plugin).filename().string();
}

// A loaded plug-in that has been prepared on the sample data.
class PreparedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin_ = LoadPlugin();
    ASSERT_NE(plugin_, nullptr);
    ASSERT_TRUE(plugin_->prepare(Settings().data.c_str())) << plugin_->lastPrepareError();
  }

  std::unique_ptr<PluginModule> plugin_;  // unloaded after each test
};

TEST(WindowsExports, AreFoundUnderTheirUndecoratedNamesOnly) {
  auto plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  for (const char* name : kExportNames) {
    EXPECT_NE(plugin->Symbol(name), nullptr) << name;
    // A leading underscore or a trailing @bytes would mean another calling convention or
    // a name the host does not look for.
    EXPECT_EQ(plugin->Symbol((std::string("_") + name).c_str()), nullptr) << name;
  }
  EXPECT_EQ(plugin->Symbol("CS_Process@16"), nullptr);
  EXPECT_EQ(plugin->Symbol("CS_Prepare@4"), nullptr);
}

TEST(WindowsExports, DescriptiveExportsAnswerTheLibraryConstants) {
  auto plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  PluginInfo info;
  std::memset(&info, 0, sizeof info);
  EXPECT_EQ(plugin->info(&info), &info);
  EXPECT_EQ(info.versionMajor, 1);
  EXPECT_EQ(info.versionMinor, 0);
  EXPECT_STREQ(info.name, "K_7091");
  EXPECT_STREQ(info.kind, "Processor");
  EXPECT_STREQ(info.protocol, "JSON");
  EXPECT_STREQ(info.description, "Payment Vantrel 2023-24");
  EXPECT_EQ(info.name, plugin->pluginName());
  EXPECT_EQ(info.protocol, plugin->protocolFormat());
  EXPECT_EQ(info.description, plugin->description());
  EXPECT_EQ(plugin->getVersion(), 11);
  EXPECT_EQ(plugin->versionMjr(), 1);
  EXPECT_EQ(plugin->versionMnr(), 0);
}

TEST(WindowsData, SampleFilesHoldAControlZThatEndsATextModeRead) {
  // Read in text mode, a file would end at its first Ctrl-Z byte, so preparing on these
  // files gives the right tables only when they are read as raw bytes. Any enciphered file
  // of more than a few hundred bytes holds one.
  bool hasControlZ = false;
  for (const char* name : kDataFiles) {
    const std::string bytes = ReadBytes(std::filesystem::path(Settings().data) / name);
    const std::size_t position = bytes.find('\x1a');
    hasControlZ = hasControlZ || (position != std::string::npos && position + 8 < bytes.size());
  }
  EXPECT_TRUE(hasControlZ);
}

TEST(WindowsPrepare, ReadsTheDataFolderGivenWithATrailingBackslash) {
  auto plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  ASSERT_EQ(Settings().data.back(), '\\');
  EXPECT_TRUE(plugin->prepare(Settings().data.c_str())) << plugin->lastPrepareError();
  EXPECT_STREQ(plugin->lastPrepareError(), "");
}

TEST(WindowsPrepare, FailsWhenTheFolderLacksItsTrailingSeparator) {
  auto plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  const std::string folder = Settings().data.substr(0, Settings().data.size() - 1);
  EXPECT_FALSE(plugin->prepare(folder.c_str()));
  EXPECT_STRNE(plugin->lastPrepareError(), "");
}

// A host built with GCC cannot delete the processor that GetPlugin returns: it lives in the
// library's static storage. (Deleting it in a host built with Microsoft's compiler calls slot
// 0, which does nothing; msvc_abi_check shows that.)
static_assert(!std::is_destructible_v<IProcessor>, "IProcessor's destructor must stay protected");

TEST_F(PreparedPlugin, ProcessorIsReachedThroughItsVirtualSlots) {
  IProcessor* processor = plugin_->getPlugin();
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(processor, plugin_->getPlugin());
  EXPECT_TRUE(processor->Prepare(Settings().data.c_str()));
  const std::string viaProcessor = WholeAnswer([&](char* buffer, uint32_t size) {
    return processor->Process(0, kRenalRequest, buffer, size);
  });
  EXPECT_EQ(viaProcessor, plugin_->Process(kRenalRequest));
  const std::string schema =
      WholeAnswer([&](char* buffer, uint32_t size) { return processor->GetSchema(buffer, size); });
  EXPECT_EQ(schema, plugin_->Schema());
}

TEST_F(PreparedPlugin, ConcurrentGroupingAnswersAsSequentialGrouping) {
  const std::vector<std::string> requests = ExampleRequests();
  ASSERT_FALSE(requests.empty()) << "no example requests in " << Settings().examples;
  std::vector<std::string> sequential;
  for (const auto& request : requests) sequential.push_back(plugin_->Process(request));

  constexpr int kThreads = 4;
  std::vector<std::vector<std::string>> parallel(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (const auto& request : requests) parallel[t].push_back(plugin_->Process(request));
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(parallel[t], sequential) << "thread " << t;
}

TEST_F(PreparedPlugin, BatchAnswersEveryExampleAsProcessDoesInRequestOrder) {
  const auto batch = reinterpret_cast<ProcessBatchFn>(plugin_->Symbol("CS_ProcessBatch"));
  ASSERT_NE(batch, nullptr);
  std::vector<std::string> requests;
  for (int round = 0; round < 8; ++round) {
    for (const auto& request : ExampleRequests()) requests.push_back(request);
  }
  requests.push_back("");
  requests.push_back("{");
  std::vector<std::string> expected;
  for (const auto& request : requests) expected.push_back(plugin_->Process(request));
  std::string text;
  for (const auto& request : requests) text.append(request).push_back('\0');

  for (int32_t threads : {1, 4, 0, -1, 1000}) {
    uint32_t count = 0;
    // From the smallest buffer: cut first, then whole with the room the count asked for.
    EXPECT_EQ(BatchAnswers(batch, text, threads, count, 256), expected) << threads;
  }
  uint32_t count = 0;
  EXPECT_EQ(BatchAnswers(batch, std::string(3, '\0'), 2, count),
            std::vector<std::string>(3, plugin_->Process("")));
  std::vector<char> buffer(256, '#');
  EXPECT_EQ(batch(text.data(), 0, 4, buffer.data(), 256), 0u);
  EXPECT_EQ(batch(text.data(), static_cast<uint32_t>(text.size()), 4, buffer.data(), 255), 0u);
  EXPECT_EQ(buffer[0], '#');
}

TEST(WindowsUnload, EveryLoadStartsWithAFreshProcessor) {
  std::string firstAnswer;
  for (int cycle = 0; cycle < 3; ++cycle) {
    auto plugin = LoadPlugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin->Process(kRenalRequest).find(kUnknownMode), std::string::npos)
        << "cycle " << cycle << ": the modes of an earlier load survived the unload";
    ASSERT_TRUE(plugin->prepare(Settings().data.c_str())) << plugin->lastPrepareError();
    const std::string answer = plugin->Process(kRenalRequest);
    if (cycle == 0) firstAnswer = answer;
    EXPECT_EQ(answer, firstAnswer) << "cycle " << cycle;
    plugin.reset();
    EXPECT_FALSE(IsLibraryLoaded(ModuleFileName()))
        << "cycle " << cycle << ": the library stayed loaded";
  }
}

}  // namespace
}  // namespace grouper::windows
