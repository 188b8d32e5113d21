#pragma once
// Every rejection text of the protected list's bridge service (`hostBridge.vault`), in one place.
// The page tells them apart by these exact texts; none ever carries a password, a key or the
// list's content.

#include <string>
#include <string_view>

#include "services/vault.hpp"

namespace quillbox::services::vault_texts {

// The step is not allowed in the current state: storing while locked, turning on twice, …
inline constexpr std::string_view not_allowed = "vault: not allowed while ";
inline constexpr std::string_view waiting = "vault: wrong master passwords in a row, the next try waits";
inline constexpr std::string_view not_opened = "vault: the master password does not open the sealed list";
// Followed by which field is wrong, and why.
inline constexpr std::string_view damaged = "vault: the sealed list is damaged: ";
// Followed by the version as the list gives it.
inline constexpr std::string_view unknown_version = "vault: unknown sealed list version ";
inline constexpr std::string_view out_of_memory = "vault: not enough memory to derive the key";
inline constexpr std::string_view unavailable = "vault: the cryptography library could not start";
inline constexpr std::string_view cancelled = "vault: cancelled";
// Followed by the file and the system's reason.
inline constexpr std::string_view file_failed = "vault: the sealed list could not be written: ";
inline constexpr std::string_view nothing_to_hand_over = "vault: the opened list was handed over already";

// The text for `error`; `phase` is the state a step was refused in.
std::string rejection_text(const VaultError& error, VaultPhase phase);

}  // namespace quillbox::services::vault_texts
