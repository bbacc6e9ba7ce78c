// How request texts become records: the value rules, the "Episodes" prefix rule, later
// members replacing or appending, and the answers to requests that are not well formed.
#include <gtest/gtest.h>

#include <string>

#include "protocol/RequestParser.h"

namespace grouper {
namespace {

struct Parsed {
  ParseOutcome outcome;
  RequestHeader header;
  GroupingRequest request;
};

// Parses into a heap object, since a request is neither copied nor moved.
std::unique_ptr<Parsed> Parse(const std::string& text) {
  auto parsed = std::make_unique<Parsed>();
  parsed->outcome = ParseRequest(text.c_str(), parsed->request, parsed->header);
  return parsed;
}

TEST(RequestParser, TextsThatAreNotRequestsGetNoBody) {
  const char* cases[] = {
      "{", "", "[]", "\"APC\"", "42", "{\"Spell\":{}}", "{} {}", "{\"Group\":\"NRD\"} x"};
  for (const char* text : cases)
    EXPECT_EQ(Parse(text)->outcome, ParseOutcome::kNotARequest) << text;
  GroupingRequest request;
  RequestHeader header;
  EXPECT_EQ(ParseRequest(nullptr, request, header), ParseOutcome::kNotARequest);
}

TEST(RequestParser, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  const std::string deep = "{\"Group\":\"NRD\",\"Spell\":{},\"x\":" + std::string(200000, '[') +
                           std::string(200000, ']') + "}";
  const auto parsed = Parse(deep);
  EXPECT_EQ(parsed->outcome, ParseOutcome::kParsed);
  EXPECT_TRUE(parsed->header.faults.empty());
}

// Nesting of a few hundred levels after some of the request has been read: the request comes
// through once, nothing of it doubled, whether the deep part stands before or after the rest
// and whether the text is well formed or not.
TEST(RequestParser, DeepNestingAfterTheItemsKeepsThemOnce) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::string spell =
      R"("Spell":{"Id":"S","Diagnosis":["A01"],"Episodes":[{"Id":"E1","Procedure":["W37"]},5]})";
  const std::string texts[] = {
      R"({"Group":"NRD",)" + spell + R"(,"x":)" + deep + "}",
      R"({"Group":"NRD","x":)" + deep + "," + spell + "}",
      R"({"Group":"NRD","Spell":{"Id":"S","Diagnosis":["A01"],"Deep":)" + deep +
          R"(,"Episodes":[{"Id":"E1","Procedure":["W37"]},5]}})",
  };
  for (const std::string& text : texts) {
    const auto parsed = Parse(text);
    ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed) << text.substr(0, 60);
    EXPECT_EQ(*parsed->request.spell.FindItem("Id"), "S");
    EXPECT_EQ(*parsed->request.spell.FindList("Diagnosis"), ItemList{"A01"});
    ASSERT_EQ(parsed->request.episodes.size(), 2u);
    EXPECT_EQ(*parsed->request.episodes[0].FindList("Procedure"), ItemList{"W37"});
    EXPECT_EQ(parsed->header.faults,
              (std::vector<std::string>{"Spell member \"Episodes\" element 1 is not an object"}));
  }
  EXPECT_EQ(Parse(texts[0].substr(0, texts[0].size() - 2))->outcome, ParseOutcome::kNotARequest);
}

