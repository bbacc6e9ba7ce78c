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

}  // namespace
}  // namespace grouper
