// The event reader the run summary scans answers with: what it hands over for each kind of
// JSON text, where it stops, and how it decodes escapes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "answer/JsonEventReader.h"

namespace grouper::testing {
namespace {

// Writes every event down: { } [ ] k:key s:text b:1 b:0 o, separated by blanks.
struct Recorder {
  std::string events;
  // While this is left unset no event matches it, because each event has at least one character,
  // so the recorder lets the reading run on.
  std::string stopAt;  // an event after which the handler stops the reading

  // The event is written down before it is compared, so a recording that was stopped ends with the
  // event that stopped it. The result is what the reader gets back: true to go on, false to stop.
  bool Note(const std::string& event) {
    if (!events.empty()) events += ' ';
    events += event;
    return event != stopAt;
  }
  bool StartObject() { return Note("{"); }
  bool EndObject() { return Note("}"); }
  bool StartArray() { return Note("["); }
  bool EndArray() { return Note("]"); }
  bool Key(std::string_view key) { return Note("k:" + std::string(key)); }
  bool String(std::string_view text) { return Note("s:" + std::string(text)); }
  bool Bool(bool value) { return Note(value ? "b:1" : "b:0"); }
  bool Other() { return Note("o"); }
};

TEST(JsonEventReader, HandsOverEachPartInOrder) {
  struct Case {
    const char* name;
    std::string text;
    bool whole;
    const char* events;
  };
  // For a faulty text, the last column holds what was handed over before the fault. In {"A":[1}}
  // the key, the bracket and the number are recorded, and the } that does not match adds nothing.
  // Numbers and null both come as a bare o, without their value.
  const Case cases[] = {
      {"a compact object", R"({"A":"x","B":[true,false,null,-1.5e3],"C":{}})", true,
       "{ k:A s:x k:B [ b:1 b:0 o o ] k:C { } }"},
      {"blanks between tokens", " { \"A\" :\t[ 1 ,\n2 ] \r} ", true, "{ k:A [ o o ] }"},
      {"empty containers", "[[],{}]", true, "[ [ ] { } ]"},
      {"what follows the value is not read", R"({"A":1} trailing)", true, "{ k:A o }"},
      {"a text cut short", R"({"A":"x)", false, "{ k:A"},
      {"a missing colon", R"({"A" "x"})", false, "{ k:A"},
      {"a closing bracket of the wrong kind", R"({"A":[1}})", false, "{ k:A [ o"},
      {"a key that is no text", "{A:1}", false, "{"},
      {"a word that is no literal", "[nul]", false, "["},
      {"nothing", "", false, ""},
      {"a long text found sixteen bytes at a time",
       R"(["abcdefghijklmnopqrstuvwxyz0123456789","\"quoted\" at once"])", true,
       "[ s:abcdefghijklmnopqrstuvwxyz0123456789 s:\"quoted\" at once ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    std::string decoded;
    EXPECT_EQ(host::ReadJson(c.text, decoded, recorder), c.whole);
    EXPECT_EQ(recorder.events, c.events);
  }
}

TEST(JsonEventReader, DecodesEscapesAndKeepsEarlierTextsValid) {
  const std::string text =
      R"(["a\"b\\c\/d","\b\f\n\r\t","\u00e9\u20ac","\ud83d\ude00","x\u0000y","plain"])";
  std::string decoded;
  struct Texts {
    std::vector<std::string_view> seen;
    bool StartObject() { return true; }
    bool EndObject() { return true; }
    bool StartArray() { return true; }
    bool EndArray() { return true; }
    bool Key(std::string_view) { return true; }
    bool String(std::string_view value) {
      // Keeps the view and not a copy, so a buffer that moved while later texts were decoded would
      // show up as wrong earlier entries.
      seen.push_back(value);
      return true;
    }
    bool Bool(bool) { return true; }
    bool Other() { return true; }
  } texts;
  ASSERT_TRUE(host::ReadJson(text, decoded, texts));
  // The views are read only now, after every text was decoded.
  ASSERT_EQ(texts.seen.size(), 6u);
  EXPECT_EQ(texts.seen[0], "a\"b\\c/d");
  EXPECT_EQ(texts.seen[1], "\b\f\n\r\t");
  // U+00E9 takes two bytes in UTF-8 (C3 A9) and U+20AC three (E2 82 AC).
  EXPECT_EQ(texts.seen[2], "\xC3\xA9\xE2\x82\xAC");
  // The surrogate pair is one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in
  // UTF-8.
  EXPECT_EQ(texts.seen[3], "\xF0\x9F\x98\x80");
  // The length is given because a view made from the bare literal would end at the zero byte,
  // after "x".
  EXPECT_EQ(texts.seen[4], std::string_view("x\0y", 3));
  EXPECT_EQ(texts.seen[5], "plain");
}

TEST(JsonEventReader, BadEscapesStopTheReading) {
  for (const char* text :
       {R"(["\x"])", R"(["\u12"])", R"(["\ud83d"])", R"(["\ud83d\u0041"])", R"(["ab\)"}) {
    SCOPED_TRACE(text);
    Recorder recorder;
    std::string decoded;
    EXPECT_FALSE(host::ReadJson(text, decoded, recorder));
    // No part of a bad text is handed over, not even the "ab" that precedes the lone backslash in
    // the last case.
    EXPECT_EQ(recorder.events, "[");
  }
}

TEST(JsonEventReader, AHandlerThatSaysNoStopsIt) {
  Recorder recorder;
  recorder.stopAt = "k:B";
  std::string decoded;
  // The text itself is well formed, so false can only come from the handler's refusal; neither the
  // value of B nor the key C is handed over after it.
  EXPECT_FALSE(host::ReadJson(R"({"A":1,"B":2,"C":3})", decoded, recorder));
  EXPECT_EQ(recorder.events, "{ k:A o k:B");
}

TEST(JsonEventReader, AnyDepthIsReadInConstantStack) {
  // A reader that called itself for each level would need 200000 nested calls here and could
  // exhaust the stack.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  Recorder recorder;
  std::string decoded;
  EXPECT_TRUE(host::ReadJson(deep, decoded, recorder));
}

}  // namespace
}  // namespace grouper::testing
