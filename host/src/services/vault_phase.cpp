/*
 * Decides which steps each phase permits and gives the phases their names for the page, both as
 * pure lookups that hold no state.
 */
#include "services/vault_phase.hpp"

namespace quillbox::services {

bool vault_step_allowed(VaultPhase phase, VaultStep step) {
  switch (step) {
    case VaultStep::turn_on:
      return phase == VaultPhase::off;
    case VaultStep::unlock:
      return phase == VaultPhase::locked;
    case VaultStep::store:
    case VaultStep::lock:
    case VaultStep::change_password:
    case VaultStep::turn_off:
    case VaultStep::hand_over:
      return phase == VaultPhase::unlocked;
  }
  // Only a value outside the enumeration gets here, and it permits no step.
  return false;
}

std::string_view vault_phase_name(VaultPhase phase) {
  switch (phase) {
    case VaultPhase::off:
      return "off";
    case VaultPhase::locked:
      return "locked";
    case VaultPhase::unlocked:
      return "unlocked";
  }
  return "off";
}

}  // namespace quillbox::services
