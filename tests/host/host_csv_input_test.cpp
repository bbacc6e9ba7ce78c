// How CSV rows become grouping requests: spells from consecutive rows, list fields from
// numbered or ;-separated columns, and faults for rows and headers that are not usable.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "csv/CsvInput.h"
#include "plugin/Schema.h"

namespace grouper::host {
namespace {

// A schema with one mode whose "Diagnosis" and "Procedure" are lists.
Schema ListSchema() {
  // The adjacent raw strings join into one JSON document. It declares only Id, Age, Diagnosis and
  // Procedure as input fields, and tests below rely on that: "Note" and "Ward" are columns the
  // mode does not read, and "Age" is the example that a refused header is answered with.
  const char* document =
      R"({"SpellEpisode":{"Modes":[{"Name":"APC","HideSpellOutput":false,)"
      R"("InputEpisodeFields":[{"Name":"Id","Type":"string"},{"Name":"Age","Type":"string"},)"
      R"({"Name":"Diagnosis","Type":"stringarray"},{"Name":"Procedure","Type":"stringarray"}],)"
      R"("OutputSpellFields":[],"OutputEpisodeFields":[]}]}})";
  std::string error;
  return *Schema::Parse(document, error);
}

// Each record of `csv` as its request text, or as "fault on line N: ..." .
std::vector<std::string> Requests(const std::string& csv, const CsvSettings& settings = {}) {
  std::istringstream in(csv);
  std::string error;
  // The schema stays in a local for the whole function, so whatever the input may hold of it or of
  // its mode lives until the last record is built.
  const Schema schema = ListSchema();
  std::unique_ptr<CsvInput> input =
      CsvInput::Open(in, schema, *schema.FindMode("APC"), settings, error);
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns a vector. The null check two lines down therefore stops the function itself, and
  // the empty list it returns fails the caller's comparison as well.
  EXPECT_NE(input, nullptr) << error;
  std::vector<std::string> requests;
  if (input == nullptr) return requests;
  InputRecord record;
  // Nothing clears this store between records; RequestsInBatches below covers the clearing.
  std::string store;
  while (input->Next(record, store)) {
    GroupingCall call;
    // A fault can come from two places: Next leaves one in the record for a row it could not use,
    // and Build writes one into this copy. A record that already has a fault is not built.
    std::string fault = record.fault;
    if (fault.empty()) input->Build(record, call, fault);
    // The text decides the outcome, not the result of Build. The request is copied into a string
    // because the call it comes from ends with this round of the loop.
    requests.push_back(fault.empty()
                           ? std::string(call.request())
                           : "fault on line " + std::to_string(record.line) + ": " + fault);
  }
  return requests;
}

// The same as Requests, read as a run reads: `batch` records into one store before any is
// built, and the store cleared before the next batch.
std::vector<std::string> RequestsInBatches(const std::string& csv, std::size_t batch) {
  std::istringstream in(csv);
  std::string error;
  const Schema schema = ListSchema();
  // A null input gives an empty list, which cannot equal the expected requests of a case that has
  // some.
  std::unique_ptr<CsvInput> input = CsvInput::Open(in, schema, *schema.FindMode("APC"), {}, error);
  std::vector<std::string> requests;
  if (input == nullptr) return requests;
  // The slots are made once and filled again in each batch. Only the first `count` of them belong
  // to the current batch; later ones may still hold records of the batch before.
  std::vector<InputRecord> records(batch);
  std::string store;
  for (;;) {
    // The test of `count` comes before Next, so no record is read beyond the batch. Next returning
    // false leaves `count` below `batch`, and that is the signal that the input has ended.
    std::size_t count = 0;
    while (count < batch && input->Next(records[count], store)) ++count;
    // Building starts only when the whole batch has been read, so the cells of the first record
    // must outlast the reading of the later ones.
    for (std::size_t i = 0; i < count; ++i) {
      GroupingCall call;
      std::string fault = records[i].fault;
      if (fault.empty()) input->Build(records[i], call, fault);
      requests.push_back(fault.empty()
                             ? std::string(call.request())
                             : "fault on line " + std::to_string(records[i].line) + ": " + fault);
    }
    // An input whose records fill the last batch exactly needs one more pass: two records in
    // batches of two give counts of 2 and then 0.
    if (count < batch) return requests;
    // The clearing stands after the building loop because the records just read may still depend
    // on text in the store.
    store.clear();
  }
}

// The cases are filled by position, so the order of these members matters.
struct InputCase {
  const char* name;
  std::string csv;
  std::vector<std::string> requests;
};

// A spell is a run of neighbouring rows with the same SpellId, and a row that cannot be used ends
// the run. So S1, a bad row and S1 again give a request, a fault and a second request for S1.
TEST(CsvInput, TurnsRowsIntoSpellRequests) {
  // Empty cells follow two rules here. An empty plain field is left out, as Age is for E3. In a
  // list, an empty entry before a filled one is kept to hold its place, so "" and D04 give
  // ["","D04"], while empty entries at the end go, so C03 and "" give ["C03"]. Numbered columns
  // are ordered by number, not as text: 1, 2, 10 gives A, B, J.
  const InputCase cases[] = {
      {"consecutive rows of a spell, numbered and ;-separated lists",
       "SpellId,Id,Age,Diagnosis_1,Diagnosis_2,Procedure\n"
       "S1,E1,45,A01,B02,P1; P2\n"
       "S1,E2,46,C03,,\n"
       "S2,E3,,,D04,\n",
       {R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[)"
        R"({"Id":"E1","Age":"45","Diagnosis":["A01","B02"],"Procedure":["P1","P2"]},)"
        R"({"Id":"E2","Age":"46","Diagnosis":["C03"]}]}})",
        R"({"Group":"APC","Spell":{"Id":"S2","Episodes":[{"Id":"E3","Diagnosis":["","D04"]}]}})"}},
      {"numbered columns in any order",
       "Id,Diagnosis_2,Diagnosis_10,Diagnosis_1\nE1,B,J,A\n",
       {R"({"Group":"APC","Spell":{"Id":"E1","Episodes":[{"Id":"E1","Diagnosis":["A","B","J"]}]}})"}},
      {"without a SpellId column every row is a spell named after its Id",
       "Id,Age\nE1,45\nE1,46\n",
       {R"({"Group":"APC","Spell":{"Id":"E1","Episodes":[{"Id":"E1","Age":"45"}]}})",
        R"({"Group":"APC","Spell":{"Id":"E1","Episodes":[{"Id":"E1","Age":"46"}]}})"}},
      {"rows with an empty SpellId are spells of their own",
       "SpellId,Id,Age\n,E1,1\n,E2,2\n",
       {R"({"Group":"APC","Spell":{"Episodes":[{"Id":"E1","Age":"1"}]}})",
        R"({"Group":"APC","Spell":{"Episodes":[{"Id":"E2","Age":"2"}]}})"}},
      {"quoted cells keep commas, quotes and line breaks",
       "Id,Age,Note\nE1,7,\"a, \"\"b\"\"\nc\"\n",
       {R"({"Group":"APC","Spell":{"Id":"E1","Episodes":[{"Id":"E1","Age":"7","Note":"a, \"b\"\nc"}]}})"}},
      {"a row of the wrong width stands alone and ends the spell before it",
       "SpellId,Id,Age\nS1,E1,1\nS1,E2,2,extra\nS1,E3,3\n",
       {R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[{"Id":"E1","Age":"1"}]}})",
        "fault on line 3: the row has 4 fields but the header has 3",
        R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[{"Id":"E3","Age":"3"}]}})"}},
      {"a malformed row ends the spell, and the next row of the spell starts one",
       "SpellId,Id,Age\nS1,E1,1\nS1,E\"2,2\nS1,E3,3\nS2,E4,4\n",
       {R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[{"Id":"E1","Age":"1"}]}})",
        "fault on line 3: a quotation mark stands inside a field that does not start with one",
        R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[{"Id":"E3","Age":"3"}]}})",
        R"({"Group":"APC","Spell":{"Id":"S2","Episodes":[{"Id":"E4","Age":"4"}]}})"}},
      {"a quoted spell identifier with a line break, CRLF, blank lines, no last line break",
       "SpellId,Id,Age\r\n\"S\r\n1\",E1,1\r\n\r\n\"S\r\n1\",E2,2\r\nS2,\"E,3\",3",
       {R"({"Group":"APC","Spell":{"Id":"S\r\n1","Episodes":[{"Id":"E1","Age":"1"},)"
        R"({"Id":"E2","Age":"2"}]}})",
        R"({"Group":"APC","Spell":{"Id":"S2","Episodes":[{"Id":"E,3","Age":"3"}]}})"}},
  };
  // EXPECT lets the remaining cases run after one fails, and the case name tells them apart.
  for (const InputCase& c : cases) {
    EXPECT_EQ(Requests(c.csv), c.requests) << c.name;
    // Records read ahead of their building keep their cells, and the row that ends a
    // spell goes to the next record even when that record is in the next batch.
    for (std::size_t batch : {1, 2, 3}) {
      // The first case has two spells. Batches of one take two full passes and an empty third,
      // batches of two a full pass and an empty one, and a batch of three ends in its first pass
      // with a count of 2.
      EXPECT_EQ(RequestsInBatches(c.csv, batch), c.requests) << c.name << ", batch " << batch;
    }
  }
}

