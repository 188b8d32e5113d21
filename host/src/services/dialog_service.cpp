/*
 * Turns the page's open, save and message calls into requests to a `DialogPort` and answers them
 * once the user is done. Arguments are checked first, and a bad one is answered with an error
 * before any dialog shows. Open and save then resolve the starting place on a worker thread, show
 * the dialog back on the main loop, and go to a worker again to record the grant before replying.
 * Cancelling either one replies null and grants nothing. The port and the granted paths are held
 * by reference throughout these steps, so they must outlive calls still in progress.
 */
#include "services/dialog_service.hpp"

#include <sys/stat.h>

#include <memory>

#include "core/identity.hpp"
#include "core/save_dialog_start.hpp"
#include "platform/background.hpp"

namespace quillbox::services {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

// For example, operation "dialog:open", key "title" and expected "a string" give: invalid args
// `title` for command `dialog:open`: expected a string.
std::string invalid_arg_text(std::string_view operation, std::string_view key, std::string_view expected) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(operation) + "`: expected " +
         std::string(expected);
}

// An optional text option: nothing when absent or null.
std::expected<std::optional<std::string>, std::string> optional_text(const nlohmann::json& args,
                                                                     std::string_view operation, std::string_view key) {
  const auto value = args.find(key);
  if (value == args.end() || value->is_null()) return std::nullopt;
  // A wrong type is an error, not an absent value, so a number given as the title rejects the
  // call.
  if (!value->is_string()) return std::unexpected(invalid_arg_text(operation, key, "a string"));
  return value->get<std::string>();
}

// All or nothing: one malformed filter or extension rejects the whole list. An absent or null
// "filters" gives an empty list, which is not an error.
std::expected<std::vector<FileFilter>, std::string> filters_of(const nlohmann::json& args, std::string_view operation) {
  std::vector<FileFilter> filters;
  const auto given = args.find("filters");
  if (given == args.end() || given->is_null()) return filters;
  const std::string wrong = invalid_arg_text(operation, "filters", "a list of filters with a name and extensions");
  if (!given->is_array()) return std::unexpected(wrong);
  for (const auto& filter : *given) {
    if (!filter.is_object()) return std::unexpected(wrong);
    const auto name = filter.find("name");
    const auto extensions = filter.find("extensions");
    // The order of the tests matters: each iterator is compared with `end()` before it is
    // dereferenced.
    if (name == filter.end() || !name->is_string() || extensions == filter.end() || !extensions->is_array()) {
      return std::unexpected(wrong);
    }
    FileFilter decoded{name->get<std::string>(), {}};
    for (const auto& extension : *extensions) {
      if (!extension.is_string()) return std::unexpected(wrong);
      decoded.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(decoded));
  }
  return filters;
}

// `stat` follows symbolic links, so a link to a folder counts as one. A path that is missing or
// cannot be examined counts as no folder.
bool is_existing_folder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Grants every chosen path on a worker thread (the canonical form reads the file system) and only
// then settles the call, so a file operation started on the answer already sees the grant. A file
// chosen to open is granted for reading only and one chosen to save to for writing only, so a
// pick never lets the page do what the dialog did not ask the user about.
void grant_then_reply(core::GrantedPaths& granted, core::GrantedUse use, std::vector<std::string> paths,
                      nlohmann::json answer, core::Reply reply) {
  platform::reply_from_background(
      [&granted, use, paths = std::move(paths), answer = std::move(answer)]() -> Result {
        for (const std::string& path : paths) granted.grant_file(path, use);
        return answer;
      },
      std::move(reply));
}

