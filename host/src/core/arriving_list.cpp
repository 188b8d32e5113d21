/*
 * Decides by a trial parse, skipped when a vault exists; among refusals, only an unknown version
 * still counts.
 */
#include "core/arriving_list.hpp"

#include "core/sealed_format.hpp"

namespace quillbox::core {

bool moves_into_vault(bool vault_exists, std::optional<std::string_view> stored_accounts) {
  if (vault_exists || !stored_accounts) return false;
  const auto sealed = parse_sealed_list(*stored_accounts);
  return sealed || sealed.error().fault == SealedFault::unknown_version;
}

}  // namespace quillbox::core
