// The response document: member order, error entries, items by kind, string escapes and
// where "Section" is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ResponseWriter.h"
#include "records/ItemNames.h"

namespace grouper {
namespace {

// Writes one object with `body` inside it and returns the text.
template <typename Body>
std::string WriteObject(Body body) {
  // The buffer holds 65536 characters. The stream writes into it without owning it, so the vector
  // has to outlive both the stream and the writer.
  std::vector<char> buffer(1 << 16);
  FixedBufferStream stream(buffer.data(), static_cast<uint32_t>(buffer.size()));
  JsonWriter writer(stream);
  writer.StartObject();
  body(writer);
  writer.EndObject();
  // Finish counts one byte past the JSON text, so the string is built from count - 1 characters
  // and ends with the closing brace.
  const uint32_t count = stream.Finish();
  return std::string(buffer.data(), count - 1);
}

// WriteResponseBody writes members only. The braces around them come from WriteObject, which is
// why each expected text is one complete object.
std::string Response(const GroupingRequest& request, const RequestHeader& header,
                     const OutputFields& fields) {
  return WriteObject(
      [&](JsonWriter& writer) { WriteResponseBody(writer, request, header, fields); });
}

TEST(WriteItem, WritesByKindOnlyWhatTheRecordHolds) {
  DataRecord record;
  record.SetItem("HRG", "");
  // Asking for a list creates it empty, and a list that is present but empty is written as [].
  record.List("UnbundledHRG");
  record.SetItem("Procedure", "W371");  // a list name held as a single item is never written
  record.SetItem("Foo", "bar");         // not in the item-type table
  record.List("Diagnosis") = {"I210", "E119"};
  const std::string written = WriteObject([&](JsonWriter& writer) {
    // The loop fixes the output order. DGVP was never set, so it leaves neither a member nor a
    // stray comma.
    for (const char* name : {"HRG", "UnbundledHRG", "Procedure", "Foo", "DGVP", "Diagnosis"}) {
      WriteItem(writer, name, record);
    }
  });
  EXPECT_EQ(written, R"({"HRG":"","UnbundledHRG":[],"Diagnosis":["I210","E119"]})");
}

TEST(WriteItem, EscapesOnlyWhatJsonNeeds) {
  DataRecord record;
  // The explicit length of 15 counts every byte of the literal without its terminator, with each
  // hex escape as one byte.
  record.SetItem("Id", std::string("q\"b\\s/\b\t\n\f\r\x01\x1f\xc3\xa9", 15));
  const std::string written =
      WriteObject([&](JsonWriter& writer) { WriteItem(writer, "Id", record); });
  EXPECT_EQ(written, "{\"Id\":\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u0001\\u001F\xc3\xa9\"}");
}

TEST(ResponseWriter, ErrorEntriesNameTheirSectionOnlyWhereItDiffers) {
  GroupingRequest request;
  // The two-argument constructor sets the section to episode, which differs from the spell holding
  // the error, so Section is written. Its text comes out as Message, with Value left empty.
  request.spell.AddError(GroupingError("PLUGIN", "Unknown grouping method"));
  request.spell.AddError(
      GroupingError("EpiCount", "88", MessageCode::kSpellExceeds87Episodes, Section::kSpell));
  request.episodes.emplace_back();
  DataRecord& episode = request.episodes.back();
  episode.SetItem("Id", "E1");
  episode.AddError(GroupingError("Age", "", MessageCode::kBlank, Section::kEpisode));
  episode.AddError(GroupingError("Diagnosis", "R69X", 1, MessageCode::kInvalid, Section::kSpell));
  EXPECT_EQ(
      Response(request, RequestHeader{}, OutputFields{}),
      R"({"Success":false,"Errors":[)"
      R"({"Field":"PLUGIN","Message":"Unknown grouping method","Value":"","Index":"","Section":"episode"},)"
      R"({"Field":"EpiCount","Message":"Spell exceeds 87 episodes","Value":"88","Index":""}],)"
      R"("Episodes":[{"Id":"E1","Success":false,"Errors":[)"
      R"({"Field":"Age","Message":"is blank","Value":"","Index":""},)"
      R"({"Field":"Diagnosis","Message":"is invalid","Value":"R69X","Index":"1","Section":"spell"}]}]})");
}

TEST(ResponseWriter, ItemsOnlyWhenTheModeRanAndFromTheResultRecord) {
  GroupingRequest request;
  request.spell.SetItem("Id", "S1");
  request.spell.SetItem("HRG", "from spell");
  request.spell.set_grouped(true);
  request.episodes.emplace_back();
  request.episodes[0].SetItem("Id", "E1");
  request.episodes[0].SetItem("HRG", "EB10A");
  request.episodes[0].set_grouped(true);
  // This points into the episodes vector, so the episode has to be in place first: growing the
  // vector later could leave the pointer dangling.
  request.result = &request.episodes[0];

  // OutputFields receives the addresses of these vectors, so they must live until the last
  // response is written.
  const std::vector<ItemName> spellFields{items::kHrg};
  const std::vector<ItemName> episodeFields{items::kHrg};
  RequestHeader header;
  header.extraSpellItems = {"Foo", "Id"};
  header.extraEpisodeItems = {"HRG"};  // already an output item: written twice

  // S1 is the spell's own Id. HRG and the extra Id come from the result record, hence EB10A and
  // E1, and Foo is skipped because that record lacks it.
  EXPECT_EQ(Response(request, header, OutputFields{&spellFields, &episodeFields}),
            R"({"Success":true,"Id":"S1","HRG":"EB10A","Id":"E1",)"
            R"("Episodes":[{"Id":"E1","Success":true,"HRG":"EB10A","HRG":"EB10A"}]})");
  // Without field lists the extra items of the header are left out too, and so is the spell's Id,
  // while an episode keeps its Id.
  EXPECT_EQ(Response(request, header, OutputFields{}),
            R"({"Success":true,"Episodes":[{"Id":"E1","Success":true}]})");
  // With no result record the spell's Id and items disappear, but Success stays true and the
  // episode's items are still written.
  request.result = nullptr;
  EXPECT_EQ(
      Response(request, header, OutputFields{&spellFields, &episodeFields}),
      R"({"Success":true,"Episodes":[{"Id":"E1","Success":true,"HRG":"EB10A","HRG":"EB10A"}]})");
}

// An empty Errors array is left out, whereas an empty Episodes array is written as [].
TEST(ResponseWriter, EpisodesAreWrittenEvenWhenThereAreNone) {
  GroupingRequest request;
  EXPECT_EQ(Response(request, RequestHeader{}, OutputFields{}),
            R"({"Success":false,"Episodes":[]})");
}

}  // namespace
}  // namespace grouper
