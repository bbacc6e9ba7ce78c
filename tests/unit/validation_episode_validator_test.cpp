// Behaviours of the table-driven input checks of one record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/DataRecord.h"
#include "validation/EpisodeValidator.h"

namespace grouper {
namespace {

// With `sealed`, the lists are sealed as loaded reference data is, and checked through
// their packed codes; otherwise they are looked up by text.
ValidationListTable SmallLists(bool sealed = false) {
  ValidationListTable lists;
  lists["Sex"] = {"1", "2", "9"};
  lists["Diag"] = {"A01", "B02"};
  lists["Age"] = {"0", "18", "40"};
  lists["Zero"] = {"0"};
  if (sealed) {
    for (auto& [name, list] : lists) list.Seal();
  }
  return lists;
}

// "Field/Value/Index/code/section" for each error, joined with "; ".
std::string Describe(const std::vector<GroupingError>& errors) {
  // The index part is empty for a single item, which gives two slashes in a row: SEX/3//3/0 is the
  // item SEX with value 3, code 3 and section 0. In the expected texts code 2 marks a blank or
  // absent single item, code 3 a value that is not in the list.
  std::string text;
  for (const GroupingError& e : errors) {
    if (!text.empty()) text += "; ";
    text += e.field + "/" + e.value + "/" + e.index + "/" +
            std::to_string(static_cast<int>(e.code)) + "/" +
            std::to_string(static_cast<int>(e.section));
  }
  return text;
}

// An empty string means that the option is not used, and an empty `list` accepts any value. The
// defaults let a case name only the options it is about.
struct RuleArgs {
  const char* list;
  bool optional;
  const char* replacement = "";
  const char* reportAs = "";
  const char* flagItem = "";
};

// ASSERT_TRUE leaves only this helper, not the calling test, so a refused rule is reported and the
// caller still goes on to Validate.
void Register(EpisodeValidator& validator, const char* field, const RuleArgs& rule) {
  ASSERT_TRUE(validator.AddRule(field, rule.list, rule.optional, rule.replacement, rule.reportAs,
                                rule.flagItem));
}

// Runs `check` on the lists looked up by text and then sealed, naming the case and the way.
template <typename Check>
void ForBothLookups(const char* name, Check check) {
  // The lists are a temporary that lives until `check` returns, so a validator built on them has
  // to stay inside `check`.
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(std::string(name) + (sealed ? ", sealed" : ", by text"));
    check(SmallLists(sealed));
  }
}

// Expects `found` to be there exactly when `expected` holds a value, and then to equal it.
template <typename Found, typename Expected>
void ExpectHeld(const Found* found, const std::optional<Expected>& expected) {
  // When just one side is there, the assertion returns before either is read. Past it, a found
  // value implies an expected one, so *expected is valid.
  ASSERT_EQ(found != nullptr, expected.has_value());
  if (found) {
    EXPECT_EQ(*found, *expected);
  }
}

struct SingleCase {
  const char* name;
  std::optional<const char*> value;  // nullopt: the item is absent
  RuleArgs rule;
  bool passes;
  std::optional<const char*> after;  // the item once checked; nullopt: still absent
  const char* errors;
  std::optional<const char*> flag;  // the item "Flag" once checked
};

TEST(EpisodeValidator, ChecksSingleItems) {
  // For an unlisted value the error carries the text as received and the replacement follows: 3 is
  // reported, then the item holds 9, and Validate still returns false. A blank value is treated
  // differently: it gets its error, but neither the replacement nor the flag item is written. An
  // absent required item is created empty and reported like a blank one, while an absent optional
  // item stays absent.
  const SingleCase cases[] = {
      {"listed value", "1", {"Sex", false}, true, "1", "", std::nullopt},
      {"unlisted value", "3", {"Sex", false}, false, "3", "SEX/3//3/0", std::nullopt},
      {"optional does not excuse an unlisted value",
       "3",
       {"Sex", true},
       false,
       "3",
       "SEX/3//3/0",
       std::nullopt},
      {"replacement mends after reporting",
       "3",
       {"Sex", false, "9"},
       false,
       "9",
       "SEX/3//3/0",
       std::nullopt},
      {"report-as name",
       "3",
       {"Sex", false, "", "Gender"},
       false,
       "3",
       "Gender/3//3/0",
       std::nullopt},
      {"flag item", "3", {"Sex", false, "", "", "Flag"}, false, "3", "SEX/3//3/0", "F"},
      {"blank value stays blank",
       "",
       {"Sex", false, "9", "", "Flag"},
       false,
       "",
       "SEX///2/0",
       std::nullopt},
      {"blank under a report-as name",
       "",
       {"Sex", false, "", "Gender"},
       false,
       "",
       "Gender///2/0",
       std::nullopt},
      {"absent required item is created",
       std::nullopt,
       {"Sex", false},
       false,
       "",
       "SEX///2/0",
       std::nullopt},
      {"absent optional item", std::nullopt, {"Sex", true}, true, std::nullopt, "", std::nullopt},
      {"blank optional item", "", {"Sex", true}, true, "", "", std::nullopt},
      {"no list accepts any value", "anything", {"", false}, true, "anything", "", std::nullopt},
      {"no list still wants a value", "", {"", false}, false, "", "SEX///2/0", std::nullopt},
  };
  for (const SingleCase& c : cases) {
    ForBothLookups(c.name, [&c](const ValidationListTable& lists) {
      EpisodeValidator validator(lists);
      Register(validator, "SEX", c.rule);
      DataRecord record;
      if (c.value) record.SetItem("SEX", *c.value);

      EXPECT_EQ(validator.Validate(record), c.passes);
      EXPECT_EQ(Describe(record.errors()), c.errors);
      ExpectHeld(record.FindItem("SEX"), c.after);
      ExpectHeld(record.FindItem("Flag"), c.flag);
    });
  }
}

struct ListCase {
  const char* name;
  std::optional<ItemList> entries;  // nullopt: the list is absent
  RuleArgs rule;
  bool passes;
  std::optional<ItemList> after;
  const char* errors;
};

TEST(EpisodeValidator, ChecksListItems) {
  // A blank entry under a required rule gets code 3 like an unlisted one, not the code 2 of a
  // blank single item, and a rule without a list lets a blank entry pass. Code 2 is left for an
  // absent required list, reported at index 0 and created empty; a list that is present but empty
  // passes. Skipped entries keep their place, so X after a blank is reported at index 1.
  const ListCase cases[] = {
      {"listed entries", ItemList{"A01", "B02"}, {"Diag", false}, true, ItemList{"A01", "B02"}, ""},
      {"skipped blank entry still counts",
       ItemList{"", "X"},
       {"Diag", true},
       false,
       ItemList{"", "X"},
       "Diagnosis/X/1/3/0"},
      {"blank entry under a required rule",
       ItemList{"", "X"},
       {"Diag", false},
       false,
       ItemList{"", "X"},
       "Diagnosis//0/3/0; Diagnosis/X/1/3/0"},
      {"replacement mends every bad entry",
       ItemList{"X", "A01", "Y"},
       {"Diag", false, "B02"},
       false,
       ItemList{"B02", "A01", "B02"},
       "Diagnosis/X/0/3/0; Diagnosis/Y/2/3/0"},
      {"report-as and flag items do not apply to lists",
       ItemList{"X"},
       {"Diag", false, "", "Dx", "Flag"},
       false,
       ItemList{"X"},
       "Diagnosis/X/0/3/0"},
      {"present empty list", ItemList{}, {"Diag", false}, true, ItemList{}, ""},
      {"absent required list is created",
       std::nullopt,
       {"Diag", false},
       false,
       ItemList{},
       "Diagnosis//0/2/0"},
      {"absent optional list", std::nullopt, {"Diag", true}, true, std::nullopt, ""},
      {"no list accepts every entry", ItemList{"X", ""}, {"", false}, true, ItemList{"X", ""}, ""},
  };
  for (const ListCase& c : cases) {
    ForBothLookups(c.name, [&c](const ValidationListTable& lists) {
      EpisodeValidator validator(lists);
      Register(validator, "Diagnosis", c.rule);
      DataRecord record;
      if (c.entries) record.List("Diagnosis") = *c.entries;

      EXPECT_EQ(validator.Validate(record), c.passes);
      EXPECT_EQ(Describe(record.errors()), c.errors);
      ExpectHeld(record.FindList("Diagnosis"), c.after);
      EXPECT_EQ(record.FindItem("Flag"), nullptr);
    });
  }
}

TEST(EpisodeValidator, SealedListsWithCodesTooLongToPackAreAskedByText) {
  // A list holding a code of more than seven bytes has no packed form: its codes are looked
  // up by text. A code that long is refused by a list whose codes all pack.
  ValidationListTable lists = SmallLists(true);
  lists["Long"] = {"A01", "CODEOFTWELVE"};
  // SmallLists has sealed only the lists it made itself, so the one added here needs its own call.
  lists["Long"].Seal();
  EpisodeValidator validator(lists);
  Register(validator, "Diagnosis", {"Long", false});
  Register(validator, "Procedure", {"Diag", false});
  DataRecord record;
  // CODEOFTWELVX differs from the listed code only in its twelfth character, so a lookup that
  // compared a shortened code would accept it. B02 shows that an ordinary short code is still
  // refused by the list that has no packed form.
  record.List("Diagnosis") = {"CODEOFTWELVE", "A01", "B02", "CODEOFTWELVX"};
  record.List("Procedure") = {"A01", "CODEOFTWELVE"};
  EXPECT_FALSE(validator.Validate(record));
  EXPECT_EQ(Describe(record.errors()),
            "Diagnosis/B02/2/3/0; Diagnosis/CODEOFTWELVX/3/3/0; Procedure/CODEOFTWELVE/1/3/0");
}

TEST(EpisodeValidator, MissingValidationListRegistersNothing) {
  const ValidationListTable lists = SmallLists();
  EpisodeValidator validator(lists);
  EXPECT_FALSE(validator.AddRule("SEX", "NoSuchList", false));
  EXPECT_FALSE(validator.AddRule("SEX", "sex", false));  // names match exactly
  // SEX is absent here. Had either rule been registered, it would have created the item and
  // reported it as blank, so an empty record afterwards shows that nothing was kept.
  DataRecord record;
  EXPECT_TRUE(validator.Validate(record));
  EXPECT_TRUE(record.errors().empty());
  EXPECT_EQ(record.ItemCount(), 0u);
}

TEST(EpisodeValidator, NameOutsideTheItemTypeTableIsNeverChecked) {
  const ValidationListTable lists = SmallLists();
  EpisodeValidator validator(lists);
  // AddRule accepts the unknown field as long as the list exists, so its result does not show that
  // the field will be checked. AddRules refuses such a name.
  EXPECT_TRUE(validator.AddRule("Foo", "Sex", false));
  DataRecord record;
  record.SetItem("Foo", "not a sex");
  EXPECT_TRUE(validator.Validate(record));
  EXPECT_TRUE(record.errors().empty());
  EXPECT_EQ(record.FindList("Foo"), nullptr);
}

// The catalogue is matched by exact name: SEX is an item, Sex is not. The flag item is checked as
// well as the field, and an internal item such as HRG_ERROR is refused.
TEST(EpisodeValidator, RuleTablesNameCataloguedItemsOnly) {
  const ValidationListTable lists = SmallLists();
  struct Case {
    const char* name;
    ValidationRule rule;
    const char* problem;  // "" when the rule is registered
  };
  const Case cases[] = {
      {"a catalogued single item", {.field = "SEX", .list = "Sex"}, ""},
      {"a catalogued list item", {.field = "Diagnosis", .list = "Diag"}, ""},
      {"a misspelt field",
       {.field = "Sex", .list = "Sex"},
       "the input check of Sex names an item that is not in the item catalogue"},
      {"an internal item",
       {.field = "HRG_ERROR", .list = "Sex"},
       "the input check of HRG_ERROR names an item that is not in the item catalogue"},
      {"a misspelt flag item",
       {.field = "SEX", .list = "Sex", .flagItem = "Flags"},
       "the input check of SEX names an item that is not in the item catalogue"},
      {"a missing list",
       {.field = "SEX", .list = "Nope"},
       "no validation list Nope for the field SEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EpisodeValidator validator(lists);
    PrepareStatus status;
    const bool added = validator.AddRules(std::span<const ValidationRule>(&c.rule, 1), status);
    EXPECT_EQ(added, std::string_view(c.problem).empty());
    EXPECT_EQ(status.Text(), c.problem);
  }
}

// Rules run in the order they were added. Age 130 is reported and replaced by 0, SEX is then
// created and reported, and the third rule finds 0 in Zero. If it saw 130, there would be a third
// error.
TEST(EpisodeValidator, EveryRuleRunsOnWhatTheEarlierRulesLeft) {
  const ValidationListTable lists = SmallLists();
  EpisodeValidator validator(lists);
  ASSERT_TRUE(validator.AddRule("Age", "Age", false, "0"));
  ASSERT_TRUE(validator.AddRule("SEX", "Sex", false));
  ASSERT_TRUE(validator.AddRule("Age", "Zero", false));  // passes only on the mended value
  DataRecord record;
  record.SetItem("Age", "130");

  EXPECT_FALSE(validator.Validate(record));
  EXPECT_EQ(Describe(record.errors()), "Age/130//3/0; SEX///2/0");
  EXPECT_EQ(*record.FindItem("Age"), "0");
}

// Both items fail in the first record and share one flag, yet each failure keeps its own error. In
// the second record N shows that an existing flag is not overwritten, so a mark set earlier
// survives.
TEST(EpisodeValidator, FlagItemIsInsertedOnce) {
  const ValidationListTable lists = SmallLists();
  EpisodeValidator validator(lists);
  ASSERT_TRUE(validator.AddRule("SEX", "Sex", false, "", "", "Flag"));
  ASSERT_TRUE(validator.AddRule("Age", "Age", false, "", "", "Flag"));
  DataRecord fresh;
  fresh.SetItem("SEX", "7");
  fresh.SetItem("Age", "130");
  EXPECT_FALSE(validator.Validate(fresh));
  EXPECT_EQ(*fresh.FindItem("Flag"), "F");
  EXPECT_EQ(fresh.errors().size(), 2u);

  DataRecord flagged;  // an existing flag keeps its text
  flagged.SetItem("SEX", "7");
  flagged.SetItem("Age", "18");
  flagged.SetItem("Flag", "N");
  EXPECT_FALSE(validator.Validate(flagged));
  EXPECT_EQ(*flagged.FindItem("Flag"), "N");
}

TEST(EpisodeValidator, ErrorsCarryTheValidatorsSection) {
  const ValidationListTable lists = SmallLists();
  // Without a section argument the validator reports for the episode, section 0 in the expected
  // text; the spell validator gives 1 for the same faults.
  EpisodeValidator episode(lists);
  EpisodeValidator spell(lists, Section::kSpell);
  EpisodeValidator* const validators[] = {&episode, &spell};
  for (EpisodeValidator* validator : validators) {
    ASSERT_TRUE(validator->AddRule("SEX", "Sex", false));
    ASSERT_TRUE(validator->AddRule("Diagnosis", "Diag", false));
  }
  DataRecord a;
  a.SetItem("SEX", "5");
  a.List("Diagnosis").push_back("X");
  // Copied before any validation, because Validate adds its errors to the record; a later copy
  // would carry the episode's errors into the spell's result.
  DataRecord b = a;
  EXPECT_FALSE(episode.Validate(a));
  EXPECT_FALSE(spell.Validate(b));
  EXPECT_EQ(Describe(a.errors()), "SEX/5//3/0; Diagnosis/X/0/3/0");
  EXPECT_EQ(Describe(b.errors()), "SEX/5//3/1; Diagnosis/X/0/3/1");
}

}  // namespace
}  // namespace grouper
