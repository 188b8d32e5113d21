#pragma once
// Every text of the host's unlock view and master password dialogs, as the user reads them, in one
// place: the same Japanese texts the page showed for the same steps.

#include <string>
#include <string_view>

#include "services/vault.hpp"

namespace quillbox::shell::vault_ja {

inline constexpr const char* locked_title = "Quillbox はロックされています";
inline constexpr const char* master_password = "マスターパスワード";
inline constexpr const char* unlock = "ロックを解除";
inline constexpr const char* current_password = "現在のマスターパスワード";
inline constexpr const char* new_password = "新しいマスターパスワード";
inline constexpr const char* repeat_password = "もう一度入力";
inline constexpr const char* no_recovery =
    "マスターパスワードを忘れると、保存したデータを取り出す方法はありません。どこにも控えは残らず、復元もできません。";
inline constexpr const char* cancel = "キャンセル";
inline constexpr const char* turn_on_title = "マスターパスワードを設定";
inline constexpr const char* turn_on_submit = "保護する";
inline constexpr const char* change_title = "マスターパスワードを変更";
inline constexpr const char* change_submit = "変更する";
inline constexpr const char* turn_off_title = "保護を解除";
inline constexpr const char* turn_off_submit = "解除する";
inline constexpr const char* working = "処理しています…";
inline constexpr const char* empty_password = "マスターパスワードを入力してください";
inline constexpr const char* too_short = "マスターパスワードは8文字以上にしてください";
inline constexpr const char* mismatch = "2つの入力が一致しません";
inline constexpr const char* same_as_current = "新しいマスターパスワードが現在のものと同じです";
inline constexpr const char* weak_confirm =
    "このマスターパスワードは弱く、推測される恐れがあります。このまま使う場合は、もう一度押してください。";
inline constexpr const char* strength_levels[] = {"弱い", "やや弱い", "普通", "強い", "とても強い"};

// "強度: 普通（約52ビット）"
std::string strength_text(int level, double bits);
// What the user reads for a refused step; `wait_seconds` for a try that has to wait.
std::string refusal_text(const services::VaultError& error, long wait_seconds);

}  // namespace quillbox::shell::vault_ja
