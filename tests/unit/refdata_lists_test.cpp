// The plain lookup tables: lists with their values, validation lists and code texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Looks up what the importers stored for lists, validation lists and code texts after loading a
// fixture with small texts. The list cases go through this helper, which gives no value both for
// an unknown list and for an unknown code. The other two tests compare whole tables, so an entry
// too many fails as well as one too few.
std::optional<int32_t> ListValue(const ReferenceData& data, std::string_view list,
                                 std::string_view code) {
  const CodeList* found = data.FindList(list);
  if (found == nullptr) return std::nullopt;
  auto entry = found->find(code);
  // The explicit optional is needed because std::nullopt and a plain int32_t have no common type
  // in a conditional expression.
  return entry == found->end() ? std::nullopt : std::optional<int32_t>(entry->second);
}

struct ListCase {
  const char* name;
  std::string lists;
  const char* list;
  const char* code;
  std::optional<int32_t> expected;
};

TEST(ListTableTest, StoresEachCodeWithItsValue) {
  // A value counts only if the whole field is a number: 5 followed by a blank or a carriage return
  // gives -1, as do letters and an empty field, while a leading sign is accepted. A row without
  // exactly 3 fields ends the file, so C01 behind it is not stored.
  const ListCase cases[] = {
      {"a value", "L,A01,4\n", "L", "A01", 4},
      {"a later row replaces an earlier one", "L,A01,3\nL,A01,7\n", "L", "A01", 7},
      {"an empty value", "L,A01,\n", "L", "A01", -1},
      {"letters", "L,A01,high\n", "L", "A01", -1},
      {"digits and a blank", "L,A01,5 \n", "L", "A01", -1},
      {"digits and a carriage return", "L,A01,5\r\n", "L", "A01", -1},
      {"a minus sign", "L,A01,-4\n", "L", "A01", -4},
      {"a plus sign", "L,A01,+6\n", "L", "A01", 6},
      {"codes are exact bytes: lower case", "L,abc,1\nL,ABC,2\nL, abc,3\n", "L", "abc", 1},
      {"codes are exact bytes: upper case", "L,abc,1\nL,ABC,2\nL, abc,3\n", "L", "ABC", 2},
      {"codes are exact bytes: a leading blank", "L,abc,1\nL,ABC,2\nL, abc,3\n", "L", " abc", 3},
      {"list names are exact bytes", "L,A01,1\n", "l", "A01", std::nullopt},
      {"an empty list name", ",A01,1\n", "", "A01", 1},
      {"an empty code", "L,,2\n", "L", "", 2},
      {"a quoted code with a comma", "L,\"A,1\",2\n", "L", "A,1", 2},
      {"rows after one of another shape are not read", "L,A01,1\nL,B01\nL,C01,3\n", "L", "C01",
       std::nullopt},
      {"a row of four fields ends the file too", "L,A01,1\nL,B01,2,x\nL,C01,3\n", "L", "C01",
       std::nullopt},
  };
  for (const ListCase& test : cases) {
    SCOPED_TRACE(test.name);
    LoadedFixture loaded({{"Lists.csv", test.lists}});
    ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
    EXPECT_EQ(ListValue(loaded.data(), test.list, test.code), test.expected);
  }
}

TEST(ValidationListTableTest, CollectsTheCodesOfEachList) {
  // The repeated SEX,1 is stored once. The row with 3 fields ends the file, so neither its 9 nor
  // the row behind it arrives.
  LoadedFixture loaded(
      {{"ValidationLists.csv", "SEX,1\nSEX,2\nSEX,1\nADMIMETH,11\nSEX,9,x\nSEX,0\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const auto& lists = loaded.data().validationLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists.at("SEX"), (ValidationList{"1", "2"}));  // "0" follows the 3-field row
  EXPECT_EQ(lists.at("ADMIMETH"), (ValidationList{"11"}));
}

TEST(CodeTextTableTest, KeepsTheErrorCodesOfTheHrg6TableOnly) {
  // A row is kept when its table is exactly HRG6 and its code begins with upper-case UZ, as the
  // AA22A and uz04Z rows show. Rows passed over do not end the reading, since UZ05Z behind them is
  // stored, and the later text for UZ01Z wins.
  LoadedFixture loaded({{"Code.csv",
                         "HRG6,x,UZ01Z,Invalid primary diagnosis\n"
                         "HRG6,x,AA22A,Not an error code\n"
                         "HRG5,x,UZ02Z,Another table\n"
                         "hrg6,x,UZ03Z,Table names are exact\n"
                         "HRG6,x,uz04Z,Codes are exact\n"
                         "HRG6,x,UZ01Z,A later text\n"
                         "HRG6,x,UZ05Z,\"Quoted, with a comma\"\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  EXPECT_EQ(loaded.data().codeTexts(),
            (TextMap<std::string>{{"UZ01Z", "A later text"}, {"UZ05Z", "Quoted, with a comma"}}));
}

}  // namespace
}  // namespace grouper
