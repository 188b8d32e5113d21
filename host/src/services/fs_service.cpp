/*
 * Tests the arguments when a call arrives, then sends the path check and the file work to a worker
 * thread and answers through the reply. Each operation supplies a small function that turns a file
 * result into JSON, and `checked_work` puts the path check in front of it, so a refused path is
 * never acted on. Writes first pass through one shared queue, where the next starts only after the
 * previous one has replied. The other operations skip that queue, so a read may overlap a write
 * and see the old contents.
 */
#include "services/fs_service.hpp"

#include <memory>

#include "core/base64.hpp"
#include "core/command_args.hpp"
#include "platform/background.hpp"
#include "services/fs_operations.hpp"
#include "services/ordered_writes.hpp"
#include "services/private_files.hpp"

namespace quillbox::services {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

// Shared by the operations and by work under way, so it lives until the last of them is gone.
// `granted` is a reference, so paths granted after start-up count too.
struct FileService {
  const core::GrantedPaths& granted;
  core::DirectoryVariables directories;
  std::shared_ptr<OrderedWrites> writes = std::make_shared<OrderedWrites>();
};

// The work of one operation on a worker thread: check the path, then act through what the check
// resolved.
template <typename Act>
std::function<Result()> checked_work(const std::shared_ptr<FileService>& service, core::FileAccess access,
                                     const core::PathScope& scope, std::string path, Act act) {
  // The work runs after the bridge call has returned, so it keeps its own copy of the scope and
  // path and a share of the service.
  return [service, access, scope, path = std::move(path), act = std::move(act)]() -> Result {
    // Checked when the work runs, not when it was asked for: a queued write is judged by the
    // grants and folders as they are at its turn.
    auto checked = core::check_path(path, access, scope, service->directories, service->granted);
    if (!checked) return std::unexpected(checked.error());
    return act(*checked, path);
  };
}

// A missing or wrong `path` is answered at once, without a worker thread. `operation` serves only
// that error text.
template <typename Act>
void checked_path_operation(const std::shared_ptr<FileService>& service, std::string_view operation,
                            core::FileAccess access, const core::OperationCall& call, core::Reply reply, Act act) {
  auto path = core::required_text_arg(call.args, operation, "path");
  if (!path) return reply(std::unexpected(path.error()));
  platform::reply_from_background(checked_work(service, access, call.scope, std::move(*path), std::move(act)),
                                  std::move(reply));
}

// Success without a value reaches the page as JSON null; an error text passes through unchanged.
Result nothing(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(done.error());
  return nlohmann::json(nullptr);
}

// Both arguments are tested before queueing, so a malformed call never holds up other writes.
// `data` comes first: a call lacking both is told about `data`.
void write_text_file(const std::shared_ptr<FileService>& service, const core::OperationCall& call, core::Reply reply) {
  auto data = core::required_text_arg(call.args, "fs:write_text_file", "data");
  if (!data) return reply(std::unexpected(data.error()));
  auto path = core::required_text_arg(call.args, "fs:write_text_file", "path");
  if (!path) return reply(std::unexpected(path.error()));
  auto work = checked_work(service, core::FileAccess::write, call.scope, std::move(*path),
                           [data = std::move(*data)](const core::ResolvedPath& target, const std::string& path) -> Result {
                             // Decoding happens on the worker after the path check, and before any
                             // file is touched: bad Base64 leaves the old file as it was.
                             auto bytes = core::base64_decode(data);
                             if (!bytes) return std::unexpected(bytes.error());
                             return nothing(replace_file_bytes(target, path, *bytes));
                           });
  // `done` must be called after failures as well as successes, or the queue would stay marked as
  // writing and later writes would never start. It follows the reply, so the page's answers are
  // given in the order of its writes.
  service->writes->run([work = std::move(work), reply = std::move(reply)](std::function<void()> done) {
    platform::reply_from_background(work, [reply, done = std::move(done)](Result result) {
      reply(std::move(result));
      done();
    });
  });
}

}  // namespace

core::ServiceEntry make_fs_service(const core::GrantedPaths& granted, core::DirectoryVariables directories) {
  auto service = std::make_shared<FileService>(FileService{granted, std::move(directories)});
  core::ServiceEntry entry{.name = "fs", .page_script = std::nullopt, .operations = {}, .init = {}};
  // Files an older version left readable to others become the user's alone at every start, as
  // those the service writes now are.
  entry.init = []() -> std::expected<void, std::string> {
    make_own_files_private_in_background();
    return {};
  };

  entry.operations["exists"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:exists", core::FileAccess::look, call, std::move(reply),
                           [](const core::ResolvedPath& target, const std::string&) -> Result {
                             // A missing entry is the answer false, while a path the check refuses
                             // is a rejection.
                             return nlohmann::json(path_exists(target));
                           });
  };
  entry.operations["mkdir"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:mkdir", core::FileAccess::create_folder, call, std::move(reply),
                           [](const core::ResolvedPath& target, const std::string& path) {
                             return nothing(make_directory(target, path));
                           });
  };
  entry.operations["read_text_file"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:read_text_file", core::FileAccess::read, call, std::move(reply),
                           [](const core::ResolvedPath& target, const std::string& path) -> Result {
                             auto bytes = read_file_bytes(target, path);
                             if (!bytes) return std::unexpected(bytes.error());
                             // Base64 turns 3 bytes into 4 characters, so a file at the 32 MiB
                             // limit becomes about 43 MiB of text.
                             return nlohmann::json(core::base64_encode(*bytes));
                           });
  };
  entry.operations["write_text_file"] = [service](const core::OperationCall& call, core::Reply reply) {
    write_text_file(service, call, std::move(reply));
  };
  return entry;
}

}  // namespace quillbox::services
