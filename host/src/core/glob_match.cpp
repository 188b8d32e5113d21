#include "core/glob_match.hpp"

#include <cstddef>
#include <optional>
#include <vector>

#include "core/path_components.hpp"

namespace quillbox::core {
namespace {

struct BracketResult {
  bool matched;
  std::size_t end;  // one past the closing "]"
};

bool in_set(std::string_view set, char c) {
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (i + 2 < set.size() && set[i + 1] == '-') {
      if (set[i] <= c && c <= set[i + 2]) return true;
      i += 2;
    } else if (set[i] == c) {
      return true;
    }
  }
  return false;
}

// Reads the bracket set that starts at `start` ("[") and tests `c` against it. Without a closing
// "]" the "[" is an ordinary character, which the caller handles.
std::optional<BracketResult> match_bracket(std::string_view pattern, std::size_t start, char c) {
  std::size_t i = start + 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  const std::size_t set_start = i;
  // A "]" right after the opening is a member, not the end.
  if (i < pattern.size() && pattern[i] == ']') ++i;
  while (i < pattern.size() && pattern[i] != ']') ++i;
  if (i >= pattern.size()) return std::nullopt;
  const std::string_view set = pattern.substr(set_start, i - set_start);
  return BracketResult{in_set(set, c) != negated, i + 1};
}

// Decided one pattern name at a time from the end: `rest[ni]` tells whether the pattern's names
// after the current one match the path's names from `ni` on. Each pattern name costs one pass over
// the path, so a pattern with many "**" cannot make the check try every way of splitting the path.
bool match_components(const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& path) {
  const GlobOptions name_options{.literal_leading_dot = true};
  const std::size_t names = path.size();
  std::vector<char> rest(names + 1, false);
  rest[names] = true;
  std::vector<char> current(names + 1);
  for (std::size_t pi = pattern.size(); pi-- > 0;) {
    const bool any_names = pattern[pi] == "**";
    for (std::size_t ni = names + 1; ni-- > 0;) {
      if (any_names) {
        // None, or this name (never a hidden one) and whatever the "**" takes after it.
        current[ni] = rest[ni] || (ni < names && !path[ni].starts_with('.') && current[ni + 1]);
      } else {
        current[ni] = ni < names && rest[ni + 1] && glob_match_name(pattern[pi], path[ni], name_options);
      }
    }
    std::swap(rest, current);
  }
  return rest[0];
}

}  // namespace

bool glob_match_name(std::string_view pattern, std::string_view name, GlobOptions options) {
  const bool hidden = options.literal_leading_dot && name.starts_with('.');
  std::size_t p = 0;
  std::size_t n = 0;
  std::optional<std::size_t> star_p;
  std::size_t star_n = 0;
  while (n < name.size()) {
    bool advanced = false;
    if (p < pattern.size()) {
      const char c = pattern[p];
      const bool wildcard_forbidden = hidden && n == 0;
      if (c == '*') {
        if (wildcard_forbidden) return false;
        star_p = p++;
        star_n = n;
        continue;
      }
      if (c == '?') {
        if (!wildcard_forbidden) {
          ++p;
          ++n;
          advanced = true;
        }
      } else if (c == '[') {
        if (const auto bracket = match_bracket(pattern, p, name[n])) {
          if (bracket->matched && !wildcard_forbidden) {
            p = bracket->end;
            ++n;
            advanced = true;
          }
        } else if (c == name[n]) {
          ++p;
          ++n;
          advanced = true;
        }
      } else if (c == name[n]) {
        ++p;
        ++n;
        advanced = true;
      }
    }
    if (advanced) continue;
    if (!star_p) return false;
    p = *star_p + 1;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool glob_match_path(std::string_view pattern, std::string_view path) {
  if (!pattern.starts_with('/') || !path.starts_with('/')) return false;
  return match_components(path_components(pattern), path_components(path));
}

std::string glob_escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']') {
      escaped += '[';
      escaped += c;
      escaped += ']';
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool has_glob_metacharacter(std::string_view text) {
  return text.find_first_of("*?[") != std::string_view::npos;
}

}  // namespace quillbox::core
