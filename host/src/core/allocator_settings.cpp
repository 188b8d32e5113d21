/*
 * Checks and edits a process environment held as NAME=VALUE texts. Both paths take a variable's
 * value from its first entry and walk the tunables as colon-separated items, each compared whole.
 * The edit drops every entry of both variables, then appends one of each, so repeating it adds no
 * duplicates.
 */
#include "core/allocator_settings.hpp"

#include <algorithm>
#include <optional>

namespace quillbox::core {
namespace {

// The view points into `environment` and is valid only while that entry stays unchanged.
std::optional<std::string_view> value_of(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return std::string_view(entry).substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

bool names_tunable(std::string_view tunables, std::string_view tunable) {
  for (std::size_t start = 0; start <= tunables.size();) {
    // Without a further colon the item runs to the end: for "a:b" `start` goes 0, 2, 4, and 4 > 3
    // ends the loop.
    const std::size_t end = std::min(tunables.find(':', start), tunables.size());
    if (tunables.substr(start, end - start) == tunable) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool has_wiping_allocator(const std::vector<std::string>& environment) {
  const auto tunables = value_of(environment, tunables_variable);
  // Any engine value counts, even an empty one.
  return value_of(environment, engine_allocator_variable).has_value() && tunables &&
         names_tunable(*tunables, no_thread_cache_tunable);
}

std::vector<std::string> with_wiping_allocator(std::vector<std::string> environment) {
  // Copied, because the erase below would leave the view dangling.
  const std::string earlier(value_of(environment, tunables_variable).value_or(""));
  std::erase_if(environment, [](const std::string& entry) {
    return entry.starts_with(std::string(engine_allocator_variable) + "=") ||
           entry.starts_with(std::string(tunables_variable) + "=");
  });
  environment.push_back(std::string(engine_allocator_variable) + "=1");
  std::string tunables = tunables_without_ours(earlier);
  tunables += (tunables.empty() ? "" : ":") + std::string(no_thread_cache_tunable);
  environment.push_back(std::string(tunables_variable) + "=" + tunables);
  return environment;
}

std::string tunables_without_ours(std::string value) {
  std::string rest;
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t end = std::min(value.find(':', start), value.size());
    const std::string_view tunable = std::string_view(value).substr(start, end - start);
    // Empty items go too: "a=1::b=2" becomes "a=1:b=2".
    if (!tunable.empty() && tunable != no_thread_cache_tunable) {
      if (!rest.empty()) rest += ':';
      rest += tunable;
    }
    start = end + 1;
  }
  return rest;
}

}  // namespace quillbox::core