// Decodes all options up front but reports only the first fault, in the order title, defaultPath,
// filters, multiple.
void open(DialogPort& dialogs, core::GrantedPaths& granted, const nlohmann::json& args, core::Reply reply) {
  constexpr std::string_view operation = "dialog:open";
  auto title = optional_text(args, operation, "title");
  auto default_path = optional_text(args, operation, "defaultPath");
  auto filters = filters_of(args, operation);
  const auto multiple = args.find("multiple");
  // Absent and null both mean a single file; anything else that is not a boolean, such as 1 or
  // "true", is rejected below.
  const bool multiple_is_flag = multiple == args.end() || multiple->is_null() || multiple->is_boolean();
  if (!title) return reply(std::unexpected(title.error()));
  if (!default_path) return reply(std::unexpected(default_path.error()));
  if (!filters) return reply(std::unexpected(filters.error()));
  if (!multiple_is_flag) return reply(std::unexpected(invalid_arg_text(operation, "multiple", "a boolean")));

  // Shared between the worker, which fills in the folder, and the main loop, which reads it. No
  // lock is needed because the second callback runs only after the first has returned.
  auto request = std::make_shared<OpenDialogRequest>(OpenDialogRequest{
      .title = std::move(*title),
      .filters = std::move(*filters),
      .multiple = multiple != args.end() && multiple->is_boolean() && multiple->get<bool>(),
      .folder = std::nullopt,
  });
  const std::string start = default_path->value_or("");
  // Finding the starting folder calls `stat`, which may wait on a slow disk, so it stays off the
  // main loop.
  platform::run_in_background(
      [request, start] {
        // Without a default path the folder stays unset and the system chooses where to start.
        if (!start.empty()) request->folder = core::save_dialog_start(start, is_existing_folder).folder;
      },
      [&dialogs, &granted, request, reply = std::move(reply)]() mutable {
        // Copied out so that the callback below does not have to keep the request alive.
        const bool multiple_files = request->multiple;
        dialogs.choose_files_to_open(*request, [&granted, multiple_files, reply = std::move(reply)](
                                                   std::vector<std::string> paths) mutable {
          if (paths.empty()) return reply(nlohmann::json(nullptr));
          // The flag decides the shape, not the number of files: one pick gives ["/a/x.txt"] with
          // `multiple` set and "/a/x.txt" without it. The answer is built before `paths` is moved
          // away.
          nlohmann::json answer = multiple_files ? nlohmann::json(paths) : nlohmann::json(paths.front());
          grant_then_reply(granted, core::GrantedUse::reading, std::move(paths), std::move(answer), std::move(reply));
        });
      });
}

// Follows the same path as `open`, but also takes a proposed file name from the default path and
// grants the result for writing.
void save(DialogPort& dialogs, core::GrantedPaths& granted, const nlohmann::json& args, core::Reply reply) {
  constexpr std::string_view operation = "dialog:save";
  auto title = optional_text(args, operation, "title");
  auto default_path = optional_text(args, operation, "defaultPath");
  auto filters = filters_of(args, operation);
  if (!title) return reply(std::unexpected(title.error()));
  if (!default_path) return reply(std::unexpected(default_path.error()));
  if (!filters) return reply(std::unexpected(filters.error()));

  auto request = std::make_shared<SaveDialogRequest>(
      SaveDialogRequest{.title = std::move(*title), .filters = std::move(*filters), .folder = {}, .name = {}});
  const std::string start = default_path->value_or("");
  platform::run_in_background(
      [request, start] {
        auto place = core::save_dialog_start(start, is_existing_folder);
        request->folder = std::move(place.folder);
        request->name = std::move(place.name);
      },
      [&dialogs, &granted, request, reply = std::move(reply)]() mutable {
        dialogs.choose_file_to_save(*request, [&granted, reply = std::move(reply)](std::optional<std::string> path) mutable {
          if (!path) return reply(nlohmann::json(nullptr));
          // The answer takes its copy of the path before the next line gives the path up to the
          // grant.
          nlohmann::json answer(*path);
          grant_then_reply(granted, core::GrantedUse::writing, {std::move(*path)}, std::move(answer), std::move(reply));
        });
      });
}

// Needs no worker thread, as it neither looks at a folder nor grants a path; the reply is null
// once the box is closed.
void message(DialogPort& dialogs, const nlohmann::json& args, core::Reply reply) {
  constexpr std::string_view operation = "dialog:message";
  const auto text = args.find("message");
  if (text == args.end() || !text->is_string()) {
    return reply(std::unexpected(invalid_arg_text(operation, "message", "a string")));
  }
  auto title = optional_text(args, operation, "title");
  if (!title) return reply(std::unexpected(title.error()));
  // An absent or null title falls back to the product name, while an empty string is kept as
  // given.
  dialogs.show_message(title->value_or(std::string(identity::product_name)), text->get<std::string>(),
                       [reply = std::move(reply)] { reply(nlohmann::json(nullptr)); });
}

}  // namespace

// The operations capture `dialogs` and `granted` by reference, so both must outlive the returned
// entry and its copies.
core::ServiceEntry make_dialog_service(DialogPort& dialogs, core::GrantedPaths& granted, std::string page_script) {
  core::ServiceEntry entry{.name = "dialog", .page_script = std::move(page_script), .operations = {}, .init = {}};
  entry.operations["open"] = [&dialogs, &granted](const core::OperationCall& call, core::Reply reply) {
    open(dialogs, granted, call.args, std::move(reply));
  };
  entry.operations["save"] = [&dialogs, &granted](const core::OperationCall& call, core::Reply reply) {
    save(dialogs, granted, call.args, std::move(reply));
  };
  entry.operations["message"] = [&dialogs](const core::OperationCall& call, core::Reply reply) {
    message(dialogs, call.args, std::move(reply));
  };
  return entry;
}

}  // namespace quillbox::services
