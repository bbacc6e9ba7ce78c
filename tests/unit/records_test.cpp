// Behaviours of the record model and the static vocabulary tables.
#include <gtest/gtest.h>

#include <string>

#include "records/DataRecord.h"
#include "records/GroupingError.h"
#include "records/GroupingRequest.h"
#include "records/ItemNames.h"
#include "records/ItemTypeTable.h"
#include "records/MessageTable.h"
#include "records/NumberText.h"
#include "records/SectionTable.h"

namespace grouper {
namespace {

// Looking up an absent name gives null and leaves both counts at zero, so a reader can test for
// presence without changing what is later written.
TEST(DataRecord, FindItemNeverCreates) {
  DataRecord record;
  EXPECT_EQ(record.FindItem("HRG"), nullptr);
  EXPECT_EQ(record.FindList("Diagnosis"), nullptr);
  EXPECT_EQ(record.ItemCount(), 0u);
  EXPECT_EQ(record.ListCount(), 0u);
}

// Item and List insert an empty entry when the name is absent. Reading through them therefore
// changes the record: afterwards FindItem and FindList return non-null for the same names.
TEST(DataRecord, ItemAndListCreateEmptyWhenAbsent) {
  DataRecord record;
  EXPECT_EQ(record.Item("HRG"), "");
  EXPECT_TRUE(record.List("Diagnosis").empty());
  ASSERT_NE(record.FindItem("HRG"), nullptr);
  ASSERT_NE(record.FindList("Diagnosis"), nullptr);
}

// Presence decides, not content: InsertItem does nothing once the name exists, even with empty
// text, while SetItem replaces the text each time.
TEST(DataRecord, SetOverwritesInsertKeeps) {
  DataRecord record;
  record.InsertItem("DiagHRG", "");
  record.InsertItem("DiagHRG", "EB10A");  // a present item with text "" stays ""
  EXPECT_EQ(*record.FindItem("DiagHRG"), "");
  record.SetItem("ProcHRG", "HT12A");
  record.SetItem("ProcHRG", "HT12B");
  EXPECT_EQ(*record.FindItem("ProcHRG"), "HT12B");
}

// A name may hold a single text and a list at once. Neither write disturbs the other, so the
// caller has to ask for the right kind.
TEST(DataRecord, SingleAndListItemsOfOneNameAreSeparate) {
  DataRecord record;
  record.SetItem("Procedure", "W371");
  record.List("Procedure").push_back("W381");
  EXPECT_EQ(*record.FindItem("Procedure"), "W371");
  EXPECT_EQ(*record.FindList("Procedure"), ItemList{"W381"});
}

// Names sort by byte value, so upper case comes before lower case: A is 0x41, B 0x42, a 0x61 and b
// 0x62. The order in which they were set plays no part.
TEST(DataRecord, ItemsAreKeptInByteOrderOfNames) {
  DataRecord record;
  for (const char* name : {"b", "B", "a", "A"}) record.SetItem(name, "x");
  std::string order;
  for (std::string_view name : record.ItemNames()) order += name;
  EXPECT_EQ(order, "ABab");
}

// A copy owns its items, lists, errors and grouped flag. Each of the four is changed in the copy,
// then the source is checked for its old state.
TEST(DataRecord, CopyIsIndependentOfItsSource) {
  DataRecord source;
  source.set_grouped(true);
  source.SetItem("HRG", "EB10A");
  source.List("Diagnosis").push_back("I210");
  source.AddError(GroupingError("Age", "", MessageCode::kBlank, Section::kEpisode));

  DataRecord copy = source;
  copy.SetItem("HRG", "UZ01Z");
  copy.List("Diagnosis").push_back("E119");
  copy.AddError(GroupingError("PLUGIN", "another"));
  copy.set_grouped(false);

  EXPECT_TRUE(source.grouped());
  EXPECT_EQ(*source.FindItem("HRG"), "EB10A");
  EXPECT_EQ(source.FindList("Diagnosis")->size(), 1u);
  EXPECT_EQ(source.errors().size(), 1u);
  EXPECT_EQ(copy.errors().size(), 2u);
}

// Callers may hold a reference from Item or List while they add more. Storage that moved its
// strings or lists on growth would break this.
TEST(DataRecord, ReferencesStayValidWhileItemsAreAdded) {
  DataRecord record;
  std::string& first = record.Item(items::kHrg);
  ItemList& firstList = record.List(items::kDiagnosis);
  first = "EB10A";
  firstList.push_back("I210");
  // Every catalogued name as single and list item, and names the catalogue lacks, so that
  // the record outgrows the room it starts with several times over.
  for (const ItemSpec& spec : kItemCatalog) {
    // When the loop reaches HRG it assigns into the string that first already refers to, so first
    // later reads HRG-text.
    record.SetItem(spec.name, std::string(spec.name) + "-text");
    // Diagnosis already holds I210, so the loop appends to that list and it ends with two entries.
    record.List(spec.name).push_back(std::string(spec.name));
  }
  // These forty names go beyond the catalogue, so that part of the storage has to grow as well.
  for (int i = 0; i < 40; ++i) record.SetItem("Unknown" + std::to_string(i), "x");
  // Comparing addresses, not texts, shows that the entries stayed where they were.
  EXPECT_EQ(&first, record.FindItem(items::kHrg));
  EXPECT_EQ(&firstList, record.FindList(items::kDiagnosis));
  EXPECT_EQ(first, "HRG-text");
  EXPECT_EQ(firstList, (ItemList{"I210", "Diagnosis"}));
  // HRG and Diagnosis existed before the loop and are not counted twice: one single item for each
  // catalogue entry plus the forty unknown names, and one list for each catalogue entry.
  EXPECT_EQ(record.ItemCount(), kItemCatalogSize + 40);
  EXPECT_EQ(record.ListCount(), kItemCatalogSize);
  for (const ItemSpec& spec : kItemCatalog) {
    ASSERT_NE(record.FindItem(spec.name), nullptr) << spec.name;
    EXPECT_EQ(*record.FindItem(spec.name), std::string(spec.name) + "-text");
  }
}

// A plain text name, an ItemName constant and its bare id must all lead to one entry. The
// addresses are compared, since two separate entries could hold equal text.
TEST(DataRecord, NamesAndIdsReachTheSameItem) {
  DataRecord record;
  record.SetItem("HRG", "EB10A");
  record.List(items::kProcedure).push_back("W371");
  EXPECT_EQ(record.FindItem(items::kHrg), record.FindItem("HRG"));
  EXPECT_EQ(record.FindItem(items::kHrg.id), record.FindItem("HRG"));
  EXPECT_EQ(record.FindList("Procedure"), record.FindList(items::kProcedure));
  // The item was set by text and is inserted here by constant. The insert must recognise it as
  // present and leave EB10A alone.
  record.InsertItem(items::kHrg, "UZ01Z");
  EXPECT_EQ(*record.FindItem("HRG"), "EB10A");
}

TEST(DataRecord, NamesTheCatalogueLacksAreKeptByName) {
  DataRecord record;
  std::string& text = record.Item("LocalCode");
  record.List("LocalList").push_back("A");
  text = "x";
  // Adding a catalogued item must not move the text of an uncatalogued one, which the address
  // check on the next line confirms.
  record.SetItem(items::kHrg, "EB10A");
  EXPECT_EQ(&text, record.FindItem("LocalCode"));
  EXPECT_EQ(record.FindItem("localcode"), nullptr);  // names are exact, as every name
  EXPECT_EQ(record.FindItem("LocalList"), nullptr);  // single and list items stay apart
  EXPECT_EQ(*record.FindList("LocalList"), ItemList{"A"});
  record.InsertItem("LocalCode", "y");
  EXPECT_EQ(*record.FindItem("LocalCode"), "x");
  // Catalogued and uncatalogued names come back as one sequence in byte order, so HRG precedes
  // LocalCode although it was added later.
  EXPECT_EQ(record.ItemNames(), (std::vector<std::string_view>{"HRG", "LocalCode"}));
  EXPECT_EQ(record.ListNames(), (std::vector<std::string_view>{"LocalList"}));
}

// The vector grows without a reserve, so earlier records are relocated several times. Each record
// stores its own number as text, so a lost or mixed-up item shows at once.
TEST(DataRecord, MovedRecordKeepsItsItems) {
  std::vector<DataRecord> records;
  for (int i = 0; i < 20; ++i) {
    records.emplace_back();
    for (const ItemSpec& spec : kItemCatalog) records.back().SetItem(spec.name, std::to_string(i));
    records.back().SetItem("Unknown", std::to_string(i));
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(*records[i].FindItem(items::kDomCC), std::to_string(i));
    EXPECT_EQ(*records[i].FindItem("Unknown"), std::to_string(i));
  }
  // Assignment also has to copy: changing HRG in the assigned record leaves record 3 with the text
  // 3. The item counts stay equal because HRG was already there.
  DataRecord assigned;
  assigned = records[3];
  assigned.SetItem(items::kHrg, "changed");
  EXPECT_EQ(*records[3].FindItem(items::kHrg), "3");
  EXPECT_EQ(assigned.ItemCount(), records[3].ItemCount());
}

// One constructed error and the fields it should end up with; the name only labels a failure.
struct ErrorCase {
  const char* name;
  GroupingError error;
  const char* value;
  const char* index;
  MessageCode code;
  Section section;
};

// A numeric index is stored as decimal text and a missing one as empty text, so position 0 stays
// distinct from no position. The free-text form puts its message in value and takes kFreeText and
// the episode section as defaults.
TEST(GroupingError, ConstructorsFillIndexCodeAndSection) {
  const ErrorCase cases[] = {
      {"index zero is \"0\"",
       GroupingError("Diagnosis", "R69X", 0, MessageCode::kInvalid, Section::kEpisode), "R69X", "0",
       MessageCode::kInvalid, Section::kEpisode},
      {"index twelve", GroupingError("Procedure", "X", 12, MessageCode::kInvalid, Section::kSpell),
       "X", "12", MessageCode::kInvalid, Section::kSpell},
      {"negative index",
       GroupingError("Procedure", "X", -3, MessageCode::kInvalid, Section::kEpisode), "X", "-3",
       MessageCode::kInvalid, Section::kEpisode},
      {"no index", GroupingError("Age", "", MessageCode::kBlank, Section::kSpell), "", "",
       MessageCode::kBlank, Section::kSpell},
      {"free text", GroupingError("PLUGIN", "Age must be present"), "Age must be present", "",
       MessageCode::kFreeText, Section::kEpisode},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.value, c.value);
    EXPECT_EQ(c.error.index, c.index);
    EXPECT_EQ(c.error.code, c.code);
    EXPECT_EQ(c.error.section, c.section);
  }
}

// The result pointer is never null at the start: it refers to the spell inside the same request
// until a caller redirects it.
TEST(GroupingRequest, StartsWithTheSpellAsResultRecord) {
  GroupingRequest request;
  EXPECT_EQ(request.result, &request.spell);
  EXPECT_TRUE(request.episodes.empty());
  EXPECT_TRUE(request.procedureSources.empty());
}

// An id is the position of its name in kItemCatalog, so the lookup and the catalogue have to stay
// in the same order.
TEST(ItemCatalog, FindsEveryNameAtItsOwnIdAndNothingElse) {
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    const std::string name(kItemCatalog[id].name);
    EXPECT_EQ(FindItemId(name), std::optional<ItemId>(static_cast<ItemId>(id))) << name;
    EXPECT_EQ(FindItemId(name + "x"), std::nullopt) << name;
  }
  // Matching is exact: different case, surrounding blanks, a plural and the empty name are all
  // refused.
  for (const char* name : {"", "hrg", "Hrg", "HRG ", " HRG", "Procedures"}) {
    EXPECT_EQ(FindItemId(name), std::nullopt) << name;
  }
  EXPECT_EQ(FindItemId(std::string(1000, 'A')), std::nullopt);
  // The view is four bytes long, including the NUL. A comparison that stopped at the NUL would
  // wrongly accept it as HRG.
  EXPECT_EQ(FindItemId(std::string_view("HRG\0", 4)), std::nullopt);
}

