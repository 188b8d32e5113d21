/*
 * Checks the gate between the page and the host: which messages are accepted as calls, how a
 * command is read from a call's arguments, and how a reply becomes text. `accept_envelope` gets
 * the message, the expected secret and the sender's address, and yields the operation with its
 * arguments or an error text. Most cases start from a valid envelope and spoil one thing, so the
 * expected error shows which check refused it.
 */
#include "core/bridge_envelope.hpp"

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

using nlohmann::json;

constexpr std::string_view secret = "3f9f350241c93d6fd1e121090d37cc3e8bf6f5b64014b8935538fb2c0105145c";
constexpr std::string_view app_page = "quillbox://localhost/";
// One text covers a wrong sender, a wrong secret and a message that is no object, so the reply
// does not tell which of them it was.
const std::string refused_text = "the bridge refused a message that did not come from the application";

// Builds a message with the right secret. Both parameters are json, so a test can also pass a
// number, a null or an array where a valid call has a text or an object.
json envelope(json op, json args = json::object()) { return json{{"secret", secret}, {"op", op}, {"args", args}}; }

TEST(BridgeEnvelopeTest, AcceptsAWellFormedCallFromTheAppPage) {
  const auto accepted = accept_envelope(envelope("fs:exists", {{"path", "/x"}}), secret, app_page);
  ASSERT_TRUE(accepted.has_value()) << accepted.error();
  EXPECT_EQ(accepted->operation, "fs:exists");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(accepted->args, (json{{"path", "/x"}}));

  // Missing arguments count as an empty object, unlike a null, which the malformed cases below
  // expect to be refused.
  const auto without_args = accept_envelope(json{{"secret", secret}, {"op", "app:name"}}, secret, app_page);
  ASSERT_TRUE(without_args.has_value()) << without_args.error();
  EXPECT_EQ(without_args->args, json::object());
}

TEST(BridgeEnvelopeTest, RejectsMalformedEnvelopes) {
  struct Case {
    const char* name;
    json message;
    std::string error;
  };
  // As long as the real secret, so only the content can give it away; the cut and lengthened
  // secrets further down cover the length.
  const std::string other_secret(secret.size(), 'a');
  // Operations are expected as a service and a name joined by one colon, and the refusal quotes
  // the text it was given. Where the operation or the arguments are at fault the secret is right,
  // so the refusal has to come from the later check.
  const Case cases[] = {
      {"not an object", json::array({secret, "fs:exists"}), refused_text},
      {"null", json(nullptr), refused_text},
      {"secret missing", json{{"op", "fs:exists"}, {"args", json::object()}}, refused_text},
      {"secret of another launch", json{{"secret", other_secret}, {"op", "fs:exists"}}, refused_text},
      {"secret cut short", json{{"secret", secret.substr(1)}, {"op", "fs:exists"}}, refused_text},
      {"secret with a tail", json{{"secret", std::string(secret) + "0"}, {"op", "fs:exists"}}, refused_text},
      {"secret as a number", json{{"secret", 42}, {"op", "fs:exists"}}, refused_text},
      {"operation missing", json{{"secret", secret}}, "a bridge message names no operation"},
      {"operation as a number", envelope(7), "a bridge message names no operation"},
      {"operation without service", envelope("exists"), "unknown operation `exists`"},
      {"operation with empty name", envelope("fs:"), "unknown operation `fs:`"},
      {"operation in capitals", envelope("FS:exists"), "unknown operation `FS:exists`"},
      {"operation in camel case", envelope("fs:readTextFile"), "unknown operation `fs:readTextFile`"},
      {"operation with two colons", envelope("fs:exists:x"), "unknown operation `fs:exists:x`"},
      {"arguments as an array", envelope("fs:exists", json::array({"/x"})), "the arguments of `fs:exists` are not an object"},
      {"arguments as a text", envelope("fs:exists", "/x"), "the arguments of `fs:exists` are not an object"},
      {"arguments null", envelope("fs:exists", nullptr), "the arguments of `fs:exists` are not an object"},
      {"unknown field", json{{"secret", secret}, {"op", "fs:exists"}, {"callback", 1}},
       "unknown field `callback` in a bridge message"},
  };
  for (const Case& c : cases) {
    const auto accepted = accept_envelope(c.message, secret, app_page);
    ASSERT_FALSE(accepted.has_value()) << c.name;
    // The whole text is compared, so rewording a message in the bridge means changing it here too.
    EXPECT_EQ(accepted.error(), c.error) << c.name;
  }
}

