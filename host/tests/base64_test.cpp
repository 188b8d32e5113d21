/*
 * Checks the Base64 encoder and decoder against known pairs, against each other over all byte
 * values, and against texts the decoder must refuse.
 */
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The last pair gives its length, since the text would otherwise end at the zero byte; its
  // encoding uses both "+" and "/".
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xEF\xBB\xBF\xFF\x00\xFE", 6), "77u//wD+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64_encode(bytes_of(c.bytes)), c.text);
    const auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded.has_value()) << c.text << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes_of(c.bytes)) << c.text;
  }
}

TEST(Base64Test, EveryByteValueSurvivesTheRoundTrip) {
  std::vector<std::uint8_t> all;
  // 7 is odd, so each run of 256 steps yields every byte value once. Three runs put each value at
  // every position of a three-byte group, and the extra byte forces padding.
  for (int i = 0; i < 256 * 3 + 1; ++i) all.push_back(static_cast<std::uint8_t>(i * 7));
  const auto decoded = base64_decode(base64_encode(all));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, all);
}

TEST(Base64Test, DecodingRefusesWhatWouldSilentlyChangeTheFile) {
  // "Zh==" and "Zm9=" have leftover bits that are not zero: a lenient decoder would read "Zh==" as
  // "f", which encodes back to "Zg==".
  for (const char* text : {"Zg", "Zg=", "Zm9", "Zg===", "====", "Z===", "Zm9v\n", "Zm 9v", "Zm9v!A==", "Zh==",
                           "Zm9=", "=Zm9", "Zg==Zm9v", "Zm-_", "\xC3\xA9\xC3\xA9"}) {
    EXPECT_FALSE(base64_decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace quillbox::core
