/*
 * Checks how decide_access turns a permission set and a call site into a grant or a refusal, and
 * how file_operation_scope turns a grant into path patterns. Four tests run against the embedded
 * permission data, so editing that data can fail them with no change to the code. The last test
 * parses a small set of its own to exercise several matching entries. Where scopes are checked,
 * the granted decision goes on to file_operation_scope together with the set it came from.
 */
#include "core/permission_decision.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "core/operation_names.hpp"
#include "page_table.hpp"

namespace quillbox::core {
namespace {

const CallSite main_window{.window_label = "main", .webview_label = "main", .origin = CallOrigin::local};

// Throws instead of asserting because GoogleTest's ASSERT macros work only in functions returning
// void; the framework reports the exception as a failure of the calling test.
PermissionSet default_set() {
  auto set = PermissionSet::parse(generated::permission_source());
  if (!set) throw std::runtime_error(set.error());
  return std::move(*set);
}

TEST(PermissionDecisionTest, ThePageMayCallWhatItUses) {
  const PermissionSet set = default_set();
  for (const std::string_view operation :
       {operations::dialog_open, operations::dialog_save, operations::dialog_message, operations::fs_exists,
        operations::fs_mkdir, operations::fs_read_text_file, operations::fs_write_text_file,
        operations::path_resolve_directory, operations::path_join, operations::shell_open}) {
    const auto decision = decide_access(set, operation, main_window);
    EXPECT_TRUE(decision.has_value()) << operation << ": " << decision.error();
  }
}

TEST(PermissionDecisionTest, OperationsWithoutAnEntryAreRefusedByName) {
  const PermissionSet set = default_set();
  for (const std::string_view operation :
       {operations::dialog_confirm, operations::webview_print, operations::opener_open_url,
        operations::opener_open_path, operations::opener_reveal_item_in_dir, std::string_view("dialog:ask"),
        std::string_view("shell:execute"), std::string_view("window:close"), std::string_view("window:set_size"),
        std::string_view("app:hide"), std::string_view("FS:EXISTS"), std::string_view(""),
        // Operations nothing implements have no entry either.
        std::string_view("fs:read_file"), std::string_view("fs:remove"), std::string_view("fs:watch"),
        std::string_view("menu:popup"), std::string_view("tray:new")}) {
    const auto decision = decide_access(set, operation, main_window);
    ASSERT_FALSE(decision.has_value()) << operation;
    EXPECT_EQ(decision.error(), "Command " + std::string(operation) + " not allowed by ACL");
  }
}

TEST(PermissionDecisionTest, OnlyTheMainWindowsOwnPageIsServed) {
  const PermissionSet set = default_set();
  // Each site departs from main_window in one respect: other labels, a capital letter in the
  // labels, or a remote origin. Label matching is therefore case-sensitive, and the right labels
  // do not help a remote caller.
  for (const CallSite& call : {CallSite{"settings", "settings", CallOrigin::local},
                               CallSite{"Main", "Main", CallOrigin::local},
                               CallSite{"main", "main", CallOrigin::remote}}) {
    const auto decision = decide_access(set, operations::fs_exists, call);
    ASSERT_FALSE(decision.has_value()) << call.window_label;
    EXPECT_EQ(decision.error(), "Command fs:exists not allowed by ACL");
  }
}

TEST(PermissionDecisionTest, DocumentsReachOnlyTheThreeTextOperations) {
  const PermissionSet set = default_set();
  const auto scope_of = [&](std::string_view operation) {
    // value() throws on a refusal, so an operation that loses its entry fails the test here and
    // does not pass for one with an empty scope.
    return file_operation_scope(set, decide_access(set, operation, main_window).value());
  };
  for (const std::string_view operation :
       {operations::fs_exists, operations::fs_read_text_file, operations::fs_write_text_file}) {
    // Vector equality also fixes the order: the service-wide pattern comes first, then the one
    // from the operation's own entry.
    EXPECT_EQ(scope_of(operation).allow, (std::vector<std::string>{"$APPDATA/**", "$DOCUMENT/*"})) << operation;
  }
  EXPECT_EQ(scope_of(operations::fs_mkdir).allow, std::vector<std::string>{"$APPDATA/**"});
}

TEST(PermissionDecisionTest, MatchingEntriesAddUpAndTheRefusalListWins) {
  const auto set = PermissionSet::parse(R"({
    "file_service_scope": {"allow": ["$APPDATA/**"], "deny": []},
    "refused": [{"operation": "fs:remove", "windows": [], "webviews": ["tool-*"], "origin": "local"}],
    "permitted": [
      {"operation": "fs:exists", "windows": ["main"], "webviews": [], "origin": "local",
       "scope": {"allow": ["/a/*"], "deny": ["/a/x"]}},
      {"operation": "fs:exists", "windows": ["ma*"], "webviews": [], "origin": "local",
       "scope": {"allow": ["/b/*"], "deny": []}},
      {"operation": "fs:exists", "windows": ["other"], "webviews": [], "origin": "local",
       "scope": {"allow": ["/c/*"], "deny": []}},
      {"operation": "fs:remove", "windows": ["main"], "webviews": [], "origin": "local"}
    ]})");
  ASSERT_TRUE(set.has_value()) << set.error();

  const auto exists = decide_access(*set, "fs:exists", main_window);
  ASSERT_TRUE(exists.has_value()) << exists.error();
  const PathScope scope = file_operation_scope(*set, *exists);
  EXPECT_EQ(scope.allow, (std::vector<std::string>{"$APPDATA/**", "/a/*", "/b/*"}));
  EXPECT_EQ(scope.deny, std::vector<std::string>{"/a/x"});

  // The refusal lists no windows and asks for a webview like tool-*; an empty list matches
  // nothing, so main_window keeps its permission. With webview tool-1 the permitted entry still
  // matches by window, yet the refusal matches by webview and takes precedence.
  EXPECT_TRUE(decide_access(*set, "fs:remove", main_window).has_value());
  const auto refused = decide_access(*set, "fs:remove", CallSite{"main", "tool-1", CallOrigin::local});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "Command fs:remove not allowed by ACL");
}

}  // namespace
}  // namespace quillbox::core
