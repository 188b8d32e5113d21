#pragma once
// Where an accepted bridge call goes: host commands directly, service operations only after the
// permission set has permitted them.

#include "core/app_builder.hpp"
#include "core/bridge_envelope.hpp"
#include "core/permission_decision.hpp"
#include "core/permission_set.hpp"
#include "core/service_registry.hpp"

namespace quillbox::core {

// Settles `reply` now or later: a "core:invoke" goes to `commands` ("Command <name> not found"
// when it declines); any other operation is decided for `caller` first and then handed to the
// service operation of that name, with the path scope the decision grants. An operation the set
// permits but no service carries rejects with "Command <operation> not found".
void route_bridge_call(Envelope envelope, const CallSite& caller, const ServiceRegistry& services,
                       const CommandHandler& commands, const PermissionSet& permissions, Reply reply);

}  // namespace quillbox::core
