/*
 * Decides from the client's header and the content type whether an answer may be gzipped, and does
 * the compressing. A GzipStream keeps one zlib state from construction to destruction, so
 * successive Compress calls continue the same gzip stream, and the call with `last` set has to be
 * the final one. Gzipped is the case of a single such call.
 */
#include "serve/AnswerGzip.h"

#include <cctype>
#include <cstdlib>

#include "serve/HeaderText.h"

namespace grouper::host {
namespace {

constexpr std::string_view kCompressible[] = {"application/json", "application/javascript",
                                              "application/xml", "application/xhtml+xml",
                                              "image/svg+xml"};

}  // namespace

// The first item named gzip decides: "br, GZIP;q=0.5" gives the weight 0.5 and true, "gzip;q=0"
// gives false.
bool AcceptsGzip(std::string_view acceptEncoding) {
  const std::string value = LowerCase(acceptEncoding);
  std::string_view rest = value;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    if (Trimmed(item.substr(0, semicolon)) != "gzip") continue;
    if (semicolon == std::string_view::npos) return true;
    const std::string_view parameter = Trimmed(item.substr(semicolon + 1));
    if (!parameter.starts_with("q=")) return true;
    return std::strtod(std::string(parameter.substr(2)).c_str(), nullptr) > 0;
  }
  return false;
}

bool IsCompressible(std::string_view contentType) {
  const std::string type = LowerCase(Trimmed(contentType.substr(0, contentType.find(';'))));
  if (type.starts_with("text/")) return type != "text/event-stream";
  for (std::string_view named : kCompressible) {
    if (type == named) return true;
  }
  return false;
}

GzipStream::GzipStream() {
  // 15 is the largest window; the 16 added to it asks zlib for a gzip header and trailer instead
  // of its own.
  deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
}

GzipStream::~GzipStream() { deflateEnd(&stream_); }

std::string GzipStream::Compress(std::string_view data, bool last) {
  std::string out;
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream_.avail_in = static_cast<uInt>(data.size());
  char piece[16384];
  int status = Z_OK;
  // A piece filled to its end may leave output waiting in zlib, and with Z_FINISH the status stays
  // Z_OK until the stream's end is written.
  do {
    stream_.next_out = reinterpret_cast<Bytef*>(piece);
    stream_.avail_out = sizeof(piece);
    status = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.append(piece, sizeof(piece) - stream_.avail_out);
  } while (stream_.avail_out == 0 || (last && status == Z_OK));
  return out;
}

std::string Gzipped(std::string_view data) {
  GzipStream stream;
  return stream.Compress(data, true);
}

}  // namespace grouper::host
