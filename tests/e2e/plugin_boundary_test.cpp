// The plug-in as a host sees it: loaded with dlopen, its exports looked up by name.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// The library's defined dynamic symbols, demangled, one per entry.
std::set<std::string> DynamicSymbols() {
  std::set<std::string> symbols;
  // The -D option reads the dynamic symbol table, the one a host's dlsym searches, and
  // --defined-only drops the symbols that the library merely imports. The single quotes let the
  // path contain spaces.
  const std::string command =
      std::string("nm -DC --defined-only --format=posix '") + GROUPER_PLUGIN_PATH + "'";
  // The deleter closes the pipe on every way out of the function. unique_ptr does not call it for
  // a null pointer, so a failed popen needs no cleanup.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // An empty set cannot equal the expected names, so a failed popen fails the export test instead
  // of passing it unnoticed.
  if (!pipe) return symbols;
  std::array<char, 4096> line{};
  while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
    std::string text(line.data());
    // posix format: "<name> <type> <value> [<size>]"; the name may contain spaces.
    const auto typeAt =
        text.find_last_of(' ', text.find_last_of(' ', text.find_last_not_of(" \n")) - 1);
    // For "CS_Prepare T 1a20 40" the two searches step back over the size and the value, so typeAt
    // is the space before "1a20" and rest becomes "CS_Prepare T".
    std::string rest = text.substr(0, typeAt);
    const auto cut = rest.rfind(' ');
    // Cutting at the last space then removes the type letter, leaving "CS_Prepare". Without a size
    // column the searches have already passed the type, so a one-word name has no space left and
    // is taken whole. The set also folds constructor and destructor variants that demangle to the
    // same text.
    symbols.insert(cut == std::string::npos ? rest : rest.substr(0, cut));
  }
  return symbols;
}

// The sets are compared for equality, so a new export fails this test just as a lost one does.
// Functions with C linkage appear as bare names, while a C++ function that slipped out would show
// its parameter list. An intended change to the exports must be made in this list too.
TEST(PluginBoundary, ExportsOnlyTheContract) {
  const std::set<std::string> expected = {"Info",
                                          "GetVersion",
                                          "GetPlugin",
                                          "CS_PluginName",
                                          "CS_ProtocolFormat",
                                          "CS_Description",
                                          "CS_VersionMjr",
                                          "CS_VersionMnr",
                                          "CS_Prepare",
                                          "CS_GetSchema",
                                          "CS_Process",
                                          "CS_LastPrepareError",
                                          "CS_LastPrepareReport",
                                          "CS_ValidationCodes",
                                          "CS_CodeText",
                                          "CS_ProcessBatch",
                                          "CS_ProcessTable",
                                          "CS_TableError",
                                          "CS_TableColumns",
                                          "CS_TableColumn",
                                          "CS_FreeTable",
                                          "CS_Reload",
                                          "IProcessor::IProcessor()",
                                          "IProcessor::IProcessor(IProcessor const&)",
                                          "IProcessor::~IProcessor()",
                                          "IProcessor::operator=(IProcessor const&)",
                                          "typeinfo for IProcessor",
                                          "typeinfo name for IProcessor",
                                          "vtable for IProcessor"};
  EXPECT_EQ(DynamicSymbols(), expected);
}

TEST(PluginBoundary, DescribesItself) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.info, nullptr);
  PluginInfo info{};
  // The call fills the caller's struct and hands back the same pointer.
  EXPECT_EQ(plugin.info(&info), &info);
  EXPECT_EQ(info.versionMajor, 1);
  EXPECT_EQ(info.versionMinor, 0);
  EXPECT_STREQ(info.name, "K_7091");
  EXPECT_STREQ(info.kind, "Processor");
  EXPECT_STREQ(info.protocol, "JSON");
  EXPECT_STREQ(info.description, "Payment Vantrel 2023-24");
  // The very texts that the CS_ functions return.
  EXPECT_EQ(info.name, plugin.pluginName());
  // EXPECT_EQ on character pointers compares addresses, so an equal text stored elsewhere would
  // fail here, unlike with the EXPECT_STREQ checks above.
  EXPECT_EQ(info.protocol, plugin.protocolFormat());
  EXPECT_EQ(info.description, plugin.description());
  EXPECT_EQ(plugin.getVersion(), 11);
  EXPECT_EQ(plugin.versionMjr(), 1);
  EXPECT_EQ(plugin.versionMnr(), 0);
  // A null struct is answered with null rather than written to.
  EXPECT_EQ(plugin.info(nullptr), nullptr);
}

