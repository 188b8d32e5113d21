/*
 * Judges a requested path by the real path it resolves to. `check_path` first rejects unsuitable
 * text, then resolves the path, and only then expands the scope patterns and matches them.
 * Expansion replaces a leading directory variable, splits off the plain leading folders and adds a
 * second pattern when their canonical form differs. Nothing is cached, so each call expands the
 * patterns anew from the directories it is given.
 */
#include "core/path_scope.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/canonical_path.hpp"
#include "core/glob_match.hpp"
#include "core/path_components.hpp"
#include "core/resolved_path.hpp"

namespace quillbox::core {
namespace {

constexpr std::string_view traversal_text =
    "path is not allowed: cannot traverse directory, rewrite the path without the use of `../`";

std::string forbidden_path_text(std::string_view path) { return "forbidden path: " + std::string(path); }

// Compares whole names, so "/a/..b" passes while "/a/../b" does not.
bool has_parent_component(std::string_view path) {
  const auto parts = path_components(path);
  return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// The character after the variable must be "/" or the end: "$DOCUMENT/x" begins with "$DOCUMENT",
// but "$DOCUMENTS/x" does not.
bool begins_with_variable(std::string_view pattern, std::string_view variable) {
  return pattern.starts_with(variable) && (pattern.size() == variable.size() || pattern[variable.size()] == '/');
}

// A pattern split where its first wildcard component begins: the folders before it are plain
// text, which may be put in canonical form, and the rest is matched as written.
struct SplitPattern {
  std::string literal_prefix;
  std::string glob_rest;
};

std::optional<SplitPattern> split_pattern(std::string_view pattern, const DirectoryVariables& directories) {
  std::string prefix;
  std::string_view tail = pattern;
  const std::pair<std::string_view, const std::optional<std::string>*> variables[] = {
      {app_data_dir_variable, &directories.app_data_dir},
      {document_dir_variable, &directories.document_dir},
  };
  for (const auto& [variable, value] : variables) {
    if (!begins_with_variable(pattern, variable)) continue;
    if (!value->has_value() || !(*value)->starts_with('/')) return std::nullopt;
    prefix = **value;
    tail = pattern.substr(variable.size());
  }
  const auto parts = path_components(tail);
  std::size_t first_glob = 0;
  // Stops at the first wildcard component; every later one goes to the rest, even a plain one,
  // because its real folder depends on what the wildcard matches.
  while (first_glob < parts.size() && !has_glob_metacharacter(parts[first_glob])) {
    if (!prefix.ends_with('/')) prefix += '/';
    prefix += parts[first_glob++];
  }
  std::string rest;
  for (std::size_t i = first_glob; i < parts.size(); ++i) {
    if (!rest.empty()) rest += '/';
    rest += parts[i];
  }
  return SplitPattern{prefix.empty() ? "/" : prefix, rest};
}

std::string compose(std::string_view literal_prefix, std::string_view glob_rest) {
  // The folder text is escaped, so a folder whose name holds "*" or "[" stays literal.
  std::string pattern = glob_escape(literal_prefix);
  if (!glob_rest.empty()) {
    // A prefix of "/" already ends in the separator, so a second one is not added.
    if (!pattern.ends_with('/')) pattern += '/';
    pattern += glob_rest;
  }
  return pattern;
}

// Yields one or two patterns for each usable input. The canonical one is needed because the path
// being judged has its links resolved: if "/home/u/Docs" links to "/data/docs", a pattern kept
// only as written would miss the files below it.
std::vector<std::string> expand_patterns(const std::vector<std::string>& patterns,
                                         const DirectoryVariables& directories) {
  std::vector<std::string> expanded;
  for (const std::string& pattern : patterns) {
    const auto split = split_pattern(pattern, directories);
    if (!split) continue;
    expanded.push_back(compose(split->literal_prefix, split->glob_rest));
    const std::string canonical = canonical_form(split->literal_prefix);
    if (canonical != split->literal_prefix) expanded.push_back(compose(canonical, split->glob_rest));
  }
  return expanded;
}

bool matches_any(const std::vector<std::string>& patterns, std::string_view path) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_match_path(pattern, path); });
}

}  // namespace

bool is_valid_scope_pattern(std::string_view pattern) {
  return pattern.starts_with('/') || begins_with_variable(pattern, app_data_dir_variable) ||
         begins_with_variable(pattern, document_dir_variable);
}

// Every refusal after the ".." test carries the same text with the path as requested, so the
// caller does not learn the real path or which rule refused it.
std::expected<ResolvedPath, std::string> check_path(std::string_view path, FileAccess access, const PathScope& scope,
                                                    const DirectoryVariables& directories, const GrantedPaths& granted) {
  // Runs before the absolute-path test, so "../x" gets the traversal text and not the forbidden
  // one.
  if (has_parent_component(path)) return std::unexpected(std::string(traversal_text));
  // The system would end the path at a NUL byte, so the checked path and the opened one would
  // differ.
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) {
    return std::unexpected(forbidden_path_text(path));
  }
  auto resolved = resolve_for_access(path);
  if (!resolved) return std::unexpected(forbidden_path_text(path));
  const std::string& real_path = resolved->real_path;
  // Denials come first and so override both the scope's allowed patterns and the grants.
  if (matches_any(expand_patterns(scope.deny, directories), real_path)) {
    return std::unexpected(forbidden_path_text(path));
  }
  // Grant patterns are matched as stored, without variable expansion or a canonical twin.
  if (matches_any(expand_patterns(scope.allow, directories), real_path) || matches_any(granted.patterns(access), real_path)) {
    // `real_path` refers into `resolved`, so the move must come after its last use.
    return std::move(*resolved);
  }
  return std::unexpected(forbidden_path_text(path));
}

}  // namespace quillbox::core