// An ordinary request parses in memory of the parser's own frame; a large one must spill
// into the heap and still come through whole, its last value included.
TEST(RequestParser, LargeRequestsComeThroughWhole) {
  for (const int episodes : {1, 40, 3000}) {
    std::string text = R"({"Group":"APC","Spell":{"Id":"S","Episodes":[)";
    for (int i = 0; i < episodes; ++i) {
      const std::string number = std::to_string(i);
      text.append(i > 0 ? R"(,{"Id":"E)" : R"({"Id":"E)").append(number);
      text.append(R"(","Diagnosis":[")").append(60, 'D').append(R"(","A00)").append(number);
      text.append(R"("]})");
    }
    text.append("]}}");
    const std::string last = std::to_string(episodes - 1);
    const auto parsed = Parse(text);
    ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed) << episodes;
    ASSERT_EQ(parsed->request.episodes.size(), static_cast<std::size_t>(episodes));
    const DataRecord& record = parsed->request.episodes.back();
    ASSERT_NE(record.FindItem("Id"), nullptr);
    EXPECT_EQ(record.FindItem("Id")->substr(1), last);
    ASSERT_NE(record.FindList("Diagnosis"), nullptr);
    EXPECT_EQ(record.FindList("Diagnosis")->back().substr(3), last);
  }
}

TEST(RequestParser, ValueRulesForSpellAndEpisodes) {
  const auto parsed = Parse(R"({"Group":"APC","Spell":{
      "Id":"S1","Id":"S2","Age":42,"Flag":true,"Nothing":null,"Obj":{"a":"b"},
      "Diagnosis":["I210",7,"E119",null],"Diagnosis":["J189"],"Empty":"",
      "Episodes":[{"Id":"E1","Episodes":["x"],"Procedure":"W371"},{"Id":"E2"}],
      "Episode":[{"Id":"E9"}],
      "Episodes2":[{"Id":"E3"}]}})");
  ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed);
  EXPECT_TRUE(parsed->header.faults.empty());
  EXPECT_EQ(parsed->header.group, "APC");
  const DataRecord& spell = parsed->request.spell;
  EXPECT_EQ(*spell.FindItem("Id"), "S2");  // a later string replaces
  EXPECT_EQ(spell.FindItem("Age"), nullptr);
  EXPECT_EQ(spell.FindItem("Flag"), nullptr);
  EXPECT_EQ(spell.FindItem("Nothing"), nullptr);
  EXPECT_EQ(spell.FindItem("Obj"), nullptr);
  EXPECT_EQ(*spell.FindList("Diagnosis"), (ItemList{"I210", "E119", "J189"}));  // arrays append
  EXPECT_EQ(*spell.FindItem("Empty"), "");
  // "Episode" (seven letters) is an ordinary member: an array of objects gives no strings.
  ASSERT_NE(spell.FindList("Episode"), nullptr);
  EXPECT_TRUE(spell.FindList("Episode")->empty());

  ASSERT_EQ(parsed->request.episodes.size(), 3u);
  const DataRecord& first = parsed->request.episodes[0];
  EXPECT_EQ(*first.FindItem("Id"), "E1");
  EXPECT_EQ(*first.FindList("Episodes"), ItemList{"x"});  // ordinary inside an episode
  EXPECT_EQ(*first.FindItem("Procedure"), "W371");        // a string stays a single item
  EXPECT_EQ(first.FindList("Procedure"), nullptr);
  EXPECT_EQ(*parsed->request.episodes[2].FindItem("Id"), "E3");
}

