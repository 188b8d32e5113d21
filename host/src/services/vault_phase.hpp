#pragma once
// The states of the protected list and which step each allows. The host alone moves between them:
// the page can ask for a step, and is refused whatever the current state does not allow.
//
//   off       no vault.json: the list is not protected
//   locked    vault.json exists and no key is held
//   unlocked  vault.json exists and its key is held

#include <string_view>

namespace quillbox::services {

enum class VaultPhase { off, locked, unlocked };

enum class VaultStep {
  turn_on,          // seal the readable list under a new master password: only with no vault
  unlock,           // open vault.json with the master password: only while locked
  store,            // seal a changed list with the held key: only while unlocked
  lock,             // forget the key: only while unlocked (locked stays locked)
  change_password,  // after the current master password: only while unlocked
  turn_off,         // after the current master password: only while unlocked
  hand_over,        // give the opened list to the page: only while unlocked
};

bool vault_step_allowed(VaultPhase phase, VaultStep step);

// The page's name for a phase: "off", "locked" or "unlocked".
std::string_view vault_phase_name(VaultPhase phase);

}  // namespace quillbox::services
