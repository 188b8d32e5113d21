/*
 * Answers how often given password hashes occur in a breach list the user has picked. The
 * operation checks its arguments on the calling thread, then hands path and hashes to a worker,
 * which checks access, opens the file and searches it through a byte source that reads only the
 * requested ranges. Errors from any step come back as the rejection text of the same reply.
 */
#include "services/breach_service.hpp"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/breach_list.hpp"
#include "core/command_args.hpp"
#include "platform/background.hpp"
#include "services/breach_texts.hpp"
#include "services/fs_operations.hpp"

namespace quillbox::services {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

// The opened list, read where asked and no more.
class FileBytes final : public core::ByteSource {
 public:
  explicit FileBytes(OpenedFile file) : m_file(std::move(file)) {}

  std::uint64_t size() const override { return m_file.size; }

  // Reads at an explicit offset, so no file position is shared between calls. The count may be
  // smaller than the buffer and is 0 at the end of the file; a read interrupted by a signal is
  // repeated.
  std::expected<std::size_t, std::string> read_at(std::uint64_t offset, std::span<char> into) const override {
    while (true) {
      const ssize_t count = ::pread(m_file.file.get(), into.data(), into.size(), static_cast<off_t>(offset));
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return std::unexpected(os_error_reason(errno));
    }
  }

 private:
  OpenedFile m_file;
};

// One malformed hash refuses the whole request. An empty array passes, and order and duplicates
// are kept.
std::expected<std::vector<std::string>, std::string> hashes_arg(const nlohmann::json& args) {
  const auto found = args.is_object() ? args.find("hashes") : args.end();
  if (!args.is_object() || found == args.end() || !found->is_array() || found->size() > max_breach_lookup_hashes) {
    return std::unexpected(std::string(breach_texts::bad_hashes));
  }
  std::vector<std::string> hashes;
  hashes.reserve(found->size());
  for (const nlohmann::json& hash : *found) {
    if (!hash.is_string() || !core::is_sha1_hex(hash.get_ref<const std::string&>())) {
      return std::unexpected(std::string(breach_texts::bad_hashes));
    }
    hashes.push_back(hash.get<std::string>());
  }
  return hashes;
}

Result look_up(const core::GrantedPaths& granted, const core::DirectoryVariables& directories, const std::string& path,
               const std::vector<std::string>& hashes) {
  // No scope of its own: only a file picked in the open dialog passes.
  auto target = core::check_path(path, core::FileAccess::read, core::PathScope{}, directories, granted);
  // The file is opened through the checked target, while the path as given serves for messages.
  if (!target) return std::unexpected(target.error());
  auto opened = open_file_for_reading(*target, path);
  if (!opened) return std::unexpected(opened.error());
  const FileBytes list(std::move(*opened));
  auto counts = core::breach_counts(list, hashes);
  if (!counts) {
    // A file of the wrong kind gets a fixed text; a failed read also names the path and the
    // reason.
    if (counts.error().fault == core::BreachListFault::not_a_list) return std::unexpected(std::string(breach_texts::not_a_list));
    return std::unexpected(std::string(breach_texts::unreadable) + path + ": " + counts.error().reason);
  }
  return nlohmann::json(*counts);
}

}  // namespace

// `granted` is held by reference and used by lookups on worker threads, so it must outlive the
// entry and any lookup still running.
core::ServiceEntry make_breach_service(const core::GrantedPaths& granted, core::DirectoryVariables directories) {
  core::ServiceEntry entry{.name = "breach", .page_script = std::nullopt, .operations = {}, .init = {}};
  entry.operations["lookup"] = [&granted, directories = std::move(directories)](const core::OperationCall& call,
                                                                              core::Reply reply) {
    auto path = core::required_text_arg(call.args, "breach:lookup", "path");
    if (!path) return reply(std::unexpected(path.error()));
    auto hashes = hashes_arg(call.args);
    if (!hashes) return reply(std::unexpected(hashes.error()));
    // The job owns its path, hashes and directories, because `call` is only a reference and the
    // job runs after this handler returns.
    platform::reply_from_background(
        [&granted, directories, path = std::move(*path), hashes = std::move(*hashes)]() -> Result {
          return look_up(granted, directories, path, hashes);
        },
        std::move(reply));
  };
  return entry;
}

}  // namespace quillbox::services