// Episodes mostly repeat the member order of the one before; each must still get exactly
// its own members when the order changes, a member is unknown or repeated, or an episode
// has more members than any mode's.
TEST(RequestParser, EpisodesKeepTheirOwnMembersWhateverTheirOrder) {
  std::string many = R"({"Id":"E7")";
  for (int i = 0; i < 70; ++i) many += ",\"x" + std::to_string(i) + "\":\"v\"";
  many += R"(,"SEX":"2","Age":"70"})";
  const auto parsed = Parse(R"({"Group":"APC","Spell":{"Episodes":[
      {"Id":"E1","Age":"30","SEX":"1","Diagnosis":["A01"]},
      {"Id":"E2","Age":"31","SEX":"2","Diagnosis":["A02"]},
      {"Age":"32","Id":"E3","Diagnosis":["A03"],"SEX":"1"},
      {"Id":"E4","Mystery":"m","SEX":"2","Age":"34"},
      {"Id":"E5","Age":"35","Age":"36","Diagnosis":"A05"},
      {"Diagnosis":["A06"],"Age":"37","SEX":"1","Id":"E6"},)" +
                            many + "]}}");
  ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed);
  EXPECT_TRUE(parsed->header.faults.empty());
  struct Expected {
    const char* id;
    const char* age;  // null: absent
    const char* sex;
    const char* diagnosisItem;  // the single item "Diagnosis"
    ItemList diagnoses;         // the list item "Diagnosis"; empty: absent
  };
  const Expected cases[] = {
      {"E1", "30", "1", nullptr, {"A01"}}, {"E2", "31", "2", nullptr, {"A02"}},
      {"E3", "32", "1", nullptr, {"A03"}}, {"E4", "34", "2", nullptr, {}},
      {"E5", "36", nullptr, "A05", {}},    {"E6", "37", "1", nullptr, {"A06"}},
      {"E7", "70", "2", nullptr, {}},
  };
  const auto& episodes = parsed->request.episodes;
  ASSERT_EQ(episodes.size(), std::size(cases));
  const auto text = [](const std::string* item) { return item == nullptr ? "-" : item->c_str(); };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Expected& want = cases[i];
    const DataRecord& episode = episodes[i];
    SCOPED_TRACE(want.id);
    EXPECT_STREQ(text(episode.FindItem("Id")), want.id);
    EXPECT_STREQ(text(episode.FindItem("Age")), want.age ? want.age : "-");
    EXPECT_STREQ(text(episode.FindItem("SEX")), want.sex ? want.sex : "-");
    EXPECT_STREQ(text(episode.FindItem("Diagnosis")),
                 want.diagnosisItem ? want.diagnosisItem : "-");
    const ItemList* diagnoses = episode.FindList("Diagnosis");
    EXPECT_EQ(diagnoses != nullptr ? *diagnoses : ItemList{}, want.diagnoses);
  }
  EXPECT_STREQ(text(episodes[3].FindItem("Mystery")), "m");  // kept by name
  EXPECT_EQ(episodes[4].ItemCount(), 3u);                    // Id, Age once, Diagnosis
  EXPECT_EQ(episodes[6].ItemCount(), 73u);
  EXPECT_STREQ(text(episodes[6].FindItem("x69")), "v");
}

TEST(RequestParser, TextsStopAtTheirFirstNul) {
  const auto parsed =
      Parse(R"({"Group":"NR\u0000D","Spell":{"Id":"ab\u0000cd","Na\u0000me":"v"}})");
  EXPECT_EQ(parsed->header.group, "NR");
  EXPECT_EQ(*parsed->request.spell.FindItem("Id"), "ab");
  EXPECT_EQ(*parsed->request.spell.FindItem("Na"), "v");
}

TEST(RequestParser, ExtraItemsKeepOnlyStrings) {
  const auto parsed = Parse(
      R"({"Group":"NRD","Spell":{},"ExtraSpellItems":["HRG",1,"Foo"],"ExtraEpisodeItems":"HRG"})");
  EXPECT_EQ(parsed->header.extraSpellItems, (FieldNames{"HRG", "Foo"}));
  EXPECT_TRUE(parsed->header.extraEpisodeItems.empty());
}

TEST(RequestParser, MaxErrorsIsReadFromStringsAndIntegers) {
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {R"("MaxErrors":"12")", 12},
      {R"("MaxErrors":" 7x")", 7},
      {R"("MaxErrors":5)", 5},
      {R"("MaxErrors":-2)", -2},
      {R"("MaxErrors":2.5)", std::nullopt},
      {R"("MaxErrors":true)", std::nullopt},
      {R"("MaxErrors":[1])", std::nullopt},
      {R"("Other":1)", std::nullopt},
  };
  for (const auto& [member, expected] : cases) {
    const auto parsed = Parse(std::string(R"({"Group":"NRD","Spell":{},)") + member + "}");
    EXPECT_EQ(parsed->outcome, ParseOutcome::kParsed) << member;
    EXPECT_EQ(parsed->header.maxErrors, expected) << member;
    EXPECT_TRUE(parsed->header.faults.empty()) << member;
  }
}