TEST(PluginBoundary, OneProcessorForAllThreads) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.getPlugin, nullptr);
  // Sized before the threads start, so the vector never reallocates and each thread writes an
  // element of its own without a lock.
  std::vector<IProcessor*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing i while the thread runs.
    threads.emplace_back([&, i] { seen[i] = plugin.getPlugin(); });
  }
  // The joins make the threads' writes visible here, so the results may be read only after them.
  for (std::thread& thread : threads) thread.join();
  for (IProcessor* processor : seen) EXPECT_EQ(processor, plugin.getPlugin());
  // Needed beside the comparison above, which eight null pointers would also satisfy if this
  // thread got null as well.
  EXPECT_NE(seen[0], nullptr);
}

constexpr const char* kUnknownModeResponse =
    R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Unknown grouping method, please use )"
    R"(APC/ACC/PCC/NAC/EM/NCC/RENAL","Value":"","Index":"","Section":"episode"}],)"
    R"("Episodes":[{"Id":"E1","Success":false}]})";

// Names that a prepared plug-in knows, such as "NRD", get the same answer here as "apc", because
// the modes are registered by the preparation and none has run on this instance.
TEST(PluginBoundary, BeforePreparationNoModeIsRegistered) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  for (const char* mode : {"APC", "NAC", "EM", "ACC", "NCC", "PCC", "NRD", "RENAL", "apc"}) {
    const std::string request = std::string(R"({"Group":")") + mode +
                                R"(","Spell":{"Id":"S1","Episodes":[{"Id":"E1","Age":"40"}]}})";
    EXPECT_EQ(plugin.Process(request), kUnknownModeResponse) << mode;
  }
}

TEST(PluginBoundary, ProcessRefusesSmallBuffersAndAnswersNonRequestsWithAnEmptyObject) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  std::vector<char> buffer(300, '#');
  // One byte under the 256 accepted below: the call returns 0 and leaves the buffer untouched,
  // which the '#' fill makes visible.
  EXPECT_EQ(plugin.process(0, "{", buffer.data(), 255), 0u);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(plugin.process(0, "{", nullptr, 1000), 0u);
  // In turn: JSON that breaks off, a root that is an array, an object without "Group", and a null
  // root.
  for (const char* request : {"{", "[1,2]", "{\"Spell\":{}}", "null"}) {
    // The count is 3 for the two characters of "{}" and the terminator. A whole answer counts its
    // terminator; a cut one does not.
    EXPECT_EQ(plugin.process(0, request, buffer.data(), 256), 3u) << request;
    EXPECT_STREQ(buffer.data(), "{}");
  }
  EXPECT_EQ(plugin.process(0, nullptr, buffer.data(), 256), 3u);
  EXPECT_STREQ(buffer.data(), "{}");
}

TEST(PluginBoundary, ReservedArgumentChangesNothing) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  const char* request = R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"E1"}]}})";
  std::vector<char> first(4096), second(4096);
  const uint32_t a = plugin.process(0, request, first.data(), 4096);
  const uint32_t b = plugin.process(-123456, request, second.data(), 4096);
  EXPECT_EQ(a, b);
  EXPECT_STREQ(first.data(), second.data());
}

