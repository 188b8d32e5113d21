#pragma once
// A start with no vault.json looks at the `accounts` value of the page's local storage once: a
// sealed list there is the form the last release kept a protected list in. It must not start the
// app unprotected; it moves into vault.json on the first unlock instead. Anything else there (no
// value, a readable list, damaged text) is the page's to read as it always has.

#include <optional>
#include <string_view>

namespace quillbox::core {

// True when the stored value is a sealed list to move into vault.json: only while no vault.json
// exists, and for a value of the sealed format, a later version of it included (its unlock then
// says that this build cannot open it, and nothing is written unprotected meanwhile).
bool moves_into_vault(bool vault_exists, std::optional<std::string_view> stored_accounts);

}  // namespace quillbox::core