// Only the first "Group", "Spell", "MaxErrors" and extra item list of the root count,
// wherever they stand and whatever the later ones hold.
TEST(RequestParser, RootMembersCountAtTheirFirstAppearance) {
  const auto parsed =
      Parse(R"({"Spell":{"Id":"first"},"MaxErrors":{"a":1},"Group":"NRD","Group":"APC",)"
            R"("ExtraSpellItems":"HRG","ExtraSpellItems":["HRG"],)"
            R"("Spell":{"Id":"second"},"MaxErrors":4})");
  ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed);
  EXPECT_EQ(parsed->header.group, "NRD");
  EXPECT_EQ(*parsed->request.spell.FindItem("Id"), "first");
  EXPECT_EQ(parsed->header.maxErrors, std::nullopt);
  EXPECT_TRUE(parsed->header.extraSpellItems.empty());
  EXPECT_TRUE(parsed->header.faults.empty());

  const auto badFirst = Parse(R"({"Spell":{},"Group":7,"Group":"NRD","Spell":5})");
  ASSERT_EQ(badFirst->outcome, ParseOutcome::kParsed);
  EXPECT_EQ(badFirst->header.group, "");
  EXPECT_EQ(badFirst->header.faults,
            (std::vector<std::string>{"Group must be a string naming the grouping method"}));
}

// Containers inside the places that hold the request's items give nothing, at any depth,
// and never shift the episodes or the lists around them.
TEST(RequestParser, NestedContainersGiveNothing) {
  const auto parsed =
      Parse(R"({"Group":"NRD","Spell":{"Episodes":[)"
            R"({"Id":"E1","L":["a",["b"],{"c":"d"},"e"],"O":{"Episodes":[{"Id":"X"}]}},)"
            R"({"Id":"E2","Episodes":[{"Id":"Y"}]}]},)"
            R"("ExtraEpisodeItems":[["HRG"],"A",{"B":"C"},1]})");
  ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed);
  ASSERT_EQ(parsed->request.episodes.size(), 2u);
  const DataRecord& first = parsed->request.episodes[0];
  EXPECT_EQ(*first.FindList("L"), (ItemList{"a", "e"}));
  EXPECT_EQ(first.FindItem("O"), nullptr);
  EXPECT_EQ(*parsed->request.episodes[1].FindItem("Id"), "E2");
  EXPECT_TRUE(parsed->request.episodes[1].FindList("Episodes")->empty());
  EXPECT_EQ(parsed->header.extraEpisodeItems, FieldNames{"A"});
  EXPECT_TRUE(parsed->header.faults.empty());
}

TEST(RequestParser, ShapeFaultsAreNamed) {
  struct Case {
    const char* text;
    const char* fault;
    std::size_t episodes;
  };
  const Case cases[] = {
      {R"({"Group":7,"Spell":{}})", "Group must be a string naming the grouping method", 0},
      {R"({"Group":"NRD"})", "Spell is missing", 0},
      {R"({"Group":"NRD","Spell":[]})", "Spell must be an object", 0},
      {R"({"Group":"NRD","Spell":{"Episodes":{"Id":"E1"}}})",
       "Spell member \"Episodes\" is not an array", 0},
      // A bad element keeps its place, so the response's episodes stay aligned with the array.
      {R"({"Group":"NRD","Spell":{"Episodes":[{"Id":"E1"},"E2",{"Id":"E3"}]}})",
       "Spell member \"Episodes\" element 1 is not an object", 3},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.text);
    ASSERT_EQ(parsed->outcome, ParseOutcome::kParsed) << c.text;
    ASSERT_EQ(parsed->header.faults.size(), 1u) << c.text;
    EXPECT_EQ(parsed->header.faults[0], c.fault);
    EXPECT_EQ(parsed->request.episodes.size(), c.episodes) << c.text;
  }
}

}  // namespace
}  // namespace grouper
