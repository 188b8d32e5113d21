#include "core/url_rule.hpp"

#include <ostream>

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

struct UrlCase {
  const char* address;
  bool passes;
};

std::ostream& operator<<(std::ostream& out, const UrlCase& c) { return out << c.address; }

class UrlRuleTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlRuleTest, DecidesByTheExpression) {
  const auto result = check_url_rule(GetParam().address);
  if (GetParam().passes) {
    EXPECT_TRUE(result.has_value()) << GetParam().address;
  } else {
    ASSERT_FALSE(result.has_value()) << GetParam().address;
    EXPECT_EQ(result.error(),
              "Scoped command argument at position 0 was found, but failed regex validation "
              "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlRuleTest,
    ::testing::Values(
        UrlCase{"https://tarnwick.example/quillbox/coffee", true}, UrlCase{"https://ab", true},
        UrlCase{"http://example.com", true}, UrlCase{"https://a", false}, UrlCase{"https://", false},
        UrlCase{"https://a/", true},  // one word character, then any character
        UrlCase{"https:///x", false}, UrlCase{"https://-x", false},
        UrlCase{"HTTPS://example.com", false}, UrlCase{"Https://example.com", false},
        UrlCase{"mailto:someone@example.com", true}, UrlCase{"tel:0123456789", true}, UrlCase{"tel:1", false},
        UrlCase{"mailto:", false}, UrlCase{"MAILTO:a@b", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"ftp://example.com", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"data:text/html,x", false}, UrlCase{"", false},
        // Anchored at the start only.
        UrlCase{" https://example.com", false}, UrlCase{"xhttps://example.com", false},
        // Word characters in the Unicode sense.
        UrlCase{"https://例え.jp", true}, UrlCase{"https://ö", false}, UrlCase{"https://öx", true},
        UrlCase{"https://é.fr", true},
        // "." does not take a line feed, so the character after the word must not be one.
        UrlCase{"https://a\nb", false}, UrlCase{"https://ab\n", true},
        // Text that is not UTF-8 is refused rather than misread.
        UrlCase{"https://ab\xff", false}));

}  // namespace
}  // namespace quillbox::core
