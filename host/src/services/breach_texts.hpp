#pragma once
// Every rejection text of the breach check (`hostBridge.breach`), in one place. The page tells the
// file that is not a list apart by its exact text; the others it shows as they are.

#include <string_view>

namespace quillbox::services::breach_texts {

// The file is not a list of `HASH:COUNT` lines sorted by hash.
inline constexpr std::string_view not_a_list = "breach: the file is not a list of SHA-1 hashes sorted by hash";
// Followed by the path and the system's reason.
inline constexpr std::string_view unreadable = "breach: failed to read ";
// The hashes argument: not a list of 40-digit hexadecimal texts, or too many of them.
inline constexpr std::string_view bad_hashes =
    "invalid args `hashes` for command `breach:lookup`: expected at most 100000 SHA-1 hashes of 40 hexadecimal digits";

}  // namespace quillbox::services::breach_texts
