// The semantic-version parser on any text: a version it accepts prints back to the same text and
// parses again to the same value.

#include "core/semver.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillbox;
  const std::string_view text = fuzz::text_of(data, size);
  const auto version = core::parse_semver(text);
  if (!version) {
    fuzz::require(!version.error().empty(), "a refusal says why");
    return 0;
  }
  fuzz::require(core::to_text(*version) == text, "an accepted version prints back as given");
  const auto again = core::parse_semver(core::to_text(*version));
  fuzz::require(again && *again == *version, "the printed version parses to the same value");
  return 0;
}
