#include "services/clipboard_service.hpp"

#include "core/command_args.hpp"
#include "core/wipe.hpp"

namespace quillbox::services {

core::ServiceEntry make_clipboard_service(std::function<void(const std::string& text)> write_secret) {
  core::ServiceEntry entry{.name = "clipboard", .page_script = std::nullopt, .operations = {}, .init = {}};
  entry.operations["write_secret_text"] = [write_secret = std::move(write_secret)](const core::OperationCall& call,
                                                                                  core::Reply reply) {
    auto text = core::required_text_arg(call.args, "clipboard:write_secret_text", "text");
    if (!text) return reply(std::unexpected(text.error()));
    write_secret(*text);
    // The clipboard keeps a copy of its own for as long as it offers the text.
    core::wipe(*text);
    reply(nlohmann::json(nullptr));
  };
  return entry;
}

}  // namespace quillbox::services
