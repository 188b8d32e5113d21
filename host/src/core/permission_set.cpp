/*
 * Turns the permission set's JSON text into typed entries, refusing anything it does not fully
 * recognise. `parse` checks the root object, then reads the file-service scope, the refusals and
 * the permissions in that order. The helpers hand back either a value or an error text, and
 * callers pass an error up unchanged, so the first problem found is the one reported. Helpers that
 * look up keys rely on `only_keys` having accepted the object first.
 */
#include "core/permission_set.hpp"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

namespace quillbox::core {
namespace {

using Json = nlohmann::json;

// `where` locates the fault within the data, as in "permission set: permitted[2].scope: missing
// "deny"".
std::unexpected<std::string> malformed(std::string_view where, std::string_view what) {
  return std::unexpected("permission set: " + std::string(where) + ": " + std::string(what));
}

// Refusing unknown keys means that a misspelt "scope" fails the load and does not pass as an entry
// without one. It checks no required keys; those are left to the code that reads them. The object
// test comes first, so readers need not repeat it.
std::expected<void, std::string> only_keys(const Json& object, std::string_view where,
                                           std::initializer_list<std::string_view> allowed) {
  if (!object.is_object()) return malformed(where, "expected an object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const std::string_view name : allowed) known = known || key == name;
    if (!known) return malformed(where, "unknown key \"" + key + "\"");
  }
  return {};
}

// The key is required, but its list may be empty. One item that is not a text fails the whole
// list, so no shortened list gets through.
std::expected<std::vector<std::string>, std::string> string_list(const Json& object, std::string_view key,
                                                                 std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end()) return malformed(where, "missing \"" + std::string(key) + "\"");
  if (!found->is_array()) return malformed(where, "\"" + std::string(key) + "\" must be a list of texts");
  std::vector<std::string> list;
  for (const Json& item : *found) {
    if (!item.is_string()) return malformed(where, "\"" + std::string(key) + "\" must be a list of texts");
    list.push_back(item.get<std::string>());
  }
  return list;
}

std::expected<std::vector<std::string>, std::string> pattern_list(const Json& object, std::string_view key,
                                                                  std::string_view where) {
  auto patterns = string_list(object, key, where);
  if (!patterns) return patterns;
  for (const std::string& pattern : *patterns) {
    if (!is_valid_scope_pattern(pattern)) {
      return malformed(where, "path pattern \"" + pattern + "\" is neither absolute nor begins with " +
                                  std::string(app_data_dir_variable) + " or " + std::string(document_dir_variable));
    }
  }
  return patterns;
}

// Both lists must be written out, even when empty, so a scope that denies nothing has to say so.
std::expected<PathScope, std::string> parse_scope(const Json& object, std::string_view where) {
  if (auto checked = only_keys(object, where, {"allow", "deny"}); !checked) return std::unexpected(checked.error());
  auto allow = pattern_list(object, "allow", where);
  if (!allow) return std::unexpected(allow.error());
  auto deny = pattern_list(object, "deny", where);
  if (!deny) return std::unexpected(deny.error());
  return PathScope{std::move(*allow), std::move(*deny)};
}

// `index` counts from zero, so the third permission is reported as "permitted[2]". The scope's
// errors extend that text to "permitted[2].scope".
std::expected<PermissionEntry, std::string> parse_entry(const Json& object, std::string_view list_name,
                                                        std::size_t index) {
  const std::string where = std::string(list_name) + "[" + std::to_string(index) + "]";
  if (auto checked = only_keys(object, where, {"operation", "windows", "webviews", "origin", "scope"}); !checked) {
    return std::unexpected(checked.error());
  }
  PermissionEntry entry;
  const auto operation = object.find("operation");
  // The order matters: the type is tested before `get`, which throws when the value is not a text.
  if (operation == object.end() || !operation->is_string() || operation->get<std::string>().empty()) {
    return malformed(where, "\"operation\" must be a non-empty text");
  }
  entry.operation = operation->get<std::string>();
  auto windows = string_list(object, "windows", where);
  if (!windows) return std::unexpected(windows.error());
  entry.window_labels = std::move(*windows);
  auto webviews = string_list(object, "webviews", where);
  if (!webviews) return std::unexpected(webviews.error());
  entry.webview_labels = std::move(*webviews);
  const auto origin = object.find("origin");
  // "local" is the one accepted value, so no entry can be written for remote pages. A value of
  // another type compares unequal and is refused the same way.
  if (origin == object.end() || *origin != "local") return malformed(where, "\"origin\" must be \"local\"");
  entry.origin = CallOrigin::local;
  // The scope is optional; without one, the entry's path scope stays as constructed.
  if (const auto scope = object.find("scope"); scope != object.end()) {
    auto parsed = parse_scope(*scope, where + ".scope");
    if (!parsed) return std::unexpected(parsed.error());
    entry.path_scope = std::move(*parsed);
  }
  return entry;
}

// A missing list is an error, while an empty one is valid and gives no entries. File order is
// kept, and one bad entry fails the whole list.
std::expected<std::vector<PermissionEntry>, std::string> parse_entries(const Json& root, std::string_view key) {
  const auto list = root.find(key);
  if (list == root.end() || !list->is_array()) return malformed(key, "expected a list of entries");
  std::vector<PermissionEntry> entries;
  for (std::size_t i = 0; i < list->size(); ++i) {
    auto entry = parse_entry((*list)[i], key, i);
    if (!entry) return std::unexpected(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

std::expected<PermissionSet, std::string> PermissionSet::parse(std::string_view json_text) {
  // With exceptions turned off, bad JSON gives a discarded value, which must be tested before
  // anything reads the root.
  const Json root = Json::parse(json_text, nullptr, false);
  if (root.is_discarded()) return malformed("file", "not valid JSON");
  // "description" is accepted here but not read afterwards, so its value may be of any type.
  if (auto checked = only_keys(root, "file", {"description", "file_service_scope", "refused", "permitted"});
      !checked) {
    return std::unexpected(checked.error());
  }
  // The set is filled step by step but returned only after every part has parsed, so a failure
  // never yields a partial set, such as permissions without their refusals.
  PermissionSet set;
  const auto scope = root.find("file_service_scope");
  if (scope == root.end()) return malformed("file", "missing \"file_service_scope\"");
  auto file_service_scope = parse_scope(*scope, "file_service_scope");
  if (!file_service_scope) return std::unexpected(file_service_scope.error());
  set.m_file_service_scope = std::move(*file_service_scope);
  auto refused = parse_entries(root, "refused");
  if (!refused) return std::unexpected(refused.error());
  set.m_refused = std::move(*refused);
  auto permitted = parse_entries(root, "permitted");
  if (!permitted) return std::unexpected(permitted.error());
  set.m_permitted = std::move(*permitted);
  return set;
}

}  // namespace quillbox::core
