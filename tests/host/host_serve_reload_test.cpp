// Reloading the data folder of a running service while clients group: the folder is
// updated in place with a second release (the sample data with one trigger row changed,
// enciphered by grouper-data), reloaded through POST /reload and SIGHUP, and every answer
// meanwhile is one release's answer; a folder that does not load keeps the release in
// use, and /health says so.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostRunner.h"
#include "ServeProcess.h"

namespace grouper::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kNrd01[] =
    R"({"Group":"NRD","Spell":{"Id":"NRD01","Episodes":[{"Id":"1","RenalMod":"HD",)"
    R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})";
constexpr char kOldAnswer[] =
    R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02A"}]})";
constexpr char kNewAnswer[] =
    R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02B"}]})";

// The two releases enciphered into folders of a scratch folder, and the folder the
// service reads, holding the old one at first.
class Releases {
 public:
  Releases() {
    const std::string plain = scratch_.Path("plain");
    EXPECT_EQ(RunProgram(DataToolPath(), {"decipher", SampleData(), plain}).status, 0);
    const std::string triggers = plain + "/TriggerAndRulesToHrg.csv";
    std::string text = ReadFile(triggers);
    const std::string row = "RenalFistulaAccess,LD02A,";
    const auto at = text.find(row);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, row.size(), "RenalFistulaAccess,LD02B,");
    scratch_.Write("plain/TriggerAndRulesToHrg.csv", text);
    EXPECT_EQ(RunProgram(DataToolPath(), {"encipher", plain, newRelease()}).status, 0);
    Install(SampleData());
  }

  std::string folder() const { return scratch_.Path("data"); }
  std::string newRelease() const { return scratch_.Path("new"); }
  // Copies every file of `release` over the service's folder, as an operator updates it.
  void Install(const std::string& release) const {
    fs::create_directories(folder());
    for (const auto& entry : fs::directory_iterator(release)) {
      if (!entry.path().string().ends_with(".enc")) continue;
      fs::copy_file(entry.path(), fs::path(folder()) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
  void Remove(const std::string& file) const { fs::remove(fs::path(folder()) / file); }

 private:
  ScratchFolder scratch_;
};

std::string Answer(httplib::Client& client) {
  const auto result = client.Post("/group", kNrd01, "application/json");
  return result && result->status == 200 ? result->body : std::string("(no answer)");
}

std::string Health(httplib::Client& client) {
  const auto result = client.Get("/health");
  return result ? result->body : std::string();
}

class ServiceReload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.started()) << service_.failure();
    ASSERT_EQ(Answer(client_), kOldAnswer);
  }

  httplib::Result Reload() { return client_.Post("/reload", "", "application/json"); }

  Releases releases_;
  ServeProcess service_{{"--data", releases_.folder(), "--threads", "4"}};
  httplib::Client client_{"127.0.0.1", service_.port()};
};

TEST_F(ServiceReload, ReloadsOnRequestAndOnSighupWhileClientsGroup) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", service_.port());
      client.set_keep_alive(true);
      while (!stop.load()) {
        const std::string answer = Answer(client);
        if (answer != kOldAnswer && answer != kNewAnswer) ++wrong;
        ++answered;
      }
    });
  }
  releases_.Install(releases_.newRelease());
  const auto reloaded = Reload();
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->status, 200) << reloaded->body;
  EXPECT_EQ(Answer(client_), kNewAnswer);
  EXPECT_NE(Health(client_).find(R"("LastReload":{"Loaded":true,)"), std::string::npos);

  releases_.Install(SampleData());
  service_.Signal(SIGHUP);
  std::string answer;
  for (int attempt = 0; attempt < 100 && answer != kOldAnswer; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    answer = Answer(client_);
  }
  EXPECT_EQ(answer, kOldAnswer) << "SIGHUP did not reload the folder";
  stop.store(true);
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 0);
  EXPECT_EQ(service_.Stop(), 0);
}

TEST_F(ServiceReload, AFolderThatDoesNotLoadKeepsTheReleaseInUse) {
  releases_.Install(releases_.newRelease());
  releases_.Remove("Lists.csv.enc");
  const auto refused = Reload();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422) << refused->body;
  EXPECT_NE(refused->body.find("did not load, and the data in use stays"), std::string::npos)
      << refused->body;
  EXPECT_EQ(Answer(client_), kOldAnswer);
  const std::string health = Health(client_);
  EXPECT_NE(health.find(R"("Status":"ready")"), std::string::npos) << health;
  EXPECT_NE(health.find(R"("LastReload":{"Loaded":false,)"), std::string::npos) << health;
  EXPECT_NE(health.find(R"("Error":)"), std::string::npos) << health;

  // Mended, the folder loads.
  releases_.Install(releases_.newRelease());
  const auto reloaded = Reload();
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->status, 200) << reloaded->body;
  EXPECT_EQ(Answer(client_), kNewAnswer);
}

}  // namespace
}  // namespace grouper::testing