// A refusal is a null input together with one sentence in `error`. Columns are counted from 1, and
// entry numbers are compared as numbers, so Diagnosis_1 and Diagnosis_01 collide.
TEST(CsvInput, RefusesAHeaderItCannotMap) {
  const struct {
    std::string csv;
    std::string error;
  } cases[] = {
      {"", "the CSV input is empty: it needs a header row of field names"},
      {"Id,,Age\n", "column 2 of the header has no name"},
      {"Id,Age,Age\n", "the header names the column \"Age\" twice"},
      {"Id,Diagnosis,Diagnosis_1\n",
       "the list \"Diagnosis\" is given both as one column and as numbered columns; use one form"},
      {"Id,Diagnosis_1,Diagnosis_01\n", "two columns give entry 1 of the list \"Diagnosis\""},
      {"\"Id,Age\n",
       "the CSV header on line 1 cannot be read: the quoted field that starts on "
       "line 1 is never closed"},
  };
  const Schema schema = ListSchema();
  for (const auto& c : cases) {
    std::istringstream in(c.csv);
    // A new string for each case keeps the message of an earlier case from satisfying this one.
    std::string error;
    EXPECT_EQ(CsvInput::Open(in, schema, *schema.FindMode("APC"), {}, error), nullptr) << c.csv;
    EXPECT_EQ(error, c.error) << c.csv;
  }
}

