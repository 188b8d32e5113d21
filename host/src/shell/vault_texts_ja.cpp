/*
 * Builds the two texts of the unlock view and password dialogs that carry run-time values.
 */
#include "shell/vault_texts_ja.hpp"

#include <cmath>

namespace quillbox::shell::vault_ja {

// `level` must be 0 to 4, an index into strength_levels. Level 2 with 52.9 bits gives "強度:
// 普通（約52ビット）": floor never overstates the strength.
std::string strength_text(int level, double bits) {
  return std::string("強度: ") + strength_levels[level] + "（約" + std::to_string(static_cast<long>(std::floor(bits))) +
         "ビット）";
}

std::string refusal_text(const services::VaultError& error, long wait_seconds) {
  using services::VaultRefusal;
  switch (error.refusal) {
    case VaultRefusal::wrong_password:
      return "マスターパスワードが違います";
    case VaultRefusal::waiting:
      return "パスワードを続けて間違えたため、あと" + std::to_string(wait_seconds) + "秒お待ちください";
    case VaultRefusal::damaged:
      return "保存されているデータが壊れているため開けません。データは書き換えずにそのまま残してあります。";
    case VaultRefusal::unknown_version:
      return "このバージョンのアプリでは開けない形式で保存されています。データは書き換えずにそのまま残してあります。";
    case VaultRefusal::out_of_memory:
      return "メモリが足りないため、ロックを解除できませんでした";
    // These four have no wording of their own, so they leave the switch and show `error.detail`.
    case VaultRefusal::not_allowed:
    case VaultRefusal::unavailable:
    case VaultRefusal::cancelled:
    case VaultRefusal::file_failed:
      break;
  }
  return "処理できませんでした: " + error.detail;
}

}  // namespace quillbox::shell::vault_ja
