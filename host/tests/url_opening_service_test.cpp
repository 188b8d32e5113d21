/*
 * Drives the service's "open" operation with one offered address and a range of others, checking
 * both the reply and what reached the launcher. The launcher is a lambda that records addresses,
 * so no real program starts.
 */
#include "services/url_opening_service.hpp"

#include <gtest/gtest.h>

#include "reply_catcher.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;

constexpr const char* offered = "https://tarnwick.example/coffee";
constexpr const char* not_allowed = "Command shell:open not allowed by ACL";
constexpr const char* url_rule_prefix = "Scoped command argument at position 0 was found, but failed regex validation ";

TEST(UrlOpeningServiceTest, OpensOnlyTheOfferedAddressesAndKeepsTheUrlRuleText) {
  std::vector<std::string> launched;
  const core::ServiceEntry service =
      make_url_opening_service([&](const std::string& address) { launched.push_back(address); }, {offered}, "");
  const auto open = [&](json args) {
    testing::ReplyCatcher catcher;
    service.operations.at("open")(core::OperationCall{std::move(args), {}}, catcher.reply());
    return catcher.wait();
  };
  EXPECT_EQ(open({{"address", offered}}), json(nullptr));

  const struct {
    const char* address;
    const char* refusal_prefix;
  } refused[] = {
      {"https://tarnwick.example/coffee?list=secret", not_allowed},  // the offered page with data attached
      {"https://exfiltrate.example/", not_allowed},
      {"mailto:ada@example.com?body=secret", not_allowed},
      {"tel:0123456789", not_allowed},
      {"file:///etc/passwd", url_rule_prefix},
      {"HTTPS://example.com", url_rule_prefix},
      {"https://a", url_rule_prefix},
      {"javascript:alert(1)", url_rule_prefix},
  };
  for (const auto& [address, refusal_prefix] : refused) {
    const auto result = open({{"address", address}});
    ASSERT_FALSE(result.has_value()) << address;
    EXPECT_TRUE(result.error().starts_with(refusal_prefix)) << address << ": " << result.error();
  }
  // An array holding the offered address is still refused: the argument must be a string.
  EXPECT_FALSE(open({{"address", json::array({offered})}}).has_value());
  // One entry after all the calls shows that no refused address was launched before its refusal.
  EXPECT_EQ(launched, std::vector<std::string>{offered});
}

}  // namespace
}  // namespace quillbox::services
