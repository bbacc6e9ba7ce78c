// Replacing the reference data while other threads group, through the loaded plug-in: two
// releases made with the data tool (the sample data, and a copy whose one trigger row
// gives another HRG) are prepared in turn while threads group single requests and
// batches; every answer is one release's whole answer, a batch never mixes them, and a
// reload that does not load keeps the release in use.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

using ReloadFn = bool(GROUPER_CALL*)(const char*, int32_t);

constexpr char kRequest[] =
    R"({"Group":"NRD","Spell":{"Id":"NRD01","Episodes":[{"Id":"1","RenalMod":"HD",)"
    R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})";
constexpr char kOldAnswer[] =
    R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02A"}]})";
constexpr char kNewAnswer[] =
    R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02B"}]})";

// The sample data with the trigger row of hospital haemodialysis via a fistula giving
// LD02B instead of LD02A.
FixtureFiles NewRelease() {
  FixtureFiles files = SampleFiles();
  std::string& triggers = files["TriggerAndRulesToHrg.csv"];
  const std::string row = "RenalFistulaAccess,LD02A,";
  const std::size_t at = triggers.find(row);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) triggers.replace(at, row.size(), "RenalFistulaAccess,LD02B,");
  return files;
}

class Reload : public ::testing::Test {
 protected:
  void SetUp() override {
    reload_ = reinterpret_cast<ReloadFn>(plugin_.Symbol("CS_Reload"));
    batch_ = reinterpret_cast<windows::ProcessBatchFn>(plugin_.Symbol("CS_ProcessBatch"));
    ASSERT_NE(reload_, nullptr);
    ASSERT_NE(batch_, nullptr);
    ASSERT_TRUE(plugin_.prepare(old_.c_str())) << plugin_.lastPrepareError();
    ASSERT_EQ(plugin_.Process(kRequest), kOldAnswer);
  }
  void TearDown() override { plugin_.prepare(old_.c_str()); }

  PluginLibrary plugin_;
  ReloadFn reload_ = nullptr;
  windows::ProcessBatchFn batch_ = nullptr;
  const std::string old_ = SampleDataFolder();
  const FixtureData new_{NewRelease()};
};

TEST_F(Reload, GroupingThreadsSeeOneWholeReleaseAtATime) {
  std::string batch;
  for (int i = 0; i < 64; ++i) batch.append(kRequest).push_back('\0');
  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0}, wrong{0}, calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      while (!stop.load()) {
        if (t == 0) {
          uint32_t count = 0;
          const std::vector<std::string> answers =
              windows::BatchAnswers(batch_, batch, 2, count, 1 << 16);
          const std::string& first = answers.empty() ? std::string() : answers.front();
          if (first != kOldAnswer && first != kNewAnswer) ++wrong;
          for (const std::string& answer : answers) {
            if (answer != first) ++mixed;
          }
        } else {
          const std::string answer = plugin_.Process(kRequest);
          if (answer != kOldAnswer && answer != kNewAnswer) ++wrong;
        }
        ++calls;
      }
    });
  }
  for (int round = 0; round < 16; ++round) {
    const std::string& folder = round % 2 == 0 ? new_.folder() : old_;
    if (round % 4 < 2) {
      ASSERT_TRUE(plugin_.prepare(folder.c_str())) << plugin_.lastPrepareError();
    } else {
      ASSERT_TRUE(reload_(folder.c_str(), 0)) << plugin_.lastPrepareError();
    }
    // Every call that begins after the preparation returned uses its release.
    EXPECT_EQ(plugin_.Process(kRequest), round % 2 == 0 ? kNewAnswer : kOldAnswer);
  }
  stop.store(true);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_GT(calls.load(), 0);
}

TEST_F(Reload, AReloadThatDoesNotLoadKeepsTheReleaseInUse) {
  const FixtureData broken({{"Lists.csv", "not,a,list\n"}});  // most files missing
  const FixtureData emptied([] {
    FixtureFiles files = SampleFiles();
    files["Combination.csv"] = "";
    return files;
  }());
  struct Case {
    const char* name;
    std::string folder;
    int32_t acceptDamaged;
    bool inUse;
  };
  const Case cases[] = {
      {"a missing folder", "/nonexistent/folder/", 0, false},
      {"files missing", broken.folder(), 0, false},
      {"files missing, damage accepted", broken.folder(), 1, false},
      {"an emptied table", emptied.folder(), 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(reload_(c.folder.c_str(), c.acceptDamaged)) << c.name;
    EXPECT_STRNE(plugin_.lastPrepareReport(), "") << c.name;
    EXPECT_EQ(plugin_.Process(kRequest), kOldAnswer) << c.name;
  }
  // The attempt's error is shown, though the release in use stays.
  EXPECT_FALSE(reload_("/nonexistent/folder/", 0));
  EXPECT_STRNE(plugin_.lastPrepareError(), "");

  ASSERT_TRUE(reload_(new_.folder().c_str(), 0)) << plugin_.lastPrepareError();
  EXPECT_STREQ(plugin_.lastPrepareError(), "");
  EXPECT_EQ(plugin_.Process(kRequest), kNewAnswer);
}

TEST_F(Reload, AFailedPrepareStillUnregistersTheModes) {
  EXPECT_FALSE(plugin_.prepare("/nonexistent/folder/"));
  EXPECT_NE(plugin_.Process(kRequest).find(
                "Unknown grouping method, please use APC/ACC/PCC/NAC/EM/NCC/RENAL"),
            std::string::npos);
}

}  // namespace
}  // namespace grouper::testing
