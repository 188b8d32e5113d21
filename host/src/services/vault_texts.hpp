#pragma once
// Every rejection text of the sealed store (`hostBridge.vault`), in one place. The page tells them
// apart by these exact texts; none ever carries a password, a key or the list's content.

#include <string_view>

namespace quillbox::services::vault_texts {

// Sealing or changing the password while no key is held, or a lock that came while a key was made.
inline constexpr std::string_view locked = "vault: locked";
// The key made from the given password does not open the list: another password, or changed bytes.
inline constexpr std::string_view not_opened = "vault: the master password does not open the sealed list";
// Followed by which field is wrong, and why.
inline constexpr std::string_view damaged = "vault: the sealed list is damaged: ";
// Followed by the version as the list gives it.
inline constexpr std::string_view unknown_version = "vault: unknown sealed list version ";
inline constexpr std::string_view empty_password = "vault: the master password is empty";
inline constexpr std::string_view out_of_memory = "vault: not enough memory to derive the key";
inline constexpr std::string_view unavailable = "vault: the cryptography library could not start";

}  // namespace quillbox::services::vault_texts