TEST(BridgeEnvelopeTest, OnlyTheAppPageMaySendEvenWithTheRightSecret) {
  struct Case {
    std::optional<std::string_view> page;
    bool accepted;
  };
  const Case cases[] = {
      {"quillbox://localhost/", true},
      {"quillbox://localhost", true},
      {"quillbox://localhost/index.html?x#y", true},
      {std::nullopt, false},
      {"", false},
      {"https://example.com/", false},
      {"quillbox://localhost.example.com/", false},
      {"quillbox://localhostx/", false},
      {"quillbox://other/", false},
      {"file:///quillbox://localhost/", false},
      {"about:blank", false},
  };
  for (const Case& c : cases) {
    const auto accepted = accept_envelope(envelope("app:name"), secret, c.page);
    EXPECT_EQ(accepted.has_value(), c.accepted) << c.page.value_or("(no address)");
    // EXPECT_EQ does not end the test, so a page accepted by mistake still gets here; reading
    // `error()` from a result that holds a value would be undefined.
    if (!c.accepted && !accepted) {
      EXPECT_EQ(accepted.error(), refused_text);
    }
  }
}

// The message and the expected secret agree here, so comparing the two is not enough to refuse the
// call.
TEST(BridgeEnvelopeTest, AnEmptyExpectedSecretAcceptsNothing) {
  EXPECT_FALSE(accept_envelope(json{{"secret", ""}, {"op", "app:name"}}, "", app_page).has_value());
}

// An absent `args` gives an empty optional, while an explicit null gives an optional holding a
// json null. A command can thus tell "not given" from "given as null".
TEST(BridgeEnvelopeTest, CommandInvocationKeepsAbsentArgumentsAbsent) {
  const auto bare = command_invocation(json{{"cmd", "get_app_version"}});
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->name, "get_app_version");
  EXPECT_FALSE(bare->args.has_value());

  const auto with_null = command_invocation(json{{"cmd", "greet"}, {"args", nullptr}});
  ASSERT_TRUE(with_null.has_value());
  ASSERT_TRUE(with_null->args.has_value());
  EXPECT_TRUE(with_null->args->is_null());

  // `cmd` has to be there and be a text; a number, a null or another field name ends in the same
  // error.
  for (const json& args : {json::object(), json{{"cmd", 5}}, json{{"cmd", nullptr}}, json{{"name", "greet"}}}) {
    const auto invocation = command_invocation(args);
    ASSERT_FALSE(invocation.has_value()) << args.dump();
    EXPECT_EQ(invocation.error(), "a command call names no command");
  }
}

TEST(BridgeEnvelopeTest, ReplyTextIsJsonDataEvenForAwkwardTexts) {
  struct Case {
    json value;
    std::string text;
  };
  // The text with a zero byte is built with its length, 8, because a plain literal would end at
  // "nul". In the file name, the lone byte E9 becomes the three bytes EF BF BD, the UTF-8 form of
  // the replacement character U+FFFD.
  const Case cases[] = {
      {json(nullptr), "null"},
      {json(true), "true"},
      {json("1.2.0"), "\"1.2.0\""},
      // Markup and line separators stay inside the string; the page parses, never evaluates.
      {json("</script><script>alert(1)</script>"), "\"</script><script>alert(1)</script>\""},
      {json("a\u2028b\"c\\"), "\"a\u2028b\\\"c\\\\\""},
      {json(std::string("nul\0byte", 8)), "\"nul\\u0000byte\""},
      // A file name that is not valid UTF-8 is repaired instead of failing the reply.
      {json(std::string("/tmp/caf\xE9.csv")), "\"/tmp/caf\xEF\xBF\xBD.csv\""},
      {json::array({"/a", "/b"}), "[\"/a\",\"/b\"]"},
  };
  for (const Case& c : cases) {
    const std::string text = reply_text(c.value);
    EXPECT_EQ(text, c.text);
    // With exceptions turned off the parser returns a discarded value for bad input, so a broken
    // reply fails this check and the remaining cases still run.
    EXPECT_FALSE(json::parse(text, nullptr, false).is_discarded()) << text;
  }
}

}  // namespace
}  // namespace quillbox::core
