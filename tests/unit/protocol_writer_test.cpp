// The answer writer's texts: the same bytes as RapidJSON's own writer would produce, for
// every byte value and at every buffer size, so that its faster path changes no answer.
#include <gtest/gtest.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "protocol/JsonWriter.h"

namespace grouper {
namespace {

struct Output {
  uint32_t count;
  std::vector<char> bytes;  // the whole buffer and its guard bytes
};

// {"<name>":["<text>",...]} through the stock writer or through ours.
template <bool kStock>
Output Write(const std::string& name, const std::vector<std::string>& texts, uint32_t size) {
  Output output{0, std::vector<char>(size + 4, '#')};
  FixedBufferStream stream(output.bytes.data(), size);
  auto write = [&](auto& writer, auto text) {
    writer.StartObject();
    text(name);
    writer.StartArray();
    for (const std::string& value : texts) text(value);
    writer.EndArray();
    writer.EndObject();
  };
  if constexpr (kStock) {
    rapidjson::Writer<FixedBufferStream> writer(stream);
    write(writer, [&](const std::string& text) {
      writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    });
  } else {
    LocalJsonPool<1024> nesting;
    JsonWriter writer(stream, nesting.allocator());
    write(writer, [&](const std::string& text) { writer.Text(text); });
  }
  output.count = stream.Finish();
  return output;
}

void ExpectSameAsStock(const std::string& name, const std::vector<std::string>& texts) {
  const uint32_t whole = Write<true>(name, texts, 1 << 16).count;
  // Every small size, then a spread of sizes up to and around the whole answer.
  auto next = [whole](uint32_t size) {
    return size < 64 || size + 3 >= whole ? size + 1 : size + 7;
  };
  for (uint32_t size = 0; size <= whole + 1; size = next(size)) {
    const Output stock = Write<true>(name, texts, size);
    const Output ours = Write<false>(name, texts, size);
    ASSERT_EQ(ours.count, stock.count) << "buffer of " << size;
    ASSERT_EQ(ours.bytes, stock.bytes) << "buffer of " << size;
  }
}

TEST(JsonWriter, TextsAreWrittenAsTheStockWriterWritesThem) {
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::vector<std::string> cases[] = {
      {"", "A", "LD01A", "Age is blank"},
      {"quote \" backslash \\ slash /", "\"\\\"", "\\"},
      {"tab\tline\nfeed\rreturn\fform\bback", std::string("nul\0in", 6), "\x01\x1f\x7f"},
      {"caf\xc3\xa9", "\xe2\x82\xac 12", "\xff\xfe bytes that are not UTF-8"},
      {everyByte, everyByte + everyByte},
  };
  for (const std::vector<std::string>& texts : cases) ExpectSameAsStock("Name\t\"", texts);
}

TEST(JsonWriter, RandomTextsAreWrittenAsTheStockWriterWritesThem) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> plain(' ', '~');
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> texts(3);
    for (std::string& text : texts) {
      const int n = length(random);
      // Mostly printable text with the odd character that needs an escape, as in answers.
      for (int i = 0; i < n; ++i) {
        text += static_cast<char>(i % 7 == 3 ? byte(random) : plain(random));
      }
    }
    ExpectSameAsStock(texts[0], texts);
  }
}

// Members whose names come already quoted, mixed with members written the ordinary way
// before and after them and in nested objects: the same bytes as the stock writer's, at
// every buffer size.
TEST(JsonWriter, MembersWithQuotedNamesAreWrittenAsTheStockWriterWritesThem) {
  const std::vector<std::string> none;
  const std::vector<std::string> codes = {"A01", "", "q\"\\\n"};
  auto stock = [&](uint32_t size) {
    Output output{0, std::vector<char>(size + 4, '#')};
    FixedBufferStream stream(output.bytes.data(), size);
    rapidjson::Writer<FixedBufferStream> writer(stream);
    auto array = [&](const char* name, const std::vector<std::string>& texts) {
      writer.Key(name);
      writer.StartArray();
      for (const std::string& text : texts) writer.String(text.c_str());
      writer.EndArray();
    };
    writer.StartObject();
    writer.Key("Id");
    writer.String("x\ty");
    writer.Key("Success");
    writer.Bool(true);
    array("Empty", none);
    writer.Key("Errors");
    writer.StartArray();
    writer.StartObject();
    writer.Key("Field");
    writer.String("");
    writer.Key("Ok");
    writer.Bool(false);
    writer.EndObject();
    writer.StartObject();
    writer.Key("Plain");
    writer.String("p");
    array("Codes", codes);
    writer.EndObject();
    writer.EndArray();
    array("Codes", codes);
    writer.EndObject();
    output.count = stream.Finish();
    return output;
  };
  auto ours = [&](uint32_t size) {
    Output output{0, std::vector<char>(size + 4, '#')};
    FixedBufferStream stream(output.bytes.data(), size);
    LocalJsonPool<1024> nesting;
    JsonWriter writer(stream, nesting.allocator());
    writer.StartObject();
    writer.Member(R"("Id":)", "x\ty");
    writer.BoolMember(R"("Success":)", true);
    writer.ArrayMember(R"("Empty":)", none);
    writer.Text("Errors");
    writer.StartArray();
    writer.StartObject();
    writer.Member(R"("Field":)", "");
    writer.BoolMember(R"("Ok":)", false);
    writer.EndObject();
    writer.StartObject();
    writer.Text("Plain");
    writer.Text("p");
    writer.ArrayMember(R"("Codes":)", codes);
    writer.EndObject();
    writer.EndArray();
    writer.ArrayMember(R"("Codes":)", codes);
    writer.EndObject();
    output.count = stream.Finish();
    return output;
  };
  const uint32_t whole = stock(1 << 12).count;
  for (uint32_t size = 0; size <= whole + 1; ++size) {
    const Output expected = stock(size);
    const Output written = ours(size);
    ASSERT_EQ(written.count, expected.count) << "buffer of " << size;
    ASSERT_EQ(written.bytes, expected.bytes) << "buffer of " << size;
  }
}

}  // namespace
}  // namespace grouper
