/*
 * Converts between the sealed list's JSON text and its struct, checking form only and handling no
 * key. Parsing reads the fields in a set order and returns at the first one that fails, so a text
 * with several faults reports just the earliest. The field readers build on each other: text_field
 * feeds bytes_field, which feeds fixed_bytes_field, and each passes a lower error up unchanged.
 * Printing writes the same constants that parsing compares against.
 */
#include "core/sealed_format.hpp"

#include <algorithm>
#include <span>

#include <nlohmann/json.hpp>

#include "core/base64.hpp"

namespace quillbox::core {
namespace {

// These values are part of the stored data: changing one makes parsing refuse lists already
// written with the old value. The error texts below spell the names out separately and need the
// same change.
constexpr std::string_view format_name = "quillbox-sealed";
constexpr std::uint64_t format_version = 1;
constexpr std::string_view kdf_algorithm = "argon2id";
constexpr std::string_view cipher_name = "xchacha20poly1305-ietf";

std::unexpected<SealedFormatError> damaged(std::string detail) {
  return std::unexpected(SealedFormatError{SealedFault::damaged, std::move(detail)});
}

std::expected<std::string, SealedFormatError> text_field(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return damaged(std::string("missing \"") + key + "\"");
  if (!found->is_string()) return damaged(std::string("\"") + key + "\" is not a text");
  return found->get<std::string>();
}

// Only a JSON integer without a sign passes: -3, 3.0 and "3" are all refused, so nothing is
// rounded or wrapped on the way to 64 bits.
std::expected<std::uint64_t, SealedFormatError> count_field(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return damaged(std::string("missing \"") + key + "\"");
  if (!found->is_number_unsigned()) return damaged(std::string("\"") + key + "\" is not a whole number");
  return found->get<std::uint64_t>();
}

std::expected<std::vector<std::uint8_t>, SealedFormatError> bytes_field(const nlohmann::json& object, const char* key) {
  auto text = text_field(object, key);
  if (!text) return std::unexpected(text.error());
  auto bytes = base64_decode(*text);
  if (!bytes) return damaged(std::string("\"") + key + "\" is not Base64");
  return std::move(*bytes);
}

// The length is compared before the copy because the array has room for exactly N bytes. A salt
// that decodes to 15 or 17 bytes is refused rather than padded or cut.
template <std::size_t N>
std::expected<std::array<std::uint8_t, N>, SealedFormatError> fixed_bytes_field(const nlohmann::json& object,
                                                                               const char* key) {
  auto bytes = bytes_field(object, key);
  if (!bytes) return std::unexpected(bytes.error());
  if (bytes->size() != N) return damaged(std::string("\"") + key + "\" is not " + std::to_string(N) + " bytes");
  std::array<std::uint8_t, N> fixed{};
  std::ranges::copy(*bytes, fixed.begin());
  return fixed;
}

// Takes the reader's whole result, so a missing or mistyped field keeps its own error and only a
// real number is compared. Both ends are allowed: for opslimit 3 and 32 pass, 2 and 33 do not.
std::expected<std::uint64_t, SealedFormatError> bounded(std::expected<std::uint64_t, SealedFormatError> value,
                                                        const char* key, std::uint64_t low, std::uint64_t high) {
  if (!value) return value;
  if (*value < low || *value > high) {
    return damaged(std::string("\"") + key + "\" is outside " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

std::expected<KdfParameters, SealedFormatError> kdf_of(const nlohmann::json& list) {
  const auto found = list.find("kdf");
  if (found == list.end()) return damaged("missing \"kdf\"");
  if (!found->is_object()) return damaged("\"kdf\" is not an object");
  const nlohmann::json& kdf = *found;
  const auto algorithm = text_field(kdf, "algorithm");
  if (!algorithm) return std::unexpected(algorithm.error());
  if (*algorithm != kdf_algorithm) return damaged("\"algorithm\" is not argon2id");
  // The cost limits are enforced while parsing, so a caller never receives parameters outside them
  // to derive a key with.
  const auto opslimit = bounded(count_field(kdf, "opslimit"), "opslimit", sealed_min_opslimit, sealed_max_opslimit);
  if (!opslimit) return std::unexpected(opslimit.error());
  const auto memlimit = bounded(count_field(kdf, "memlimit"), "memlimit", sealed_min_memlimit, sealed_max_memlimit);
  if (!memlimit) return std::unexpected(memlimit.error());
  const auto salt = fixed_bytes_field<sealed_salt_bytes>(kdf, "salt");
  if (!salt) return std::unexpected(salt.error());
  return KdfParameters{.opslimit = *opslimit, .memlimit = *memlimit, .salt = *salt};
}

}  // namespace

// Keys that are not asked for are ignored, here and inside "kdf".
std::expected<SealedList, SealedFormatError> parse_sealed_list(std::string_view text) {
  // The last argument turns exceptions off: malformed text yields a discarded value, which the
  // next line must test before anything else uses it.
  const auto list = nlohmann::json::parse(text, nullptr, false);
  if (list.is_discarded()) return damaged("not JSON");
  if (!list.is_object()) return damaged("not an object");
  const auto format = text_field(list, "format");
  if (!format) return std::unexpected(format.error());
  if (*format != format_name) return damaged("\"format\" is not quillbox-sealed");
  // The version decides how everything else reads, so it is checked before anything else.
  const auto version = list.find("version");
  if (version == list.end()) return damaged("missing \"version\"");
  if (!version->is_number()) return damaged("\"version\" is not a number");
  // Any number but the unsigned integer 1 counts as another version, so 2, -1 and 1.5 give
  // unknown_version, while "1" as a text was already reported as damaged.
  if (!version->is_number_unsigned() || version->get<std::uint64_t>() != format_version) {
    return std::unexpected(SealedFormatError{SealedFault::unknown_version, version->dump()});
  }
  auto kdf = kdf_of(list);
  if (!kdf) return std::unexpected(kdf.error());
  const auto cipher = text_field(list, "cipher");
  if (!cipher) return std::unexpected(cipher.error());
  if (*cipher != cipher_name) return damaged("\"cipher\" is not xchacha20poly1305-ietf");
  const auto nonce = fixed_bytes_field<sealed_nonce_bytes>(list, "nonce");
  if (!nonce) return std::unexpected(nonce.error());
  auto ciphertext = bytes_field(list, "ciphertext");
  if (!ciphertext) return std::unexpected(ciphertext.error());
  // Exactly 16 bytes is accepted: that is a tag with an empty message in front of it.
  if (ciphertext->size() < sealed_tag_bytes) return damaged("\"ciphertext\" is shorter than its tag");
  return SealedList{.kdf = *kdf, .nonce = *nonce, .ciphertext = std::move(*ciphertext)};
}

// Checks nothing: a struct with opslimit 2 prints without complaint, but parse_sealed_list then
// refuses the text.
std::string print_sealed_list(const SealedList& sealed) {
  // The ordered variant keeps keys as inserted; plain nlohmann::json would sort them by name, so
  // the order of the assignments below is the order in the output.
  nlohmann::ordered_json kdf;
  kdf["algorithm"] = kdf_algorithm;
  kdf["opslimit"] = sealed.kdf.opslimit;
  kdf["memlimit"] = sealed.kdf.memlimit;
  kdf["salt"] = base64_encode(sealed.kdf.salt);
  nlohmann::ordered_json list;
  list["format"] = format_name;
  list["version"] = format_version;
  list["kdf"] = std::move(kdf);
  list["cipher"] = cipher_name;
  list["nonce"] = base64_encode(sealed.nonce);
  list["ciphertext"] = base64_encode(sealed.ciphertext);
  return list.dump(2);
}

}  // namespace quillbox::core
