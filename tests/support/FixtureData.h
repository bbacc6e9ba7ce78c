// Reference data for tests: plain CSV texts written to a fresh temporary folder and
// enciphered with the project's data tool into another one, removed again on destruction.
#ifndef GROUPER_TESTS_SUPPORT_FIXTUREDATA_H_
#define GROUPER_TESTS_SUPPORT_FIXTUREDATA_H_

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "refdata/DataKey.h"
#include "refdata/ReferenceData.h"

namespace grouper::testing {

// Plain file name ("Lists.csv", ...) -> its CSV text.
using FixtureFiles = std::map<std::string, std::string>;

class FixtureData {
 public:
  // Each file is written and enciphered as its name with ".enc" appended
  // ("Lists.csv.enc"). A name that is not given is absent from the folder. `key`
  // enciphers; by default the data key.
  explicit FixtureData(FixtureFiles files, std::string_view key = kDataKey);
  // The same for a braced list: FixtureData fixture({{"Lists.csv", "L,A01,1\n"}});
  FixtureData(std::initializer_list<FixtureFiles::value_type> files)
      : FixtureData(FixtureFiles(files)) {}
  ~FixtureData();
  FixtureData(const FixtureData&) = delete;
  FixtureData& operator=(const FixtureData&) = delete;

  // The folder of the enciphered files, with its trailing separator.
  const std::string& folder() const { return folder_; }

  // Writes `bytes` unchanged (not enciphered) as the file `name` of folder(), replacing
  // any file of that name: for truncated and corrupt inputs.
  void WriteRaw(const std::string& name, std::string_view bytes) const;

  // Reads the enciphered file `name` of folder() as raw bytes.
  std::string ReadRaw(const std::string& name) const;

 private:
  std::filesystem::path root_;  // holds plain/ and enc/; removed on destruction
  std::string folder_;          // root_/enc/ with its trailing separator
};

// `files` completed with an empty text for each of the six data files it does not name,
// so that a fixture loads with only the tables a test cares about.
FixtureFiles CompleteFiles(FixtureFiles files);

// The six plain files of the project's sample data (data/sample/), as they stand.
FixtureFiles SampleFiles();

// Reference data loaded from a fixture whose missing files are empty (CompleteFiles):
// for tests of what the tables hold.
class LoadedFixture {
 public:
  explicit LoadedFixture(FixtureFiles files)
      : fixture_(CompleteFiles(std::move(files))), loaded_(data_.Load(fixture_.folder())) {}
  LoadedFixture(std::initializer_list<FixtureFiles::value_type> files)
      : LoadedFixture(FixtureFiles(files)) {}

  // Whether Load returned true; data().lastFailure() says why not.
  bool loaded() const { return loaded_; }
  const ReferenceData& data() const { return data_; }
  const FixtureData& fixture() const { return fixture_; }

 private:
  FixtureData fixture_;
  ReferenceData data_;
  bool loaded_;  // the result of the one Load
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_FIXTUREDATA_H_
