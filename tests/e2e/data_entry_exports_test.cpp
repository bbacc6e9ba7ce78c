// The data entry extensions of the plug-in as a host sees them: the codes a mode accepts
// for a field, and the text of an error HRG code, both with the buffer contract of
// CS_Process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renal_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"

namespace grouper::testing {
namespace {

using CodesFn = uint32_t(GROUPER_CALL*)(const char*, const char*, char*, uint32_t);
using TextFn = uint32_t(GROUPER_CALL*)(const char*, char*, uint32_t);

constexpr const char* kCodeTexts =
    "HRG6,UZ,UZ14Z,Renal <NRD> error\nHRG6,UZ,UZ01Z,Data Invalid for Grouping\n"
    "HRG5,UZ,UZ09Z,another table\nHRG6,LA,LA01A,not an error HRG\n";

class DataEntryExports : public ::testing::Test {
 protected:
  void SetUp() override {
    codes_ = reinterpret_cast<CodesFn>(plugin_.Symbol("CS_ValidationCodes"));
    text_ = reinterpret_cast<TextFn>(plugin_.Symbol("CS_CodeText"));
    ASSERT_NE(codes_, nullptr);
    ASSERT_NE(text_, nullptr);
    ASSERT_NE(plugin_.prepare, nullptr);
    plugin_.prepare(data_.folder().c_str());  // the renal mode has all it needs
  }

  std::string Codes(const char* mode, const char* field) const {
    return windows::WholeAnswer(
        [&](char* buffer, uint32_t size) { return codes_(mode, field, buffer, size); });
  }
  std::string Text(const char* code) const {
    return windows::WholeAnswer(
        [&](char* buffer, uint32_t size) { return text_(code, buffer, size); });
  }

  PluginLibrary plugin_;
  FixtureData data_{RenalFiles({{"Code.csv", kCodeTexts}})};
  CodesFn codes_ = nullptr;
  TextFn text_ = nullptr;
};

TEST_F(DataEntryExports, ListsTheCodesOfTheValidationListAModeChecksAFieldAgainst) {
  struct Case {
    const char* mode;
    const char* field;
    const char* answer;
  };
  const Case cases[] = {
      {"NRD", "RenalMod", R"(["ER","HD","NC","OT","PD","TX"])"},  // byte order
      {"NRD", "RenalSite", R"(["HOME","HOSP"])"},
      {"NRD", "HIV", R"(["NEG","POS","UNK"])"},  // a list named otherwise than the field
      {"NRD", "Age", R"(["0","45","70"])"},
      {"NRD", "HRG", "[]"},       // an output, checked against nothing
      {"NRD", "renalmod", "[]"},  // names are exact
      {"nrd", "RenalMod", "[]"},  // so are mode names
      {"XYZ", "RenalMod", "[]"},  // no such mode
      {"NRD", "", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(c.mode, c.field), c.answer) << c.mode << " " << c.field;
  }
  EXPECT_EQ(Codes(nullptr, nullptr), "[]");
}

TEST_F(DataEntryExports, GivesTheTextOfAnErrorHrgCode) {
  EXPECT_EQ(Text("UZ14Z"), "Renal <NRD> error");  // plain text
  EXPECT_EQ(Text("UZ01Z"), "Data Invalid for Grouping");
  EXPECT_EQ(Text("UZ09Z"), "");  // its row is of another code table
  EXPECT_EQ(Text("LA01A"), "");  // only error HRGs are kept
  EXPECT_EQ(Text("uz14z"), "");
  EXPECT_EQ(Text(nullptr), "");
}

TEST_F(DataEntryExports, KeepTheBufferContractOfProcess) {
  std::vector<char> buffer(300, 'x');
  EXPECT_EQ(codes_("NRD", "RenalMod", buffer.data(), 255), 0u);
  EXPECT_EQ(text_("UZ14Z", buffer.data(), 255), 0u);
  EXPECT_EQ(codes_("NRD", "RenalMod", nullptr, 300), 0u);
  EXPECT_EQ(text_("UZ14Z", nullptr, 300), 0u);
  EXPECT_EQ(buffer[0], 'x');
  // A complete answer counts its NUL.
  EXPECT_EQ(text_("UZ14Z", buffer.data(), 256), 18u);
  EXPECT_STREQ(buffer.data(), "Renal <NRD> error");
}

TEST(DataEntryExportsUnprepared, AnswerEmptyAfterAFailedPreparation) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  const auto codes = reinterpret_cast<CodesFn>(plugin.Symbol("CS_ValidationCodes"));
  ASSERT_NE(codes, nullptr);
  {
    FixtureData data{RenalFiles()};
    plugin.prepare(data.folder().c_str());
  }
  EXPECT_FALSE(plugin.prepare("/nonexistent/folder/"));
  EXPECT_EQ(windows::WholeAnswer([&](char* buffer, uint32_t size) {
              return codes("NRD", "RenalMod", buffer, size);
            }),
            "[]");
}

}  // namespace
}  // namespace grouper::testing
