/*
 * Judges a proposed master password, brings text into its NFC form and estimates guessing
 * strength. The functions keep no state, and the temporary copies made for GLib and zxcvbn are
 * wiped before release.
 */
#include "services/master_password.hpp"

#include <glib.h>
#include <sodium.h>
#include <zxcvbn.h>

#include <array>
#include <cstring>

#include "core/wipe.hpp"

namespace quillbox::services {
namespace {

constexpr std::array<double, 4> level_floors = {28, 40, 60, 80};

}  // namespace

NewPasswordProblem new_password_problem(std::string_view chosen, std::string_view repeated, const std::string* current) {
  if (chosen.empty()) return NewPasswordProblem::empty;
  // Counts characters, not bytes: "éééé" with composed accents is 8 bytes but 4 characters, hence
  // too short. Validation comes first because g_utf8_strlen expects valid UTF-8.
  if (!g_utf8_validate(chosen.data(), static_cast<gssize>(chosen.size()), nullptr) ||
      g_utf8_strlen(chosen.data(), static_cast<gssize>(chosen.size())) <
          static_cast<glong>(master_password_min_characters)) {
    return NewPasswordProblem::too_short;
  }
  if (chosen != repeated) return NewPasswordProblem::mismatch;
  // Compared in NFC, so the current password typed with differently composed accents still counts
  // as the same.
  if (current != nullptr && nfc_form(chosen) == nfc_form(*current)) return NewPasswordProblem::same_as_current;
  return NewPasswordProblem::none;
}

std::string nfc_form(std::string_view text) {
  gchar* normal = g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFC);
  if (normal == nullptr) return std::string(text);
  std::string form(normal);
  sodium_memzero(normal, std::strlen(normal));
  g_free(normal);
  return form;
}

PasswordStrength estimate_strength(std::string_view password) {
  std::string text(password);  // zxcvbn reads up to a NUL
  PasswordStrength strength{.bits = ZxcvbnMatch(text.c_str(), nullptr, nullptr), .level = 0};
  core::wipe(text);
  // The level is the number of floors reached: 45 bits pass 28 and 40, giving level 2.
  for (const double floor : level_floors) {
    if (strength.bits >= floor) ++strength.level;
  }
  return strength;
}

}  // namespace quillbox::services
