// Answers compressed with gzip for clients that accept it: whether a client does, which
// answers are worth it (text, JSON, scripts and style sheets), and a compressor that turns
// a streamed answer into gzip piece by piece, each piece complete for the client to read.
// Brotli is not offered: at the setting browsers get it costs a hundred times as long.
#ifndef GROUPER_HOST_SERVE_ANSWERGZIP_H_
#define GROUPER_HOST_SERVE_ANSWERGZIP_H_

#include <zlib.h>

#include <string>
#include <string_view>

namespace grouper::host {

// True when the Accept-Encoding value names gzip with a weight above zero.
bool AcceptsGzip(std::string_view acceptEncoding);

// True for the content types an answer is compressed for.
bool IsCompressible(std::string_view contentType);

class GzipStream {
 public:
  GzipStream();
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // The gzip bytes of `data`, flushed so that the client can inflate all of it at once;
  // with `last`, the end of the stream as well.
  std::string Compress(std::string_view data, bool last);

 private:
  z_stream stream_{};
};

// `data` as one whole gzip stream.
std::string Gzipped(std::string_view data);

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_ANSWERGZIP_H_
