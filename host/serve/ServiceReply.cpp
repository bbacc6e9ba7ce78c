/*
 * Builds JSON error replies by joining fixed text around a message that RapidJSON has quoted and
 * escaped.
 */
#include "serve/ServiceReply.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace grouper::host {

std::string JsonString(std::string_view text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  // The length is passed because a string_view need not end in a NUL.
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  return std::string(buffer.GetString(), buffer.GetSize());
}

ServiceReply ErrorReply(int status, std::string_view message) {
  ServiceReply reply;
  reply.status = status;
  reply.body = "{\"Error\":" + JsonString(message) + ",\"Status\":" + std::to_string(status) + "}";
  return reply;
}

}  // namespace grouper::host
