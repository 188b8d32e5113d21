#pragma once
// Glob patterns for permission checks: labels and absolute paths.
//
// Path matching works component by component, so `*`, `?` and `[...]` never cross a "/", while
// `**` standing as a whole component matches any number of components, none included. A name
// that begins with "." is matched only by a literal "." in the pattern, so no wildcard ever
// reaches a hidden file or folder. Letters match exactly: the file systems this runs on tell
// "Documents" from "documents", so a pattern must too. There is no escape
// character: a metacharacter is made literal by a bracket set of its own ("[*]"), which keeps
// "\" an ordinary file-name character.

#include <string>
#include <string_view>

namespace quillbox::core {

struct GlobOptions {
  bool literal_leading_dot = false;
};

// Matches one name (no "/" handling) against one pattern.
bool glob_match_name(std::string_view pattern, std::string_view name, GlobOptions options = {});

// Matches an absolute path against an absolute path pattern with the path rules above.
bool glob_match_path(std::string_view pattern, std::string_view path);

// Turns every glob metacharacter of the text into a bracket set, so the result matches exactly
// the text.
std::string glob_escape(std::string_view text);

// True when the text holds a wildcard or bracket character.
bool has_glob_metacharacter(std::string_view text);

}  // namespace quillbox::core