// The delimiter separates fields only. Entries within a list cell are still separated by ";", so
// the quoted cell "A01;B02" is one field and then two entries, even when ";" is the delimiter too.
TEST(CsvInput, ReadsFieldsSeparatedByTheChosenDelimiter) {
  CsvSettings semicolons;
  semicolons.delimiter = ';';
  EXPECT_EQ(Requests("SpellId;Id;Age;Diagnosis\nS1;E1;45;\"A01;B02\"\nS1;E2;46;C03\n", semicolons),
            (std::vector<std::string>{R"({"Group":"APC","Spell":{"Id":"S1","Episodes":[)"
                                      R"({"Id":"E1","Age":"45","Diagnosis":["A01","B02"]},)"
                                      R"({"Id":"E2","Age":"46","Diagnosis":["C03"]}]}})"}));
  // With tabs chosen, a comma is ordinary text, so the unquoted a,b stays one cell.
  CsvSettings tabs;
  tabs.delimiter = '\t';
  EXPECT_EQ(
      Requests("Id\tAge\tNote\nE1\t45\ta,b\n", tabs),
      (std::vector<std::string>{
          R"({"Group":"APC","Spell":{"Id":"E1","Episodes":[{"Id":"E1","Age":"45","Note":"a,b"}]}})"}));
}

