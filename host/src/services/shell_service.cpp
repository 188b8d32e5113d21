/*
 * Builds a service entry whose one operation checks an address and passes it to the launcher,
 * replying with null as soon as the launcher returns.
 */
#include "services/shell_service.hpp"

#include "core/command_args.hpp"
#include "core/url_rule.hpp"

namespace quillbox::services {

core::ServiceEntry make_shell_service(std::function<void(const std::string& address)> launch, std::string page_script) {
  core::ServiceEntry entry{.name = "shell", .page_script = std::move(page_script), .operations = {}, .init = {}};
  entry.operations["open"] = [launch = std::move(launch)](const core::OperationCall& call, core::Reply reply) {
    const auto address = core::required_text_arg(call.args, "shell:open", "address");
    // Each refusal returns at once, so a call gets exactly one reply and launch never sees an
    // address that failed a check.
    if (!address) return reply(std::unexpected(address.error()));
    if (auto passes = core::check_url_rule(*address); !passes) return reply(std::unexpected(passes.error()));
    launch(*address);
    reply(nlohmann::json(nullptr));
  };
  return entry;
}

}  // namespace quillbox::services
