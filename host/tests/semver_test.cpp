/*
 * Checks that version text is split into its parts, printed back unchanged, and refused when
 * malformed.
 */
#include "core/semver.hpp"

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

TEST(SemverTest, ParsesTheParts) {
  const auto version = parse_semver("1.2.0");
  ASSERT_TRUE(version.has_value()) << version.error();
  EXPECT_EQ(*version, (Semver{1, 2, 0, "", ""}));

  const auto full = parse_semver("10.20.30-rc.1+build.5");
  ASSERT_TRUE(full.has_value()) << full.error();
  EXPECT_EQ(*full, (Semver{10, 20, 30, "rc.1", "build.5"}));

  // Only the first hyphen separates the pre-release; later ones belong to it. Build metadata is
  // kept as text, so `001` keeps its zeros.
  const auto dashes = parse_semver("1.0.0-alpha-1+001");
  ASSERT_TRUE(dashes.has_value()) << dashes.error();
  EXPECT_EQ(dashes->pre_release, "alpha-1");
  EXPECT_EQ(dashes->build, "001");
}

TEST(SemverTest, TextFormRoundTrips) {
  // The last entry is the largest value of an unsigned 64-bit integer.
  for (const char* text : {"1.2.0", "0.0.0", "1.0.0-alpha", "1.0.0+20130313144700", "1.0.0-beta.11+exp.sha.5114f85",
                           "18446744073709551615.0.0"}) {
    const auto version = parse_semver(text);
    ASSERT_TRUE(version.has_value()) << text << ": " << version.error();
    EXPECT_EQ(to_text(*version), text);
  }
}

TEST(SemverTest, RejectsMalformedText) {
  // `1.2.0-01` fails because a numeric pre-release part may not start with a zero. The last entry
  // is one above the 64-bit maximum and must be refused, not wrapped to 0.
  for (const char* text : {"", "1", "1.2", "1.2.0.4", "01.2.0", "1.02.0", "1.2.00", "v1.2.0", " 1.2.0", "1.2.0 ",
                           "1.2.x", "-1.2.0", "1.2.0-", "1.2.0+", "1.2.0-a..b", "1.2.0-01", "1.2.0-a_b", "1.2.0+a+b",
                           "18446744073709551616.0.0"}) {
    EXPECT_FALSE(parse_semver(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace quillbox::core
