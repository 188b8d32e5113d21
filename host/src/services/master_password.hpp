#pragma once
// What a master password must be, and the one form in which it is derived from. The text is
// normalised to NFC before deriving, so the same password typed through another input method
// (composed or decomposed accents, kana with a separate voiced mark) opens the list; a list sealed
// before the normalisation opens with the text as typed (services/vault.cpp tries both).

#include <string>
#include <string_view>

namespace quillbox::services {

inline constexpr std::size_t master_password_min_characters = 8;
// Below this many bits of guessing a new master password is weak, and needs a second confirmation.
inline constexpr double master_password_weak_bits = 40.0;

enum class NewPasswordProblem { none, empty, too_short, mismatch, same_as_current };

// Why `chosen` (typed twice as `chosen` and `repeated`) cannot become the master password. With
// `current` given (a change), the same password again is refused too.
NewPasswordProblem new_password_problem(std::string_view chosen, std::string_view repeated,
                                        const std::string* current = nullptr);

// The text in NFC; invalid UTF-8 is kept as it is. The intermediate copies are wiped.
std::string nfc_form(std::string_view text);

// The bits a guesser needs, as Debian's zxcvbn estimates them, and the page's five levels
// (0 weak … 4 very strong) with their floors at 28, 40, 60 and 80 bits.
struct PasswordStrength {
  double bits = 0;
  int level = 0;
};
PasswordStrength estimate_strength(std::string_view password);
inline bool is_weak(const PasswordStrength& strength) { return strength.bits < master_password_weak_bits; }

}  // namespace quillbox::services
