/*
 * Inflates a request body in memory with the decoder that the encoding's name selects. Both
 * decoders work alike: they fill a fixed piece, hold it against the limit before appending it to a
 * separate output, and move that output over the body only once the compressed stream has ended. A
 * unique_ptr frees the decoder's state on each way out.
 */
#include "serve/BodyDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <cctype>
#include <memory>

#include "serve/HeaderText.h"

namespace grouper::host {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// gzip or zlib ("deflate" as HTTP means it), told apart by their headers.
DecodeOutcome Inflate(std::string& body, std::size_t limit) {
  z_stream stream{};
  // 15 allows the largest window; the 32 added to it lets zlib recognise a gzip or zlib header by
  // itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return DecodeOutcome::kMalformed;
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(body.data());
  stream.avail_in = static_cast<uInt>(body.size());
  char piece[kPiece];
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof(piece);
    const int status = inflate(&stream, Z_NO_FLUSH);
    // An empty body ends here: without input inflate makes no progress and returns Z_BUF_ERROR.
    if (status != Z_OK && status != Z_STREAM_END) return DecodeOutcome::kMalformed;
    const std::size_t made = sizeof(piece) - stream.avail_out;
    // With a limit of 100000, a first full piece of 65536 bytes fits; a second would make 131072
    // and is refused.
    if (out.size() + made > limit) return DecodeOutcome::kTooLarge;
    out.append(piece, made);
    if (status == Z_STREAM_END) break;
    if (stream.avail_in == 0 && made == 0) return DecodeOutcome::kMalformed;  // cut short
  }
  body = std::move(out);
  return DecodeOutcome::kDecoded;
}

DecodeOutcome Unbrotli(std::string& body, std::size_t limit) {
  const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state) return DecodeOutcome::kMalformed;
  std::string out;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(body.data());
  std::size_t left = body.size();
  uint8_t piece[kPiece];
  for (;;) {
    uint8_t* next = piece;
    std::size_t room = sizeof(piece);
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &left, &in, &room, &next, nullptr);
    const std::size_t made = sizeof(piece) - room;
    if (out.size() + made > limit) return DecodeOutcome::kTooLarge;
    out.append(reinterpret_cast<const char*>(piece), made);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    // The decoder was given the whole body at the start, so its asking for more input means the
    // body was cut short.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return DecodeOutcome::kMalformed;
  }
  body = std::move(out);
  return DecodeOutcome::kDecoded;
}

}  // namespace

// A list such as "gzip, br" equals none of the names and gives kUnknownEncoding.
DecodeOutcome DecodeBody(std::string_view encoding, std::string& body, std::size_t limit) {
  const std::string name = LowerCase(Trimmed(encoding));
  if (name.empty() || name == "identity") return DecodeOutcome::kDecoded;
  if (name == "gzip" || name == "x-gzip" || name == "deflate") return Inflate(body, limit);
  if (name == "br") return Unbrotli(body, limit);
  return DecodeOutcome::kUnknownEncoding;
}

}  // namespace grouper::host
