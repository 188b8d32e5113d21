// The one message the page posts for every bridge call, as any JSON text: the envelope check, the
// command and argument decoding, the permission decision and the operations of the services that
// act without touching files (path, app, shell with a launcher that only notes the address, and
// dialog with dialogs the user cancels). Every call is answered exactly once, with a reply the page
// can parse as data.
//
// Input: the message's JSON text, e.g.
// {"secret": "<the secret below>", "op": "path:join", "args": {"parts": ["/a", "b"]}}.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>

#include <nlohmann/json.hpp>

#include "core/bridge_envelope.hpp"
#include "core/bridge_routing.hpp"
#include "core/command_dispatch.hpp"
#include "core/identity.hpp"
#include "core/permission_set.hpp"
#include "fuzz_support.hpp"
#include "platform/background.hpp"
#include "services/app_service.hpp"
#include "services/dialog_service.hpp"
#include "services/path_service.hpp"
#include "services/url_opening_service.hpp"

namespace {

using namespace quillbox;

// The one address the shell service is given to open, as the corpus spells the donation page.
constexpr const char* offered_address = "https://tarnwick.example/quillbox/coffee";

constexpr std::string_view secret = "3f9a0c1e5b7d2468ace013579bdf2468ace013579bdf2468ace013579bdf2468";

// Dialogs the user cancels at once; a message box closed at once.
class CancelledDialogs : public services::DialogPort {
 public:
  void choose_files_to_open(const services::OpenDialogRequest&,
                            std::function<void(std::vector<std::string> paths)> chosen) override {
    chosen({});
  }
  void choose_file_to_save(const services::SaveDialogRequest&,
                           std::function<void(std::optional<std::string> path)> chosen) override {
    chosen(std::nullopt);
  }
  void show_message(const std::string&, const std::string&, std::function<void()> closed) override { closed(); }
};

struct Host {
  std::optional<std::string> launched;
  CancelledDialogs dialogs;
  core::GrantedPaths granted;
  core::ServiceRegistry services;
  core::CommandHandler commands;
  core::PermissionSet permissions;

  Host() {
    services.add(services::make_url_opening_service([this](const std::string& address) { launched = address; },
                                                    {offered_address}, ""));
    services.add(services::make_dialog_service(dialogs, granted, ""));
    services.add(services::make_path_service());
    services.add(services::make_app_service(core::PackageInfo{.name = "Quillbox", .version_text = "1.2.0"}));
    const auto version = core::parse_semver(identity::version_text);
    commands = [version = *version](core::CommandCall& call) {
      auto result = core::dispatch_command(call.name, call.args.value_or(nullptr), version);
      if (!result) return false;
      call.reply(std::move(*result));
      return true;
    };
    permissions = fuzz::shipped_permissions();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  const auto message = nlohmann::json::parse(fuzz::text_of(data, size), nullptr, false);
  if (message.is_discarded()) return 0;

  fuzz::require(!core::accept_envelope(message, secret, "https://example.com/").has_value(),
                "a foreign page gets no operation");
  fuzz::require(!core::accept_envelope(message, secret, std::nullopt).has_value(), "a view without a page gets none");
  auto envelope = core::accept_envelope(message, secret, identity::start_address);
  if (!envelope) return 0;
  fuzz::require(envelope->args.is_object(), "accepted arguments are an object");

  host.launched.reset();
  int replies = 0;
  std::string reply;
  const core::CallSite main_window{.window_label = "main", .webview_label = "main", .origin = core::CallOrigin::local};
  core::route_bridge_call(std::move(*envelope), main_window, host.services, host.commands, host.permissions,
                          [&](std::expected<nlohmann::json, std::string> answer) {
                            ++replies;
                            reply = answer ? core::reply_text(*answer) : answer.error();
                            if (answer) {
                              fuzz::require(!nlohmann::json::parse(reply, nullptr, false).is_discarded(),
                                            "a reply is JSON data");
                            }
                          });
  // Work that may touch the disk (where a save dialog starts) comes back through the main loop.
  while (replies == 0 && platform::background_work_pending()) g_main_context_iteration(nullptr, TRUE);
  fuzz::require(replies == 1, "every call is answered exactly once");
  if (host.launched) fuzz::require(*host.launched == offered_address, "only the offered address is opened");
  fuzz::require(host.granted.patterns(core::FileAccess::look).empty(), "a cancelled dialog grants nothing");
  return 0;
}
