/*
 * Turns a vault refusal into the text the page receives, adding `error.detail` only where the
 * constant is an open prefix for it; the other cases drop it.
 */
#include "services/vault_texts.hpp"

namespace quillbox::services::vault_texts {

std::string rejection_text(const VaultError& error, VaultPhase phase) {
  auto with = [&error](std::string_view text) { return std::string(text) + error.detail; };
  switch (error.refusal) {
    case VaultRefusal::not_allowed:
      // Uses the phase instead of the detail: a refusal while locked reads "vault: not allowed
      // while locked".
      return std::string(not_allowed) + std::string(vault_phase_name(phase));
    case VaultRefusal::waiting:
      return std::string(waiting);
    case VaultRefusal::wrong_password:
      return std::string(not_opened);
    case VaultRefusal::damaged:
      return with(damaged);
    case VaultRefusal::unknown_version:
      return with(unknown_version);
    case VaultRefusal::out_of_memory:
      return std::string(out_of_memory);
    case VaultRefusal::unavailable:
      return std::string(unavailable);
    case VaultRefusal::cancelled:
      return std::string(cancelled);
    case VaultRefusal::file_failed:
      return with(file_failed);
  }
  // A value no case names still gets a text the page knows.
  return std::string(unavailable);
}

}  // namespace quillbox::services::vault_texts
