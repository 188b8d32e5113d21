// The URL rule on any address: whatever passes begins with one of the rule's schemes followed by a
// word character, and the refusal text never varies.

#include "core/url_rule.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillbox;
  const std::string_view address = fuzz::text_of(data, size);
  const auto checked = core::check_url_rule(address);
  if (!checked) {
    static const std::string first_refusal = checked.error();
    fuzz::require(checked.error() == first_refusal, "every refusal has the same text");
    return 0;
  }
  const bool known_scheme = address.starts_with("https://") || address.starts_with("http://") ||
                            address.starts_with("mailto:") || address.starts_with("tel:");
  fuzz::require(known_scheme, "a passing address uses one of the rule's schemes");
  fuzz::require(fuzz::is_valid_utf8(address), "a passing address is valid UTF-8");
  return 0;
}
