/*
 * Checks the JSON text form of a sealed list in both directions: printing gives a fixed shape that
 * parses back to the same values, and parsing refuses malformed text with a fault that tells
 * damage from an unknown version. No encryption takes place; salt, nonce and ciphertext are plain
 * filler bytes. The refusal and acceptance tests start from one well-formed list and change parts
 * of it.
 */
#include "core/sealed_format.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quillbox::core {
namespace {

using nlohmann::json;

// A well-formed list: 16 zero bytes of salt, 24 of nonce, a ciphertext of one tag's length.
json valid_list() {
  // The costs sit at the lowest values the parser accepts, 3 passes and 67108864 bytes (64 MiB),
  // so the refusal cases can step just below them.
  return {{"format", "quillbox-sealed"},
          {"version", 1},
          {"kdf",
           {{"algorithm", "argon2id"}, {"opslimit", 3}, {"memlimit", 67108864}, {"salt", "AAAAAAAAAAAAAAAAAAAAAA=="}}},
          {"cipher", "xchacha20poly1305-ietf"},
          {"nonce", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
          {"ciphertext", "AAAAAAAAAAAAAAAAAAAAAA=="}};
}

TEST(SealedFormatTest, PrintsTheFixedShapeAndReadsItBack) {
  SealedList sealed;
  sealed.kdf.opslimit = 4;
  sealed.kdf.memlimit = 134217728;
  // Each position gets its own value, and the nonce starts at 200, so shifted, reversed or
  // exchanged bytes would show up when the list is read back.
  for (std::size_t i = 0; i < sealed.kdf.salt.size(); ++i) sealed.kdf.salt[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < sealed.nonce.size(); ++i) sealed.nonce[i] = static_cast<std::uint8_t>(200 + i);
  // 37 bytes is no multiple of three, so the ciphertext also exercises Base64 padding.
  sealed.ciphertext.assign(37, 0xAB);

  const std::string text = print_sealed_list(sealed);
  // The first 60 characters are exactly the four opening lines, which fixes the two-space indent
  // and the line breaks as well as the leading keys.
  EXPECT_EQ(text.substr(0, 60), "{\n  \"format\": \"quillbox-sealed\",\n  \"version\": 1,\n  \"kdf\": {\n");
  EXPECT_NE(text.find("\"salt\": \"AAECAwQFBgcICQoLDA0ODw==\""), std::string::npos) << text;
  const auto order = {"\"format\"", "\"version\"", "\"kdf\"", "\"algorithm\"", "\"opslimit\"", "\"memlimit\"",
                      "\"salt\"",   "\"cipher\"",  "\"nonce\"", "\"ciphertext\""};
  // Every key must be found strictly after the one before it. Starting at 0 works because the text
  // opens with a brace, so even the first key lies further on.
  std::size_t last = 0;
  for (const char* key : order) {
    const auto at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key << " out of order";
    last = at;
  }

  const auto read = parse_sealed_list(text);
  ASSERT_TRUE(read.has_value()) << read.error().detail;
  EXPECT_EQ(read->kdf.opslimit, 4U);
  EXPECT_EQ(read->kdf.memlimit, 134217728U);
  EXPECT_EQ(read->kdf.salt, sealed.kdf.salt);
  EXPECT_EQ(read->nonce, sealed.nonce);
  EXPECT_EQ(read->ciphertext, sealed.ciphertext);
}

TEST(SealedFormatTest, RefusesEveryMalformedList) {
  struct Case {
    const char* why;
    std::string text;
    SealedFault fault;
  };
  // Builds a fresh valid list for each case and applies one change to it, so a refusal can only
  // stem from that change.
  const auto changed = [](auto change) {
    json list = valid_list();
    change(list);
    return list.dump();
  };
  // A version that is a number other than 1 is unknown, even 0, -1 or 1.5; a missing version or
  // one given as text is damage. The limits are probed one step outside: 67108863 is a byte under
  // 64 MiB and 1073741825 a byte over 1 GiB. Lengths are probed through Base64: 20 characters
  // without padding decode to 15 bytes, one too few for the salt and for the ciphertext's 16-byte
  // tag.
  const Case cases[] = {
      {"not JSON", "{\"format\": \"quillbox-sealed\",", SealedFault::damaged},
      {"an array, as the list is stored unprotected", "[]", SealedFault::damaged},
      {"another format", changed([](json& l) { l["format"] = "quillbox-sealed-2"; }), SealedFault::damaged},
      {"format missing", changed([](json& l) { l.erase("format"); }), SealedFault::damaged},
      {"version missing", changed([](json& l) { l.erase("version"); }), SealedFault::damaged},
      {"version as text", changed([](json& l) { l["version"] = "1"; }), SealedFault::damaged},
      {"a later version", changed([](json& l) { l["version"] = 2; }), SealedFault::unknown_version},
      {"version zero", changed([](json& l) { l["version"] = 0; }), SealedFault::unknown_version},
      {"a negative version", changed([](json& l) { l["version"] = -1; }), SealedFault::unknown_version},
      {"a fractional version", changed([](json& l) { l["version"] = 1.5; }), SealedFault::unknown_version},
      {"another algorithm", changed([](json& l) { l["kdf"]["algorithm"] = "argon2i"; }), SealedFault::damaged},
      {"kdf not an object", changed([](json& l) { l["kdf"] = "argon2id"; }), SealedFault::damaged},
      {"opslimit below 3", changed([](json& l) { l["kdf"]["opslimit"] = 2; }), SealedFault::damaged},
      {"opslimit far too high", changed([](json& l) { l["kdf"]["opslimit"] = 4000000000U; }), SealedFault::damaged},
      {"opslimit negative", changed([](json& l) { l["kdf"]["opslimit"] = -3; }), SealedFault::damaged},
      {"opslimit fractional", changed([](json& l) { l["kdf"]["opslimit"] = 3.5; }), SealedFault::damaged},
      {"memlimit below 64 MiB", changed([](json& l) { l["kdf"]["memlimit"] = 67108863; }), SealedFault::damaged},
      {"memlimit above 1 GiB", changed([](json& l) { l["kdf"]["memlimit"] = 1073741825ULL; }), SealedFault::damaged},
      {"memlimit as text", changed([](json& l) { l["kdf"]["memlimit"] = "67108864"; }), SealedFault::damaged},
      {"salt of 15 bytes", changed([](json& l) { l["kdf"]["salt"] = "AAAAAAAAAAAAAAAAAAAA"; }), SealedFault::damaged},
      {"salt of 17 bytes", changed([](json& l) { l["kdf"]["salt"] = "AAAAAAAAAAAAAAAAAAAAAAA="; }),
       SealedFault::damaged},
      {"salt without padding", changed([](json& l) { l["kdf"]["salt"] = "AAAAAAAAAAAAAAAAAAAAAA"; }),
       SealedFault::damaged},
      {"salt in the URL alphabet", changed([](json& l) { l["kdf"]["salt"] = "AAAAAAAAAAAAAAAAAAAA-_=="; }),
       SealedFault::damaged},
      {"another cipher", changed([](json& l) { l["cipher"] = "aes256gcm"; }), SealedFault::damaged},
      {"nonce of 12 bytes", changed([](json& l) { l["nonce"] = "AAAAAAAAAAAAAAAA"; }), SealedFault::damaged},
      {"nonce not Base64", changed([](json& l) { l["nonce"] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*"; }),
       SealedFault::damaged},
      {"ciphertext missing", changed([](json& l) { l.erase("ciphertext"); }), SealedFault::damaged},
      {"ciphertext shorter than its tag", changed([](json& l) { l["ciphertext"] = "AAAAAAAAAAAAAAAAAAAA"; }),
       SealedFault::damaged},
      {"ciphertext as an array", changed([](json& l) { l["ciphertext"] = json::array({0}); }), SealedFault::damaged},
  };
  // The unchanged list has to parse; otherwise the cases below could all be refused for a reason
  // that has nothing to do with their change.
  EXPECT_TRUE(parse_sealed_list(valid_list().dump()).has_value());
  for (const Case& c : cases) {
    const auto read = parse_sealed_list(c.text);
    // Ends the test on an accepted list, because the next line reads the error, which exists only
    // after a refusal.
    ASSERT_FALSE(read.has_value()) << c.why;
    EXPECT_EQ(read.error().fault, c.fault) << c.why << ": " << read.error().detail;
  }
}

TEST(SealedFormatTest, AcceptsHigherCostsAndUnknownExtraKeys) {
  json list = valid_list();
  // Both upper limits are inclusive: 32 passes and 1073741824 bytes, exactly 1 GiB, are accepted,
  // one byte less than the refused memlimit above.
  list["kdf"]["opslimit"] = 32;
  list["kdf"]["memlimit"] = 1073741824ULL;
  // A key the format does not know is ignored rather than treated as damage.
  list["comment"] = "written by another tool";
  const auto read = parse_sealed_list(list.dump());
  ASSERT_TRUE(read.has_value()) << read.error().detail;
  EXPECT_EQ(read->kdf.opslimit, 32U);
  EXPECT_EQ(read->kdf.memlimit, 1073741824U);
}

}  // namespace
}  // namespace quillbox::core