// Forty episodes make the answer longer than the 512-byte buffer, so the call has to cut it.
TEST(PluginBoundary, CutAnswersCountWhatAWholeAnswerNeeds) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  std::string request = R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[)";
  for (int i = 0; i < 40; ++i)
    request += std::string(i ? "," : "") + R"({"Id":"E)" + std::to_string(i) + "\"}";
  request += "]}}";
  const std::string whole = plugin.Process(request);
  // Without this the answer might fit, and the checks below would no longer be about a cut one.
  ASSERT_GT(whole.size(), 512u);
  std::vector<char> buffer(512, '#');
  // The count is the full length without a terminator, although just 511 characters and a
  // terminator fit into the 512 bytes.
  EXPECT_EQ(plugin.process(0, request.c_str(), buffer.data(), 512), whole.size());
  EXPECT_EQ(std::string(buffer.data()), whole.substr(0, 511));
}

// The count of a cut answer is its length L. A repeat with L + 1 bytes holds the whole
// answer but returns a count equal to its size, which reads as cut; L + 2 bytes return
// L + 1, below the size.
TEST(PluginBoundary, ARepeatWithCountPlusTwoBytesReadsAsComplete) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  std::string request = R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[)";
  for (int i = 0; i < 40; ++i)
    request += std::string(i ? "," : "") + R"({"Id":"E)" + std::to_string(i) + "\"}";
  request += "]}}";
  std::vector<char> buffer(256);
  const uint32_t length = plugin.process(0, request.c_str(), buffer.data(), 256);
  // A whole answer in 256 bytes counts at most 256, with its terminator, so a larger count proves
  // that this one was cut and that length is L.
  ASSERT_GT(length, 256u);

  // Refilling with '#' keeps the text of the previous call from being mistaken for the result of
  // the next.
  buffer.assign(length + 1, '#');
  EXPECT_EQ(plugin.process(0, request.c_str(), buffer.data(), length + 1), length + 1);
  const std::string whole(buffer.data());
  EXPECT_EQ(whole.size(), length);

  // The one spare byte changes nothing in the text; it makes the count smaller than the size,
  // which is how a caller tells a whole answer from a cut one.
  buffer.assign(length + 2, '#');
  EXPECT_EQ(plugin.process(0, request.c_str(), buffer.data(), length + 2), length + 1);
  EXPECT_EQ(std::string(buffer.data()), whole);
  EXPECT_EQ(plugin.Process(request), whole);

  // The schema keeps the same contract.
  const std::string schema = plugin.Schema();
  // Allocated once for the largest of the three calls; the smaller sizes are simply what the calls
  // are told.
  buffer.assign(schema.size() + 2, '#');
  // The schema call has no 256-byte minimum: with 16 bytes it still cuts the text and returns the
  // length needed.
  EXPECT_EQ(plugin.getSchema(buffer.data(), 16), schema.size());
  EXPECT_EQ(plugin.getSchema(buffer.data(), static_cast<uint32_t>(schema.size() + 1)),
            schema.size() + 1);
  EXPECT_EQ(plugin.getSchema(buffer.data(), static_cast<uint32_t>(schema.size() + 2)),
            schema.size() + 1);
  EXPECT_EQ(std::string(buffer.data()), schema);
}

