#pragma once
// Looking passwords up in a downloaded list of breached passwords without loading it: the SHA-1
// form sorted by hash, one `HASH:COUNT` line per password (40 hexadecimal digits, a colon, how many
// times it was seen), lines ending in LF or CR LF. Such a list runs to tens of gigabytes, so each
// hash is found by bisecting the file's bytes: every step reads one short stretch at an offset and
// takes the first whole line after it, and the last few kilobytes are read through in one go. The
// reads are bounded, so memory stays the same whatever the file's size.
//
// A last line cut short by an interrupted download is ignored, as if absent. Anything else that is
// not a line of this form, or lines out of order, where the search reads make the lookup fail
// rather than answer wrongly; the first line is always read, so a file of another kind fails at once.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

// Where the list's bytes come from: a file, or memory in the tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `into.size()` bytes from `offset`; fewer only at the end. An error is the system's reason.
  virtual std::expected<std::size_t, std::string> read_at(std::uint64_t offset, std::span<char> into) const = 0;
};

enum class BreachListFault {
  not_a_list,  // a line that is not `HASH:COUNT`, or lines out of order
  unreadable,  // a read failed; the reason is in `BreachListError::reason`
};

struct BreachListError {
  BreachListFault fault;
  std::string reason;
};

// A SHA-1 digest as 40 hexadecimal digits, in either case.
bool is_sha1_hex(std::string_view text);

// How many times each of `hashes` (each passing `is_sha1_hex`) appears in the list, 0 for absent,
// in the order given. An empty source is a list without entries.
std::expected<std::vector<std::uint64_t>, BreachListError> breach_counts(const ByteSource& list,
                                                                        std::span<const std::string> hashes);

}  // namespace quillbox::core