// A name that differs from a catalogued one in a single byte, wherever it stands, is never
// taken for it; it is found only when it is itself another catalogued name ("BCSD", "ACSD").
TEST(ItemCatalog, NamesOneByteAwayAreNotTakenForEachOther) {
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    const std::string name(kItemCatalog[id].name);
    for (std::size_t at = 0; at < name.size(); ++at) {
      // The last replacement flips the lowest bit, which gives a neighbouring character: H (0x48)
      // becomes I (0x49), so HRG is looked up as IRG.
      for (const char other : {'\0', '_', 'a', static_cast<char>(name[at] ^ 1)}) {
        // The replacement can equal the byte already there, and the unchanged name would rightly
        // be found.
        if (other == name[at]) continue;
        std::string changed = name;
        changed[at] = other;
        const std::optional<ItemId> found = FindItemId(changed);
        // A hit is accepted only if the catalogue entry at that id spells the changed text
        // exactly.
        if (found) {
          EXPECT_EQ(kItemCatalog[*found].name, changed) << name << " at " << at;
        }
      }
    }
  }
}

// The table is smaller in scope than the set of possible names: a name it lacks, or one in the
// wrong case, gives kNone. Adding or removing an entry means changing the count here.
TEST(ItemTypeTable, HoldsEightySevenNamesOfTwoKinds) {
  EXPECT_EQ(ItemTypeTableSize(), 87);
  const std::pair<const char*, ItemKind> cases[] = {
      {"Procedure", ItemKind::kList},   {"ProcedureOld", ItemKind::kList},
      {"BP", ItemKind::kList},          {"DiagnosisCC", ItemKind::kList},
      {"EpiDurArray", ItemKind::kList}, {"Id", ItemKind::kSingle},
      {"HRG", ItemKind::kSingle},       {"SpellEpiDurValue", ItemKind::kSingle},
      {"HRG_ERROR", ItemKind::kNone},   {"TraumaHRG", ItemKind::kNone},
      {"hrg", ItemKind::kNone},         {"", ItemKind::kNone},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(KindOfItem(name), kind) << name;
}

TEST(MessageTable, TextsAreTheSystemsOwn) {
  EXPECT_EQ(MessageText(MessageCode::kNone), "");
  EXPECT_EQ(MessageText(MessageCode::kFreeText), "Backwards compatibility");
  EXPECT_EQ(MessageText(MessageCode::kInvalid), "is invalid");
  EXPECT_EQ(MessageText(MessageCode::kSpellExceeds87Episodes), "Spell exceeds 87 episodes");
  EXPECT_EQ(MessageText(MessageCode::kUZ14RenalError), "UZ14 - Renal (NRD) Error");
  EXPECT_EQ(MessageText(MessageCode::kUZ15BurnsPrimaryDiagnosis),
            "UZ15 - Burns primary diagnosis code of unspecified body region or with no subsequent "
            "total body surface area(TBSA) code");
  // Numbers without a message, negative ones included, give empty text, so the lookup needs a
  // bound at both ends.
  EXPECT_EQ(MessageText(static_cast<MessageCode>(20)), "");
  EXPECT_EQ(MessageText(static_cast<MessageCode>(-1)), "");
}

// Sections are looked up by number, so 0 and 1 must keep their meaning. A number past them gives
// an empty name.
TEST(SectionTable, NamesEpisodeAndSpell) {
  EXPECT_EQ(SectionName(0), "episode");
  EXPECT_EQ(SectionName(1), "spell");
  EXPECT_EQ(SectionName(2), "");
}

// Leading blanks and one sign are skipped, then digits are read up to the first other character:
// 12abc gives 12. With no digit directly after the sign, as in "- 3", the result is 0. Values too
// large are clamped, and the negative limit is -INT64_MAX, one above INT64_MIN.
TEST(NumberText, ReadsLeniently) {
  const std::pair<const char*, int64_t> cases[] = {
      {"42", 42},
      {"  7", 7},
      {"-12", -12},
      {"+5", 5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 3", 0},
      {"0009", 9},
      {"99999999999999999999", INT64_MAX},
      {"-99999999999999999999", -INT64_MAX},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadLenientInteger(text), value) << text;
}

// Results outside the range stop at the nearer limit instead of wrapping. The cases sit on both
// sides of the edge: 0 minus INT64_MIN would be one too large and is clamped, while -1 minus
// INT64_MIN is exactly INT64_MAX.
TEST(NumberText, AddsAndSubtractsWithinTheInt64Range) {
  struct Case {
    int64_t a;
    int64_t b;
    int64_t sum;
    int64_t difference;
  };
  const Case cases[] = {
      {7, 3, 10, 4},
      {-7, 3, -4, -10},
      {INT64_MAX, 1, INT64_MAX, INT64_MAX - 1},
      {INT64_MAX, -1, INT64_MAX - 1, INT64_MAX},
      {INT64_MIN, -1, INT64_MIN, INT64_MIN + 1},
      {INT64_MIN, 1, INT64_MIN + 1, INT64_MIN},
      {INT64_MAX, INT64_MAX, INT64_MAX, 0},
      {INT64_MIN, INT64_MIN, INT64_MIN, 0},
      {0, INT64_MIN, INT64_MIN, INT64_MAX},
      {-1, INT64_MIN, INT64_MIN, INT64_MAX},
      {-2, INT64_MAX, INT64_MAX - 2, INT64_MIN},
  };
  for (const Case& c : cases) {
    // The trace names both operands, since the two checks below are otherwise alike for every row.
    SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference);
  }
}

}  // namespace
}  // namespace grouper
