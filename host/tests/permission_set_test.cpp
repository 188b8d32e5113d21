/*
 * Pins down what PermissionSet::parse accepts and what it rejects. The embedded data must parse
 * and keep to the main window with local origin, a hand-written document shows where the JSON keys
 * end up, and a table of broken documents shows how strict the parser is. Parsing is all or
 * nothing: a single bad pattern or key yields an error text in place of a set.
 */
#include "core/permission_set.hpp"

#include <gtest/gtest.h>

#include "core/identity.hpp"
#include "page_table.hpp"

namespace quillbox::core {
namespace {

TEST(PermissionSetTest, TheEmbeddedDataFileParses) {
  const auto set = PermissionSet::parse(generated::permission_source());
  ASSERT_TRUE(set.has_value()) << set.error();
  EXPECT_TRUE(set->refused().empty());
  EXPECT_EQ(set->file_service_scope().allow, std::vector<std::string>{"$APPDATA/**"});
  // The web engine's own folder in the data directory holds the stored list: never the page's.
  EXPECT_EQ(set->file_service_scope().deny,
            (std::vector<std::string>{"$APPDATA/" + std::string(identity::web_view_store_folder),
                                      "$APPDATA/" + std::string(identity::web_view_store_folder) + "/**"}));
  // The empty webview list means that an entry is matched by its window label alone. The operation
  // is added to the message to show which entry strayed.
  for (const PermissionEntry& entry : set->permitted()) {
    EXPECT_EQ(entry.window_labels, std::vector<std::string>{"main"}) << entry.operation;
    EXPECT_TRUE(entry.webview_labels.empty()) << entry.operation;
    EXPECT_EQ(entry.origin, CallOrigin::local) << entry.operation;
  }
}

TEST(PermissionSetTest, ReadsEntriesAndScopes) {
  const auto set = PermissionSet::parse(R"({
    "file_service_scope": {"allow": ["$APPDATA/**", "/srv/shared/*"], "deny": ["$APPDATA/secret"]},
    "refused": [{"operation": "fs:remove", "windows": ["*"], "webviews": [], "origin": "local"}],
    "permitted": [
      {"operation": "fs:exists", "windows": ["main"], "webviews": ["view-*"], "origin": "local",
       "scope": {"allow": ["$DOCUMENT/*", "$DOCUMENT"], "deny": []}},
      {"operation": "dialog:open", "windows": [], "webviews": [], "origin": "local"}
    ]})");
  ASSERT_TRUE(set.has_value()) << set.error();
  ASSERT_EQ(set->permitted().size(), 2u);
  // Entries keep the order of the JSON array, so index 0 is fs:exists. The reference points into
  // set, which must outlive it.
  const PermissionEntry& exists = set->permitted()[0];
  EXPECT_EQ(exists.operation, "fs:exists");
  EXPECT_EQ(exists.webview_labels, std::vector<std::string>{"view-*"});
  EXPECT_EQ(exists.path_scope.allow, (std::vector<std::string>{"$DOCUMENT/*", "$DOCUMENT"}));
  // dialog:open has no "scope" key, which is accepted and leaves its path lists empty.
  EXPECT_TRUE(set->permitted()[1].path_scope.allow.empty());
  ASSERT_EQ(set->refused().size(), 1u);
  EXPECT_EQ(set->refused()[0].operation, "fs:remove");
  EXPECT_EQ(set->file_service_scope().deny, std::vector<std::string>{"$APPDATA/secret"});
}

TEST(PermissionSetTest, RejectsMalformedFiles) {
  // Valid opening members shared by the entry cases, ending in a comma so that "permitted" can
  // follow. As this part is sound, a rejection comes from the entry under test.
  const std::string scope = R"("file_service_scope": {"allow": [], "deny": []}, "refused": [], )";
  const auto with_entry = [&](const std::string& entry) {
    return "{" + scope + R"("permitted": [)" + entry + "]}";
  };
  struct Case {
    const char* why;
    std::string text;
  };
  for (const Case& c : {
           Case{"not JSON", "{"},
           Case{"not an object", "[]"},
           Case{"unknown top-level key", "{" + scope + R"("permitted": [], "extra": 1})"},
           Case{"missing permitted list", R"({"file_service_scope": {"allow": [], "deny": []}, "refused": []})"},
           Case{"missing file-service scope", R"({"refused": [], "permitted": []})"},
           Case{"scope without deny", R"({"file_service_scope": {"allow": []}, "refused": [], "permitted": []})"},
           Case{"relative pattern", R"({"file_service_scope": {"allow": ["data/*"], "deny": []}, "refused": [], "permitted": []})"},
           Case{"unknown variable", R"({"file_service_scope": {"allow": ["$HOME/*"], "deny": []}, "refused": [], "permitted": []})"},
           Case{"variable run into a name", R"({"file_service_scope": {"allow": ["$APPDATAX/*"], "deny": []}, "refused": [], "permitted": []})"},
           Case{"pattern not a text", R"({"file_service_scope": {"allow": [1], "deny": []}, "refused": [], "permitted": []})"},
           Case{"entry without operation", with_entry(R"({"windows": ["main"], "webviews": [], "origin": "local"})")},
           Case{"empty operation", with_entry(R"({"operation": "", "windows": ["main"], "webviews": [], "origin": "local"})")},
           Case{"misspelt key", with_entry(R"({"operation": "fs:exists", "window": ["main"], "webviews": [], "origin": "local"})")},
           Case{"labels not a list", with_entry(R"({"operation": "fs:exists", "windows": "main", "webviews": [], "origin": "local"})")},
           Case{"missing origin", with_entry(R"({"operation": "fs:exists", "windows": ["main"], "webviews": []})")},
           Case{"remote origin", with_entry(R"({"operation": "fs:exists", "windows": ["main"], "webviews": [], "origin": "remote"})")},
           Case{"bad entry scope", with_entry(R"({"operation": "fs:exists", "windows": ["main"], "webviews": [], "origin": "local", "scope": {"allow": ["*"], "deny": []}})")},
       }) {
    const auto set = PermissionSet::parse(c.text);
    // ASSERT ends the test at the first text that parses, since error() must not be called on a
    // result that holds a value.
    ASSERT_FALSE(set.has_value()) << c.why;
    // Fixes the prefix alone, so the wording after it can change without touching this table.
    EXPECT_TRUE(set.error().starts_with("permission set: ")) << c.why << ": " << set.error();
  }
}

}  // namespace
}  // namespace quillbox::core
