#include "core/url_rule.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace quillbox::core {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Compiled once; a compiled pattern is safe to share between threads for matching. Null only if
// this PCRE2 lacks Unicode support, and then every address is refused.
const pcre2_code* compiled_rule() {
  static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    return std::unique_ptr<pcre2_code, CodeDeleter>(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(url_rule_expression.data()), url_rule_expression.size(),
                      PCRE2_UTF | PCRE2_UCP, &error_code, &error_offset, nullptr));
  }();
  return code.get();
}

std::string rejection_text() {
  return "Scoped command argument at position 0 was found, but failed regex validation " +
         std::string(url_rule_expression);
}

}  // namespace

std::expected<void, std::string> check_url_rule(std::string_view address) {
  const pcre2_code* code = compiled_rule();
  if (code == nullptr) return std::unexpected(rejection_text());
  const std::unique_ptr<pcre2_match_data, MatchDataDeleter> match_data(
      pcre2_match_data_create_from_pattern(code, nullptr));
  if (!match_data) return std::unexpected(rejection_text());
  // Text that is not valid UTF-8 makes the match fail with an error code, which rejects too.
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0,
                                 match_data.get(), nullptr);
  if (result < 0) return std::unexpected(rejection_text());
  return {};
}

}  // namespace quillbox::core
