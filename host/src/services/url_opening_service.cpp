/*
 * Builds the entry named "shell", whose open operation lets an address through three gates before
 * launching it: it must be a text argument, pass the URL rule and be on the offered list. The
 * first gate that fails decides the error text.
 */
#include "services/url_opening_service.hpp"

#include <algorithm>

#include "core/command_args.hpp"
#include "core/operation_names.hpp"
#include "core/permission_decision.hpp"
#include "core/url_rule.hpp"

namespace quillbox::services {

core::ServiceEntry make_url_opening_service(std::function<void(const std::string& address)> launch,
                                      std::vector<std::string> offered_addresses, std::string page_script) {
  core::ServiceEntry entry{.name = "shell", .page_script = std::move(page_script), .operations = {}, .init = {}};
  entry.operations["open"] = [launch = std::move(launch), offered = std::move(offered_addresses)](
                                 const core::OperationCall& call, core::Reply reply) {
    const auto address = core::required_text_arg(call.args, "shell:open", "address");
    if (!address) return reply(std::unexpected(address.error()));
    // The URL rule first, so an address it refuses keeps that rule's text.
    if (auto passes = core::check_url_rule(*address); !passes) return reply(std::unexpected(passes.error()));
    if (std::find(offered.begin(), offered.end(), *address) == offered.end()) {
      return reply(std::unexpected(core::not_allowed_text(core::operations::shell_open)));
    }
    launch(*address);
    reply(nlohmann::json(nullptr));
  };
  return entry;
}

}  // namespace quillbox::services