// Open refuses a first row without a single field of the mode apart from identifiers. The schema
// does list Id, yet "SpellId,Id" is refused. The hint about --delimiter is added only where the
// row looks split by another character; the row "E1,45,A01" gets none.
TEST(CsvInput, RefusesAFirstRowThatIsNoHeaderAndColumnsItCannotKeep) {
  const struct {
    const char* name;
    std::string csv;
    char delimiter;
    std::vector<std::string> keep;
    std::string error;
  } cases[] = {
      {"a file of data without a header",
       "E1,45,A01\n",
       ',',
       {},
       "the first row of the CSV input names none of the fields of the APC mode, so it is no "
       "header: CSV input needs a header row of field names such as \"Age\""},
      {"identifiers are no fields",
       "SpellId,Id\nS1,E1\n",
       ',',
       {},
       "the first row of the CSV input names none of the fields of the APC mode, so it is no "
       "header: CSV input needs a header row of field names such as \"Age\""},
      {"a header of another delimiter",
       "Id;Age;Diagnosis_1\nE1;45;A01\n",
       ',',
       {},
       "the first row of the CSV input names none of the fields of the APC mode, so it is no "
       "header: CSV input needs a header row of field names such as \"Age\" (for fields "
       "separated by \";\", give --delimiter)"},
      {"a header of tabs read with semicolons",
       "Id\tAge\nE1\t45\n",
       ';',
       {},
       "the first row of the CSV input names none of the fields of the APC mode, so it is no "
       "header: CSV input needs a header row of field names such as \"Age\" (for fields "
       "separated by tabs, give --delimiter)"},
      {"a kept column the header lacks",
       "Id,Age\nE1,45\n",
       ',',
       {"Ward"},
       "the CSV header has no column \"Ward\" to keep"},
      {"a kept column named twice",
       "Id,Age,Ward\nE1,45,W\n",
       ',',
       {"Ward", "Ward"},
       "--keep names the column \"Ward\" twice"},
  };
  const Schema schema = ListSchema();
  for (const auto& c : cases) {
    std::istringstream in(c.csv);
    std::string error;
    // The members are filled in order: the delimiter, then the names of the kept columns. Those
    // names must stand in the header and must differ from each other.
    const CsvSettings settings{c.delimiter, c.keep};
    EXPECT_EQ(CsvInput::Open(in, schema, *schema.FindMode("APC"), settings, error), nullptr)
        << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// An unread column is a warning and not a refusal, so Open succeeds and the text waits in
// warning(), empty when there is nothing to say. Names match by case, so "age" is unknown beside
// "Age", and "Diagnosis1" lacks the underscore of a numbered column.
TEST(CsvInput, WarnsOfColumnsTheModeDoesNotRead) {
  const struct {
    const char* name;
    std::string header;
    std::vector<std::string> keep;
    std::string warning;
  } cases[] = {
      {"fields, lists and identifiers the mode reads",
       "SpellId,Id,Age,Diagnosis_1,Procedure",
       {},
       ""},
      {"a misspelt list column",
       "Id,Age,Diagnosis1",
       {},
       "the APC mode reads no field from the column \"Diagnosis1\", so its cells are not "
       "grouped (a misspelt name, or a field of another mode?)"},
      {"several unknown columns in header order",
       "Note,Id,Age,age",
       {},
       "the APC mode reads no field from the columns \"Note\", \"age\", so their cells are "
       "not grouped (a misspelt name, or a field of another mode?)"},
      {"a kept column is carried, not misread", "Id,Age,Ward", {"Ward"}, ""},
  };
  const Schema schema = ListSchema();
  for (const auto& c : cases) {
    // The input is a header with no rows, so the warning must be ready once Open returns, before
    // any call of Next.
    std::istringstream in(c.header + "\n");
    std::string error;
    const std::unique_ptr<CsvInput> input =
        CsvInput::Open(in, schema, *schema.FindMode("APC"), CsvSettings{',', c.keep}, error);
    // ASSERT ends the test here because the next line dereferences the input.
    ASSERT_NE(input, nullptr) << c.name << ": " << error;
    EXPECT_EQ(input->warning(), c.warning) << c.name;
  }
}

// The kept cells of a spell lie in one flat list, row after row, and within a row in the order of
// the keep list, not of the header. With two kept columns, cell k of row r is at 2 * r + k: Ward
// of E2 is at 2 * 1 + 1 = 3, which holds W2. Empty cells are kept as "", since leaving one out
// would shift those after it.
TEST(CsvInput, CarriesTheKeptCellsOfEveryRowOfASpell) {
  std::istringstream in("SpellId,Id,Ward,Age,Bed\nS1,E1,W1,45,B1\nS1,E2,W2,46,\nS2,E3,,47,B3\n");
  std::string error;
  const Schema schema = ListSchema();
  const CsvSettings settings{',', {"Bed", "Ward"}};
  std::unique_ptr<CsvInput> input =
      CsvInput::Open(in, schema, *schema.FindMode("APC"), settings, error);
  ASSERT_NE(input, nullptr) << error;
  std::vector<std::vector<std::string>> kept;
  InputRecord record;
  std::string store;
  while (input->Next(record, store)) {
    GroupingCall call;
    std::string fault;
    ASSERT_TRUE(input->Build(record, call, fault)) << fault;
    // The cells are copied out because the call is made anew for each record.
    kept.push_back(call.kept);
  }
  EXPECT_EQ(kept, (std::vector<std::vector<std::string>>{{"B1", "W1", "", "W2"}, {"B3", ""}}));
}

}  // namespace
}  // namespace grouper::host
