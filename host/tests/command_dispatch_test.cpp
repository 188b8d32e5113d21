/*
 * Checks dispatch_command, whose answer has two layers: the outer optional says whether the name
 * is known at all, and the CommandResult inside holds either the JSON reply or an error text.
 * Tests of known commands go through run(), which removes the outer layer, while the test of
 * unknown names looks at that layer directly.
 */
#include "core/command_dispatch.hpp"

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

using nlohmann::json;

const Semver package_version{1, 2, 0, "", ""};

// Uses ADD_FAILURE because the fatal gtest macros cannot be used in a function that returns a
// value. The test goes on with an error result, so the caller's own checks fail too instead of
// reading an empty optional.
CommandResult run(std::string_view name, const json& args) {
  const auto result = dispatch_command(name, args, package_version);
  if (!result) ADD_FAILURE() << name << " was not handled";
  return result.value_or(CommandResult(std::unexpect, "not handled"));
}

TEST(HostCommandsTest, GetAppVersionAnswersTheVersionTextWhateverThePagePasses) {
  // Null, an empty object, an unrelated key and an array all give the same answer, because this
  // command does not read its arguments.
  for (const json& args : {json(), json::object(), json{{"name", 5}}, json::array({1, 2})}) {
    const CommandResult result = run("get_app_version", args);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, json("1.2.0"));
  }
  // The two text parts bring their own separators: "rc.1" adds "-rc.1" and "7" adds "+7". Both are
  // empty in package_version, which therefore prints as plain "1.2.0".
  const auto pre_release = dispatch_command("get_app_version", json(), Semver{2, 0, 1, "rc.1", "7"});
  ASSERT_TRUE(pre_release && pre_release->has_value());
  EXPECT_EQ(**pre_release, json("2.0.1-rc.1+7"));
}

TEST(HostCommandsTest, GreetUsesTheNameExactlyAsReceived) {
  struct Case {
    std::string name;
    std::string reply;
  };
  // The name is neither trimmed, escaped nor required to have characters, so an empty one gives
  // "Hello, ! You've been greeted from the host."
  for (const Case& c : {Case{"Ada", "Hello, Ada! You've been greeted from the host."},
                        Case{"", "Hello, ! You've been greeted from the host."},
                        Case{"  <b>太郎</b> ", "Hello,   <b>太郎</b> ! You've been greeted from the host."}}) {
    const CommandResult result = run("greet", json{{"name", c.name}, {"other", 1}});
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, json(c.reply));
  }
}

TEST(HostCommandsTest, GreetRejectsArgumentsItCannotDecode) {
  struct Case {
    json args;
    std::string error;
  };
  const std::string prefix = "invalid args `name` for command `greet`: ";
  const std::string missing = prefix + "command greet missing required key name";
  // The first four have no "name" key, counting the wrong case and the array, and share one
  // message. The others have the key with a wrong type, and the message shows the value as well
  // for numbers and booleans. Floating point numbers keep a decimal part and never use an
  // exponent: 2.0 stays "2.0", apart from integer 2, and 1e21 is written out with all its digits.
  for (const Case& c : {
           Case{json(), missing},
           Case{json::object(), missing},
           Case{json{{"Name", "Ada"}}, missing},
           Case{json::array({"Ada"}), missing},
           Case{json{{"name", 5}}, prefix + "invalid type: integer `5`, expected a borrowed string"},
           Case{json{{"name", -7}}, prefix + "invalid type: integer `-7`, expected a borrowed string"},
           Case{json{{"name", 1.5}}, prefix + "invalid type: floating point `1.5`, expected a borrowed string"},
           Case{json{{"name", 2.0}}, prefix + "invalid type: floating point `2.0`, expected a borrowed string"},
           Case{json{{"name", 1e21}},
                prefix + "invalid type: floating point `1000000000000000000000.0`, expected a borrowed string"},
           Case{json{{"name", true}}, prefix + "invalid type: boolean `true`, expected a borrowed string"},
           Case{json{{"name", false}}, prefix + "invalid type: boolean `false`, expected a borrowed string"},
           Case{json{{"name", nullptr}}, prefix + "invalid type: null, expected a borrowed string"},
           Case{json{{"name", json::array({"Ada"})}}, prefix + "invalid type: sequence, expected a borrowed string"},
           Case{json{{"name", json{{"first", "Ada"}}}}, prefix + "invalid type: map, expected a borrowed string"},
       }) {
    const CommandResult result = run("greet", c.args);
    ASSERT_FALSE(result.has_value()) << c.args.dump();
    EXPECT_EQ(result.error(), c.error) << c.args.dump();
  }
}

TEST(HostCommandsTest, UnknownNamesAndCaseVariantsAreNotHandled) {
  for (const char* name : {"Greet", "GET_APP_VERSION", "get_app_version ", "greet2", "", "plugin"}) {
    // An empty outer optional carries no error text, so the caller words the answer itself, with
    // command_not_found_text.
    EXPECT_FALSE(dispatch_command(name, json::object(), package_version).has_value()) << name;
  }
  EXPECT_EQ(command_not_found_text("Greet"), "Command Greet not found");
}

}  // namespace
}  // namespace quillbox::core
