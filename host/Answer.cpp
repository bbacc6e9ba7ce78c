#include "Answer.h"

namespace grouper::host {
namespace {

std::string_view TextOf(const rapidjson::Value& object, const char* name) {
  auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return {};
  return {member->value.GetString(), member->value.GetStringLength()};
}

// "Age is blank" for the messages that continue the field name, "RenalMod: UZ14 - Renal
// (NRD) Error" for those that stand alone.
std::string FieldAndMessage(const rapidjson::Value& error) {
  const std::string_view field = TextOf(error, "Field");
  const std::string_view message = TextOf(error, "Message");
  std::string text(field);
  if (!field.empty() && !message.empty()) {
    text += message.front() >= 'a' && message.front() <= 'z' ? " " : ": ";
  }
  text += message;
  return text;
}

std::string Readable(const rapidjson::Value& error) {
  std::string text = FieldAndMessage(error);
  const std::string_view value = TextOf(error, "Value");
  const std::string_view index = TextOf(error, "Index");
  if (!value.empty() && !index.empty()) {
    text += " (value \"" + std::string(value) + "\", index " + std::string(index) + ")";
  } else if (!value.empty()) {
    text += " (value \"" + std::string(value) + "\")";
  } else if (!index.empty()) {
    text += " (index " + std::string(index) + ")";
  }
  return text;
}

template <typename Describe>
std::vector<std::string> DescribeErrors(const rapidjson::Value* errors, Describe describe) {
  std::vector<std::string> texts;
  if (errors == nullptr || !errors->IsArray()) return texts;
  for (const rapidjson::Value& error : errors->GetArray()) {
    if (error.IsObject()) texts.push_back(describe(error));
  }
  return texts;
}

}  // namespace

const rapidjson::Value* AnswerPart::Member(std::string_view name) const {
  if (object_ == nullptr || !object_->IsObject()) return nullptr;
  auto member = object_->FindMember(
      rapidjson::Value(rapidjson::StringRef(name.data(), static_cast<rapidjson::SizeType>(name.size()))));
  return member == object_->MemberEnd() ? nullptr : &member->value;
}

bool AnswerPart::success() const {
  const rapidjson::Value* success = Member("Success");
  return success != nullptr && success->IsBool() && success->GetBool();
}

bool AnswerPart::hasErrors() const {
  const rapidjson::Value* errors = Member("Errors");
  return errors != nullptr && errors->IsArray() && !errors->Empty();
}

std::string AnswerPart::Item(std::string_view name) const {
  const rapidjson::Value* item = Member(name);
  if (item == nullptr) return {};
  if (item->IsString()) return {item->GetString(), item->GetStringLength()};
  std::string text;
  if (!item->IsArray()) return text;
  bool first = true;
  for (const rapidjson::Value& entry : item->GetArray()) {
    if (!first) text += ';';
    first = false;
    if (entry.IsString()) text.append(entry.GetString(), entry.GetStringLength());
  }
  return text;
}

std::vector<std::string> AnswerPart::ReadableErrors() const {
  return DescribeErrors(Member("Errors"), Readable);
}

std::vector<std::string> AnswerPart::ErrorKinds() const {
  return DescribeErrors(Member("Errors"), FieldAndMessage);
}

Answer::Answer(std::string_view text) {
  document_.Parse(text.data(), text.size());
  valid_ = !document_.HasParseError() && document_.IsObject();
}

const rapidjson::Value* Answer::Episodes() const {
  if (!valid_) return nullptr;
  auto member = document_.FindMember("Episodes");
  if (member == document_.MemberEnd() || !member->value.IsArray()) return nullptr;
  return &member->value;
}

std::size_t Answer::episodeCount() const {
  const rapidjson::Value* episodes = Episodes();
  return episodes == nullptr ? 0 : episodes->Size();
}

AnswerPart Answer::episode(std::size_t index) const {
  const rapidjson::Value* episodes = Episodes();
  if (episodes == nullptr || index >= episodes->Size()) return AnswerPart(nullptr);
  return AnswerPart(&(*episodes)[static_cast<rapidjson::SizeType>(index)]);
}

std::string Joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text += separator;
    text += texts[i];
  }
  return text;
}

}  // namespace grouper::host
