/*
 * Sends an accepted envelope to its handler and passes failures to the reply as errors. Command
 * calls take a branch of their own that never consults the permission set. Other operations are
 * decided first, then looked up, then run with the scope of their grant.
 */
#include "core/bridge_routing.hpp"

#include "core/command_dispatch.hpp"

namespace quillbox::core {
namespace {

// "<service>:<name>" in the registry, or nothing.
const Operation* find_operation(const ServiceRegistry& services, std::string_view operation) {
  const auto colon = operation.find(':');
  if (colon == std::string_view::npos) return nullptr;
  const ServiceEntry* service = services.find(operation.substr(0, colon));
  if (service == nullptr) return nullptr;
  const auto found = service->operations.find(operation.substr(colon + 1));
  return found == service->operations.end() ? nullptr : &found->second;
}

}  // namespace

void route_bridge_call(Envelope envelope, const CallSite& caller, const ServiceRegistry& services,
                       const CommandHandler& commands, const PermissionSet& permissions, Reply reply) {
  if (envelope.operation == invoke_command_operation) {
    auto invocation = command_invocation(envelope.args);
    if (!invocation) return reply(std::unexpected(invocation.error()));
    // The name and the reply are copied, not moved, because the next line still needs both if the
    // handler is empty or declines.
    CommandCall call{invocation->name, std::move(invocation->args), reply};
    if (!commands || !commands(call)) reply(std::unexpected(command_not_found_text(invocation->name)));
    return;
  }
  // Deciding before the lookup means a refused operation gets the permission error whether or not
  // a service carries it.
  const auto grant = decide_access(permissions, envelope.operation, caller);
  if (!grant) return reply(std::unexpected(grant.error()));
  const Operation* operation = find_operation(services, envelope.operation);
  if (operation == nullptr) return reply(std::unexpected(command_not_found_text(envelope.operation)));
  (*operation)(OperationCall{std::move(envelope.args), file_operation_scope(permissions, *grant)}, std::move(reply));
}

}  // namespace quillbox::core
