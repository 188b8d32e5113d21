#include "core/bridge_routing.hpp"

#include <gtest/gtest.h>

#include "page_table.hpp"
#include "reply_catcher.hpp"

namespace quillbox::core {
namespace {

using nlohmann::json;
using testing::ReplyCatcher;

const CallSite main_window{"main", "", CallOrigin::local};

// The shipped permission set, a command handler that knows one name, and services whose
// operations record the calls they receive.
class BridgeRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parsed = PermissionSet::parse(generated::permission_source());
    // A fatal failure in SetUp keeps the test body from running, so no test routes against an
    // empty permission set.
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    m_permissions = std::move(*parsed);
    for (const char* service : {"fs", "opener", "dialog"}) {
      ServiceEntry entry{.name = service, .page_script = std::nullopt, .operations = {}, .init = {}};
      for (const char* name : {"exists", "read_text_file", "open_url", "confirm", "open"}) {
        // The joined name, such as "fs:exists", is captured by value because the operation runs
        // long after the loop variables are gone.
        entry.operations[name] = [this, operation = std::string(service) + ":" + name](const OperationCall& call, Reply reply) {
          m_calls.push_back({operation, call});
          reply(json("ran " + operation));
        };
      }
      m_services.add(std::move(entry));
    }
    // Returning false leaves the reply untouched, so the "not found" text the tests expect has to
    // come from the router.
    m_commands = [this](CommandCall& call) {
      if (call.name != "ping") return false;
      m_command_args.push_back(call.args);
      call.reply(json("pong"));
      return true;
    };
  }

  std::expected<json, std::string> route(std::string operation, json args, const CallSite& caller = main_window) {
    ReplyCatcher catcher;
    route_bridge_call(Envelope{std::move(operation), std::move(args)}, caller, m_services, m_commands, m_permissions,
                      catcher.reply());
    EXPECT_EQ(catcher.settlements(), 1);
    // The wait is entered only after settlement, so a path that drops its reply shows up as the
    // error "never settled".
    return catcher.settled() ? catcher.wait() : std::unexpected(std::string("never settled"));
  }

  PermissionSet m_permissions;
  ServiceRegistry m_services;
  CommandHandler m_commands;
  std::vector<std::pair<std::string, OperationCall>> m_calls;
  std::vector<std::optional<json>> m_command_args;
};

TEST_F(BridgeRoutingTest, CommandsSkipThePermissionSetAndMatchTheirNameExactly) {
  EXPECT_EQ(route("core:invoke", {{"cmd", "ping"}}), json("pong"));
  EXPECT_EQ(route("core:invoke", {{"cmd", "ping"}, {"args", {{"n", 1}}}}), json("pong"));
  // A window the set does not know may still invoke commands: they are outside the set.
  EXPECT_EQ(route("core:invoke", {{"cmd", "ping"}}, CallSite{"other", "", CallOrigin::local}), json("pong"));
  ASSERT_EQ(m_command_args.size(), 3u);
  // A command sent without "args" reaches the handler as an absent optional, not as a JSON null.
  EXPECT_FALSE(m_command_args[0].has_value());
  EXPECT_EQ(m_command_args[1], (json{{"n", 1}}));

  // Near misses in case and spacing, the empty name, and a real operation name. The last shows
  // that a command name is not looked up among the services, as m_calls stays empty.
  for (const char* name : {"Ping", "PING", "ping ", "", "fs:exists"}) {
    const auto result = route("core:invoke", {{"cmd", name}});
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), std::string("Command ") + name + " not found");
  }
  EXPECT_EQ(route("core:invoke", {{"name", "ping"}}), std::unexpected(std::string("a command call names no command")));
  EXPECT_TRUE(m_calls.empty());
}

TEST_F(BridgeRoutingTest, RefusedOperationsNeverRun) {
  struct Case {
    std::string operation;
    CallSite caller;
  };
  // The fixture carries the first two operations, so only the permission set can stop them. No
  // service here is called webview or shell, yet the answer is still the ACL text and not "not
  // found", so permission is decided before the lookup. The last two change only the window or the
  // origin of a call that the local main window may make.
  const Case cases[] = {
      {"opener:open_url", main_window},
      {"dialog:confirm", main_window},
      {"webview:print", main_window},
      {"shell:execute", main_window},
      {"fs:exists", CallSite{"other", "", CallOrigin::local}},
      {"fs:exists", CallSite{"main", "", CallOrigin::remote}},
  };
  for (const Case& c : cases) {
    const auto result = route(c.operation, {{"path", "/x"}}, c.caller);
    ASSERT_FALSE(result.has_value()) << c.operation;
    EXPECT_EQ(result.error(), "Command " + c.operation + " not allowed by ACL");
  }
  EXPECT_TRUE(m_calls.empty());
}

TEST_F(BridgeRoutingTest, PermittedOperationsRunWithTheirEntriesPathScope) {
  EXPECT_EQ(route("fs:exists", {{"path", "/x"}}), json("ran fs:exists"));
  EXPECT_EQ(route("dialog:open", json::object()), json("ran dialog:open"));
  ASSERT_EQ(m_calls.size(), 2u);
  EXPECT_EQ(m_calls[0].second.args, (json{{"path", "/x"}}));
  EXPECT_EQ(m_calls[0].second.scope.allow, (std::vector<std::string>{"$APPDATA/**", "$DOCUMENT/*"}));
  // Folder creation has no Documents entry: only the file-service scope.
  EXPECT_EQ(m_calls[1].second.scope.allow, (std::vector<std::string>{"$APPDATA/**"}));
}

TEST_F(BridgeRoutingTest, PermittedOperationsThatNoServiceCarriesAreNotFound) {
  // Permitted by the shipped set, but not carried by this fixture's services.
  for (const char* operation : {"fs:mkdir", "path:join", "shell:open"}) {
    // "not found" and not "not allowed by ACL" is what tells a permitted operation without a
    // carrier from a refused one.
    EXPECT_EQ(route(operation, json::object()), std::unexpected(std::string("Command ") + operation + " not found"));
  }
  EXPECT_TRUE(m_calls.empty());
}

}  // namespace
}  // namespace quillbox::core
