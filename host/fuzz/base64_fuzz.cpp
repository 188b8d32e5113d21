// The strict Base64 decoder on any text: what it accepts is exactly what the encoder writes for the
// decoded bytes, so no two texts decode to the same file.

#include <algorithm>

#include "core/base64.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillbox;
  const std::string_view text = fuzz::text_of(data, size);
  const auto decoded = core::base64_decode(text);
  if (decoded) fuzz::require(core::base64_encode(*decoded) == text, "an accepted text is the encoding of its bytes");
  const auto round_trip = core::base64_decode(core::base64_encode({data, size}));
  fuzz::require(round_trip && std::equal(round_trip->begin(), round_trip->end(), data, data + size) &&
                    round_trip->size() == size,
                "any bytes survive encoding and decoding");
  return 0;
}
