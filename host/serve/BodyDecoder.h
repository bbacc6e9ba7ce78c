// The body of a request sent compressed (Content-Encoding gzip, deflate or br), inflated
// under the body limit: inflating stops as soon as the output passes the limit, so that a
// small body that inflates to gigabytes costs no more than the limit.
#ifndef GROUPER_HOST_SERVE_BODYDECODER_H_
#define GROUPER_HOST_SERVE_BODYDECODER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace grouper::host {

enum class DecodeOutcome { kDecoded, kTooLarge, kMalformed, kUnknownEncoding };

// Replaces `body` by its inflated bytes when `encoding` (the Content-Encoding value) names a
// compression; "" and "identity" leave it as it is. On kTooLarge, kMalformed and
// kUnknownEncoding `body` is left in an unspecified state.
DecodeOutcome DecodeBody(std::string_view encoding, std::string& body, std::size_t limit);

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_BODYDECODER_H_
