// The decision at a start with no vault.json: which `accounts` values of local storage move into
// vault.json, as a table with the reason for each case.
#include "core/arriving_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quillbox::core {
namespace {

using nlohmann::json;

// Builds a complete sealed value with the version left to the caller, so a case can differ from a
// whole one in a single respect: a later version, or one field taken out.
json sealed_list(int version) {
  return {{"format", "quillbox-sealed"},
          {"version", version},
          {"kdf",
           {{"algorithm", "argon2id"}, {"opslimit", 3}, {"memlimit", 67108864}, {"salt", "AAAAAAAAAAAAAAAAAAAAAA=="}}},
          {"cipher", "xchacha20poly1305-ietf"},
          {"nonce", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
          {"ciphertext", "AAAAAAAAAAAAAAAAAAAAAA=="}};
}

struct Case {
  const char* reason;
  bool vault_exists;
  // Empty means local storage held no value at all, which is a different case from a stored value
  // that is an empty list.
  std::optional<std::string> stored;
  bool moves_in;
};

TEST(ArrivingListTest, OnlyASealedValueWithNoVaultMovesIn) {
  json missing_nonce = sealed_list(1);
  // What is left is still well-formed JSON that names the right format, so a check of the format
  // name alone would wrongly let it move in.
  missing_nonce.erase("nonce");
  const Case cases[] = {
      {"the last release's protected list", false, sealed_list(1).dump(), true},
      {"the same, pretty-printed as the mirror file held it", false, sealed_list(1).dump(2), true},
      {"a later version stays protected: its unlock says it cannot be opened", false, sealed_list(2).dump(), true},
      {"vault.json decides once it exists: nothing replaces it", true, sealed_list(1).dump(), false},
      {"no stored value", false, std::nullopt, false},
      {"a readable list is the page's", false, R"([{"service":"Mail","id":"a","pass":"x","memo":""}])", false},
      {"an empty list is the page's", false, "[]", false},
      {"damaged text is the page's to copy aside", false, "{\"format\":\"quillbox-sealed\"", false},
      {"the sealed format with a field missing is damaged", false, missing_nonce.dump(), false},
      {"another object", false, R"({"format":"other","version":1})", false},
  };
  for (const Case& c : cases) {
    // The view borrows the text held in `cases`, which outlives the call, so nothing is copied.
    // Both branches are spelled as the same optional type, and a missing value stays missing
    // instead of turning into empty text.
    const std::optional<std::string_view> stored = c.stored ? std::optional<std::string_view>(*c.stored) : std::nullopt;
    EXPECT_EQ(moves_into_vault(c.vault_exists, stored), c.moves_in) << c.reason;
  }
}

}  // namespace
}  // namespace quillbox::core
