// The sealed list's reader on any text (a planted or damaged file): a list it accepts prints back
// to a text that reads to the same list, and a refusal always says why.

#include "core/sealed_format.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillbox;
  const auto sealed = core::parse_sealed_list(fuzz::text_of(data, size));
  if (!sealed) {
    fuzz::require(!sealed.error().detail.empty(), "a refusal says why");
    return 0;
  }
  fuzz::require(sealed->kdf.opslimit >= core::sealed_min_opslimit && sealed->kdf.memlimit >= core::sealed_min_memlimit,
                "accepted costs are at least the format's minimum");
  fuzz::require(sealed->ciphertext.size() >= core::sealed_tag_bytes, "an accepted ciphertext holds its tag");
  const auto again = core::parse_sealed_list(core::print_sealed_list(*sealed));
  fuzz::require(again && again->kdf.opslimit == sealed->kdf.opslimit && again->kdf.memlimit == sealed->kdf.memlimit &&
                    again->kdf.salt == sealed->kdf.salt && again->nonce == sealed->nonce &&
                    again->ciphertext == sealed->ciphertext,
                "the printed list reads to the same list");
  return 0;
}
