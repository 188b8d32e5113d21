/*
 * Answers each operation before the call returns, with no worker thread involved. Two operations
 * read arguments of their own shape, a directory name and an array of parts; the other five share
 * a wrapper that takes one text argument and passes it to a function. Bad arguments are answered
 * with an error text through the same reply.
 */
#include "services/path_service.hpp"

#include "core/command_args.hpp"
#include "core/path_join.hpp"
#include "core/path_names.hpp"
#include "platform/user_folders.hpp"

namespace quillbox::services {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

// Names are matched exactly, so "appdata" is rejected as unknown. Only the application data folder
// can fail to resolve; its error text is passed on.
Result resolve_directory(const nlohmann::json& args) {
  const auto directory = args.find("directory");
  if (directory == args.end() || !directory->is_string()) {
    return std::unexpected(std::string("invalid args `directory` for command `path:resolve_directory`: expected a string"));
  }
  const auto& name = directory->get_ref<const std::string&>();
  if (name == "appData") {
    auto folder = platform::app_data_dir();
    if (!folder) return std::unexpected(folder.error());
    return nlohmann::json(*folder);
  }
  if (name == "document") return nlohmann::json(platform::document_dir());
  return std::unexpected("unknown directory `" + name + "`");
}

Result join(const nlohmann::json& args) {
  const auto parts = args.find("parts");
  std::vector<std::string> texts;
  if (parts != args.end() && parts->is_array()) {
    for (const auto& part : *parts) {
      // Stopping here leaves `texts` shorter than `parts`, which the size test below rejects:
      // ["a", 1, "b"] gives 1 text for 3 parts. An empty array gives 0 for 0 and is accepted.
      if (!part.is_string()) break;
      texts.push_back(part.get<std::string>());
    }
  }
  // The test for a missing argument must come first, since the end iterator may not be
  // dereferenced.
  if (parts == args.end() || !parts->is_array() || texts.size() != parts->size()) {
    return std::unexpected(std::string("invalid args `paths` for command `path:join`: expected an array of strings"));
  }
  return nlohmann::json(core::join_paths(texts));
}

// An operation on the one text argument `path`.
template <typename Answer>
core::Operation on_path(std::string operation, Answer answer) {
  // The operation name is kept in the closure for the error text, as the call may come long after
  // the table is built.
  return [operation = std::move(operation), answer](const core::OperationCall& call, core::Reply reply) {
    const auto path = core::required_text_arg(call.args, operation, "path");
    if (!path) return reply(std::unexpected(path.error()));
    reply(nlohmann::json(answer(*path)));
  };
}

}  // namespace

core::ServiceEntry make_path_service() {
  core::ServiceEntry entry{.name = "path", .page_script = std::nullopt, .operations = {}, .init = {}};
  entry.operations["resolve_directory"] = [](const core::OperationCall& call, core::Reply reply) {
    reply(resolve_directory(call.args));
  };
  entry.operations["join"] = [](const core::OperationCall& call, core::Reply reply) { reply(join(call.args)); };
  // Normalising is joining a single part, so both operations follow the same rules.
  entry.operations["normalize"] = on_path("path:normalize", [](const std::string& path) { return core::join_paths({path}); });
  entry.operations["basename"] = on_path("path:basename", core::path_basename);
  entry.operations["dirname"] = on_path("path:dirname", core::path_dirname);
  entry.operations["extname"] = on_path("path:extname", core::path_extension);
  entry.operations["is_absolute"] = on_path("path:is_absolute", core::path_is_absolute);
  return entry;
}

}  // namespace quillbox::services
