#include "services/fs_service.hpp"

#include <memory>

#include "core/base64.hpp"
#include "core/command_args.hpp"
#include "services/background.hpp"
#include "services/fs_operations.hpp"

namespace quillbox::services {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

struct FileService {
  const core::GrantedPaths& granted;
  core::DirectoryVariables directories;
};

// Decodes the path argument, checks it on a worker thread and then runs `act` there with it.
template <typename Act>
void checked_path_operation(const std::shared_ptr<const FileService>& service, std::string_view operation,
                            const core::OperationCall& call, core::Reply reply, Act act) {
  auto path = core::required_text_arg(call.args, operation, "path");
  if (!path) return reply(std::unexpected(path.error()));
  reply_from_background(
      [service, scope = call.scope, path = std::move(*path), act = std::move(act)]() -> Result {
        if (auto allowed = core::check_path(path, scope, service->directories, service->granted); !allowed) {
          return std::unexpected(allowed.error());
        }
        return act(path);
      },
      std::move(reply));
}

Result nothing(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(done.error());
  return nlohmann::json(nullptr);
}

}  // namespace

core::ServiceEntry make_fs_service(const core::GrantedPaths& granted, core::DirectoryVariables directories) {
  auto service = std::make_shared<const FileService>(FileService{granted, std::move(directories)});
  core::ServiceEntry entry{.name = "fs", .page_script = std::nullopt, .operations = {}, .init = {}};

  entry.operations["exists"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:exists", call, std::move(reply),
                           [](const std::string& path) -> Result { return nlohmann::json(path_exists(path)); });
  };
  entry.operations["mkdir"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:mkdir", call, std::move(reply),
                           [](const std::string& path) { return nothing(make_directory(path)); });
  };
  entry.operations["read_text_file"] = [service](const core::OperationCall& call, core::Reply reply) {
    checked_path_operation(service, "fs:read_text_file", call, std::move(reply), [](const std::string& path) -> Result {
      auto bytes = read_file_bytes(path);
      if (!bytes) return std::unexpected(bytes.error());
      return nlohmann::json(core::base64_encode(*bytes));
    });
  };
  entry.operations["write_text_file"] = [service](const core::OperationCall& call, core::Reply reply) {
    auto data = core::required_text_arg(call.args, "fs:write_text_file", "data");
    if (!data) return reply(std::unexpected(data.error()));
    checked_path_operation(service, "fs:write_text_file", call, std::move(reply),
                           [data = std::move(*data)](const std::string& path) -> Result {
                             auto bytes = core::base64_decode(data);
                             if (!bytes) return std::unexpected(bytes.error());
                             return nothing(write_file_bytes(path, *bytes));
                           });
  };
  return entry;
}

}  // namespace quillbox::services
