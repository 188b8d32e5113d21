#pragma once
// Taking a path apart as text, without touching the file system: POSIX basename and dirname rules.

#include <string>
#include <string_view>

namespace quillbox::core {

// The path without trailing "/", keeping a lone "/".
std::string_view without_trailing_slashes(std::string_view path);

// The last name, trailing "/" ignored: "/a/b.csv/" gives "b.csv"; "/" gives "/"; "" gives ".".
std::string path_basename(std::string_view path);

// Everything before the last name, trailing "/" ignored: "/a/b.csv" gives "/a", "b.csv" gives ".",
// "/b.csv" and "/" give "/".
std::string path_dirname(std::string_view path);

// The last name's extension without its dot: "accounts.CSV" gives "CSV", "archive.tar.gz" gives
// "gz". A name without a dot, or whose only dot starts it (".profile"), has none: "".
std::string path_extension(std::string_view path);

bool path_is_absolute(std::string_view path);

}  // namespace quillbox::core
