/*
 * Checks that the `open` operation hands an address to the launcher only after it has passed a
 * rule, and otherwise replies with an error. The launcher here only records addresses, so nothing
 * is really opened.
 */
#include "services/shell_service.hpp"

#include <gtest/gtest.h>

#include "reply_catcher.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;

TEST(ShellServiceTest, OnlyAddressesThatPassTheUrlRuleAreLaunched) {
  std::vector<std::string> launched;
  const core::ServiceEntry service = make_shell_service([&](const std::string& address) { launched.push_back(address); }, "");
  const auto open = [&](json args) {
    testing::ReplyCatcher catcher;
    service.operations.at("open")(core::OperationCall{std::move(args), {}}, catcher.reply());
    return catcher.wait();
  };
  EXPECT_EQ(open({{"address", "https://tarnwick.example/coffee"}}), json(nullptr));
  EXPECT_EQ(open({{"address", "mailto:ada@example.com"}}), json(nullptr));
  // The scheme is matched in lower case only, and a known scheme alone is not enough: `https`
  // followed by a single letter is refused too.
  for (const char* refused : {"file:///etc/passwd", "HTTPS://example.com", "https://a", "javascript:alert(1)"}) {
    const auto result = open({{"address", refused}});
    ASSERT_FALSE(result.has_value()) << refused;
    EXPECT_TRUE(result.error().starts_with("Scoped command argument at position 0 was found, but failed regex validation "))
        << result.error();
  }
  EXPECT_FALSE(open({{"address", json::array({"https://example.com"})}}).has_value());
  // Comparing the whole list proves that no refused address reached the launcher.
  EXPECT_EQ(launched, (std::vector<std::string>{"https://tarnwick.example/coffee", "mailto:ada@example.com"}));
}

}  // namespace
}  // namespace quillbox::services
