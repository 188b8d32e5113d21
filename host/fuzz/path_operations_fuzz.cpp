// The path service's operations on any arguments object the page could send: joining,
// normalising and taking paths apart as text, after the argument decoding.
//
// Input: the JSON text of the arguments, e.g. {"parts": ["/home/u", "../x"]} or {"path": "/a/b.csv"}.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/path_components.hpp"
#include "core/path_join.hpp"
#include "fuzz_support.hpp"
#include "services/path_service.hpp"

namespace {

using namespace quillbox;
using Answer = std::expected<nlohmann::json, std::string>;

// Runs one operation and takes its answer; every operation answers at once, exactly once.
Answer call(const core::ServiceEntry& service, const std::string& operation, const nlohmann::json& args) {
  std::optional<Answer> answer;
  int replies = 0;
  service.operations.at(operation)(core::OperationCall{args, {}}, [&](Answer value) {
    ++replies;
    answer = std::move(value);
  });
  fuzz::require(replies == 1, "an operation answers exactly once");
  return *answer;
}

// What a normalised path may hold: a leading "/" or leading ".." names, then plain names.
void require_normal_form(const std::string& path) {
  fuzz::require(!path.empty(), "a joined path is never empty");
  if (path == ".") return;
  fuzz::require(path == "/" || !path.ends_with('/'), "a joined path has no trailing \"/\"");
  bool past_leading_dots = path.starts_with('/');
  for (const std::string_view name : core::path_components(path)) {
    fuzz::require(name != ".", "no \".\" name is left");
    if (name != "..") past_leading_dots = true;
    fuzz::require(name != ".." || !past_leading_dots, "\"..\" stays only at the start of a relative path");
  }
  fuzz::require(path.find("//") == std::string::npos, "no empty name is left");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const core::ServiceEntry service = services::make_path_service();
  const auto args = nlohmann::json::parse(fuzz::text_of(data, size), nullptr, false);
  if (args.is_discarded()) return 0;

  const Answer joined = call(service, "join", args);
  if (joined) {
    const std::string path = joined->get<std::string>();
    require_normal_form(path);
    fuzz::require(core::join_paths({path}) == path, "joining a joined path changes nothing");
  }

  const Answer normalized = call(service, "normalize", args);
  for (const char* operation : {"basename", "dirname", "extname", "is_absolute"}) {
    const Answer answer = call(service, operation, args);
    fuzz::require(answer.has_value() == normalized.has_value(), "every one-path operation decodes `path` alike");
  }
  if (!normalized) return 0;
  const std::string path = args.at("path").get<std::string>();
  require_normal_form(normalized->get<std::string>());

  const std::string base = call(service, "basename", args)->get<std::string>();
  const std::string folder = call(service, "dirname", args)->get<std::string>();
  const std::string extension = call(service, "extname", args)->get<std::string>();
  fuzz::require(base == "/" || base.find('/') == std::string::npos, "a base name holds no \"/\"");
  fuzz::require(base.ends_with(extension), "the extension ends the base name");
  fuzz::require(extension.find('.') == std::string::npos, "the extension is after the last dot");
  fuzz::require(call(service, "is_absolute", args)->get<bool>() == path.starts_with('/'),
                "a path is absolute when it begins with \"/\"");
  fuzz::require(folder.starts_with('/') == path.starts_with('/') || folder == ".",
                "the folder of an absolute path is absolute, of a relative one relative");
  return 0;
}