// The load report follows the lifetime of the preparation error: none before a
// preparation or after one without a folder, the folder's files after any other.
TEST(PluginBoundary, TheLoadReportDescribesTheLastPreparation) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.lastPrepareReport, nullptr);
  constexpr const char* kNoReport =
      R"({"folder":null,"loaded":false,"damaged":false,"defects":[],"files":[]})";
  EXPECT_STREQ(plugin.lastPrepareReport(), kNoReport);
  ASSERT_TRUE(PrepareSampleData(plugin));
  // Copied into a string so that the text of a later call can be compared with it.
  const std::string report = plugin.lastPrepareReport();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // stops before the first byte count, which depends on the sample files.
  EXPECT_EQ(report.rfind(R"({"folder":")" + SampleDataFolder() +
                             R"(","loaded":true,"damaged":false,"defects":[],"files":[)"
                             R"({"file":"ValidationLists.csv.enc","bytes":)",
                         0),
            0u)
      << report;
  EXPECT_STREQ(plugin.lastPrepareReport(), report.c_str()) << "the same until the next one";
  // A null folder also discards the report of the successful preparation before it.
  EXPECT_FALSE(plugin.prepare(nullptr));
  EXPECT_STREQ(plugin.lastPrepareReport(), kNoReport);
  // A folder that was named but cannot be read is reported as damaged, which sets it apart from no
  // folder at all.
  EXPECT_FALSE(plugin.prepare("/nonexistent/folder/"));
  EXPECT_NE(std::string(plugin.lastPrepareReport()).find(R"("loaded":false,"damaged":true,)"),
            std::string::npos)
      << plugin.lastPrepareReport();
}

TEST(PluginBoundary, MalformedRequestsAreAnsweredWithTheirFault) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.process, nullptr);
  // Elements are counted from 0, so "element 1" is the number 3. It keeps a place in the answer's
  // "Episodes", without an "Id", so the entries still line up with the request.
  EXPECT_EQ(
      plugin.Process(R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"E1"},3]}})"),
      R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Spell member \"Episodes\" element 1 )"
      R"(is not an object","Value":"","Index":"","Section":"episode"}],)"
      R"("Episodes":[{"Id":"E1","Success":false},{"Success":false}]})");
  EXPECT_EQ(
      plugin.Process(R"({"Group":["NRD"],"Spell":{}})"),
      R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Group must be a string naming the )"
      R"(grouping method","Value":"","Index":"","Section":"episode"}],"Episodes":[]})");
}

TEST(PluginBoundary, SchemaBeforePreparationListsNoModes) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.getSchema, nullptr);
  const std::string expected =
      R"({"SchemaHeader":{"Format":"SpellEpisode","Version":"1.4"},"SpellEpisode":{"Modes":[]}})";
  EXPECT_EQ(plugin.Schema(), expected);
  // A null buffer or a size of 0 writes nothing and returns the length of the document.
  EXPECT_EQ(plugin.getSchema(nullptr, 0), expected.size());
  EXPECT_EQ(plugin.getSchema(nullptr, 100), expected.size());
  char byte = '#';
  // Here the pointer is valid and the size alone forbids writing; not even a terminator may
  // replace the '#'.
  EXPECT_EQ(plugin.getSchema(&byte, 0), expected.size());
  EXPECT_EQ(byte, '#');
}

TEST(PluginBoundary, FailedPreparationSaysWhy) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  EXPECT_FALSE(plugin.prepare("/nonexistent/folder/"));
  EXPECT_NE(
      std::string(plugin.lastPrepareError()).find("/nonexistent/folder/ValidationLists.csv.enc"),
      std::string::npos)
      << plugin.lastPrepareError();
  // A null folder has no path to name, so the test asks just for some reason, whatever its
  // wording.
  EXPECT_FALSE(plugin.prepare(nullptr));
  EXPECT_STRNE(plugin.lastPrepareError(), "");
}

TEST(PluginBoundary, DataUnderAnotherKeyIsNamedAsTheLikelyCause) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  // Both the files and the folder belong to this object, which has to outlive the prepare call
  // that reads them.
  const FixtureData otherKey(CompleteFiles({{"ValidationLists.csv", "Age,40\n"},
                                            {"Lists.csv", "Approach,Y532,1\nSite,Z943,1\n"}}),
                             "Q_9999otherkey");
  EXPECT_FALSE(plugin.prepare(otherKey.folder().c_str()));
  // Only this phrase is looked for, so the text around it may change without breaking the test.
  EXPECT_NE(std::string(plugin.lastPrepareError()).find("enciphered with another data key"),
            std::string::npos)
      << plugin.lastPrepareError();
}

}  // namespace
}  // namespace grouper::testing
