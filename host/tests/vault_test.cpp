// The protected list kept by the host, over a real vault.json in a temp folder and the real
// cryptography, at the format's lowest costs so the cases stay quick. Each step in a state that
// does not allow it is refused before anything is read or written.
#include "services/vault.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base64.hpp"
#include "reply_catcher.hpp"
#include "services/vault_file.hpp"
#include "services/vault_service.hpp"
#include "services/vault_texts.hpp"
#include "support/temp_dir.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;

// Compared byte for byte after each round trip, so its line breaks and indentation count: a vault
// that parsed the list and printed it again would fail. The first test also searches the file for
// pieces of it, which have to be changed there along with this text.
constexpr const char* mirror_text =
    "[\n  {\n    \"service\": \"Mailbox\",\n    \"id\": \"ada@example.com\",\n    \"pass\": \"IyAxLDg=\",\n"
    "    \"memo\": \"two-factor on\"\n  }\n]";

// The lowest costs the format reads, and a target so short that calibration gives the least passes.
constexpr core::VaultCosts cheap{.memlimit = core::sealed_min_memlimit, .target = std::chrono::milliseconds(1)};

// Runs the default GLib main context until the callback has filled the slot. Each turn blocks
// until there is something to dispatch and there is no deadline, so the step waited for has to
// answer, on refusal as well as on success.
template <typename T>
T wait_for(std::optional<T>& slot) {
  while (!slot) g_main_context_iteration(nullptr, TRUE);
  // The value is moved out while the slot stays filled, so a slot is good for one wait only.
  return std::move(*slot);
}

// The helpers turn the vault's callback steps into blocking calls. Their callbacks write to a
// local by reference, which holds because wait_for does not return before the callback has run.
// Tests that lock or cancel in the middle of a step call the vault directly instead, as a helper
// would already have waited the step out.
class VaultTest : public ::testing::Test {
 protected:
  // The "data" folder is not made here, so the first turn-on has to create it.
  std::string file() const { return (m_folder.path() / "data" / "vault.json").string(); }

  VaultResult<std::string> turn_on(Vault& vault, const std::string& password, std::string plaintext = mirror_text) {
    std::optional<VaultResult<std::string>> result;
    vault.turn_on(password, std::move(plaintext), [&](auto r) { result = std::move(r); });
    return wait_for(result);
  }
  VaultResult<void> unlock(Vault& vault, const std::string& password) {
    std::optional<VaultResult<void>> result;
    vault.unlock(password, [&](auto r) { result = std::move(r); });
    return wait_for(result);
  }
  VaultResult<std::string> store(Vault& vault, std::string plaintext) {
    std::optional<VaultResult<std::string>> result;
    vault.store(std::move(plaintext), [&](auto r) { result = std::move(r); });
    return wait_for(result);
  }
  // On success the result is the newly sealed text, the same kind of text that turn_on gives.
  VaultResult<std::string> change(Vault& vault, const std::string& current, const std::string& chosen) {
    std::optional<VaultResult<std::string>> result;
    vault.change_password(current, chosen, [&](auto r) { result = std::move(r); });
    return wait_for(result);
  }
  // On success the result is the readable list, as the sealed file is gone by then.
  VaultResult<std::string> turn_off(Vault& vault, const std::string& current) {
    std::optional<VaultResult<std::string>> result;
    vault.turn_off(current, [&](auto r) { result = std::move(r); });
    return wait_for(result);
  }
  // A vault, unlocked, made with `password`.
  std::unique_ptr<Vault> unlocked(const std::string& password) {
    auto vault = std::make_unique<Vault>(file(), cheap);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns one.
    EXPECT_TRUE(turn_on(*vault, password).has_value());
    EXPECT_EQ(vault->phase(), VaultPhase::unlocked);
    return vault;
  }
  // Read anew on each call, so the checks see the file itself and not what the vault believes it
  // wrote.
  std::string on_disk() const { return test::read_file(file()); }

  // A fixture member outlives the test body, so the folder is still there when a vault local to a
  // test is destroyed.
  test::TempDir m_folder;
};

// Opens the stored text with libsodium alone and the format's fields, as another tool would.
std::string open_with_libsodium(const std::string& text, const std::string& password) {
  // The failure texts returned below differ from every list the tests seal, so one comparison
  // tells an opened list from a wrong key.
  const json list = json::parse(text);
  // value() throws on a field that is not base64, which fails the test at once.
  const auto bytes = [&](const json& field) { return core::base64_decode(field.get<std::string>()).value(); };
  const auto salt = bytes(list["kdf"]["salt"]);
  const auto nonce = bytes(list["nonce"]);
  const auto ciphertext = bytes(list["ciphertext"]);
  unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  // The password goes in byte for byte, without normalisation. That lets the tests show which
  // spelling a key was derived from: the caller has to pass the very bytes the vault used.
  if (crypto_pwhash(key, sizeof key, password.data(), password.size(), salt.data(),
                    list["kdf"]["opslimit"].get<unsigned long long>(), list["kdf"]["memlimit"].get<std::size_t>(),
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return "<no key>";
  }
  // The ciphertext carries a 16-byte tag after the data, so this buffer is larger than needed:
  // "[]" is stored as 18 bytes and opens to 2. The resize at the end cuts it to the length
  // libsodium reports.
  std::string plaintext(ciphertext.size(), '\0');
  unsigned long long length = 0;
  // Decryption checks the tag first, so a wrong password or a changed byte ends here with an
  // error, never with garbled text. The additional data (none) has to match what was used for
  // sealing, or the tag fails as well.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plaintext.data()), &length, nullptr,
                                                 ciphertext.data(), ciphertext.size(), nullptr, 0, nonce.data(),
                                                 key) != 0) {
    return "<not opened>";
  }
  plaintext.resize(length);
  return plaintext;
}

TEST_F(VaultTest, TurningOnWritesAPrivateVaultFileThatLibsodiumOpens) {
  Vault vault(file(), cheap);
  ASSERT_EQ(vault.phase(), VaultPhase::off);
  const auto sealed = turn_on(vault, "correct horse battery");
  ASSERT_TRUE(sealed.has_value()) << sealed.error().detail;
  EXPECT_EQ(*sealed, on_disk()) << "the page mirrors exactly what vault.json holds";
  EXPECT_EQ(open_with_libsodium(on_disk(), "correct horse battery"), mirror_text);
  // One piece from each kind of field: service, id, password and memo.
  for (const char* clear : {"Mailbox", "ada@example.com", "IyAxLDg=", "two-factor"}) {
    EXPECT_EQ(on_disk().find(clear), std::string::npos) << clear;
  }
  struct stat status {};
  ASSERT_EQ(::stat(file().c_str(), &status), 0);
  // The mask drops the file type bits, which stat reports in the same field.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((m_folder.path() / "data").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700U);
  // Still the same vault, unlocked by the turn-on above, so this is the refusal in the unlocked
  // state; the next test covers the locked one.
  EXPECT_EQ(turn_on(vault, "again and again").error().refusal, VaultRefusal::not_allowed)
      << "no second turn-on re-keys the list";
}

TEST_F(VaultTest, WhateverSitsAtVaultJsonStartsLocked) {
  // An empty file, a readable list and a sealed header without its fields. None of them can be
  // opened, yet each must count as a vault: were the phase off, turning on would write over
  // whatever was there.
  for (const char* content : {"", "[]", "{\"format\": \"quillbox-sealed\"}"}) {
    m_folder.write("data/vault.json", content);
    // Made after the file is written, because the phase it starts in depends on the file being
    // there.
    Vault vault(file(), cheap);
    EXPECT_EQ(vault.phase(), VaultPhase::locked) << content;
    EXPECT_EQ(turn_on(vault, "a new password").error().refusal, VaultRefusal::not_allowed);
    EXPECT_EQ(store(vault, "[]").error().refusal, VaultRefusal::not_allowed);
    EXPECT_EQ(on_disk(), content) << "refused steps write nothing";
  }
}

TEST_F(VaultTest, StoresOnlyWhileUnlockedAndHandsTheOpenedListOverOnce) {
  auto vault = unlocked("open sesame 1");
  const auto stored = store(*vault, "[]");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(open_with_libsodium(on_disk(), "open sesame 1"), "[]");

  vault->lock();
  EXPECT_EQ(vault->phase(), VaultPhase::locked);
  EXPECT_EQ(store(*vault, mirror_text).error().refusal, VaultRefusal::not_allowed);
  // Locking leaves nothing to collect, even though the list was open a moment before.
  EXPECT_EQ(vault->hand_over(), std::nullopt);
  EXPECT_EQ(open_with_libsodium(on_disk(), "open sesame 1"), "[]") << "nothing stored after the lock";

  EXPECT_EQ(unlock(*vault, "open sesame 2").error().refusal, VaultRefusal::wrong_password);
  EXPECT_EQ(vault->phase(), VaultPhase::locked);
  ASSERT_TRUE(unlock(*vault, "open sesame 1").has_value());
  // "[]" and not the list the vault was made with: unlocking opens what the last store wrote. The
  // call takes the list out of the vault, so the second one finds nothing.
  EXPECT_EQ(vault->hand_over(), std::optional<std::string>("[]"));
  EXPECT_EQ(vault->hand_over(), std::nullopt) << "the host keeps no copy after the hand-over";
}

// Steps asked for before a lock and still running or waiting when it comes: neither the change of
// password nor the store behind it writes anything afterwards.
TEST_F(VaultTest, StepsAskedBeforeALockWriteNothingAfterIt) {
  auto vault = unlocked("open sesame 1");
  const std::string before = on_disk();
  // Both callbacks write here by reference, so both have to be waited for before the test ends.
  std::optional<VaultResult<std::string>> first, second;
  vault->change_password("open sesame 1", "open sesame 2", [&](auto r) { first = std::move(r); });
  vault->store("[]", [&](auto r) { second = std::move(r); });
  // Nothing has run the main loop since the two steps were asked for, so neither has delivered its
  // result when the lock comes. A step must therefore look at the phase again before it writes,
  // and not only when it starts.
  vault->lock();
  EXPECT_EQ(wait_for(first).error().refusal, VaultRefusal::not_allowed);
  EXPECT_EQ(wait_for(second).error().refusal, VaultRefusal::not_allowed);
  EXPECT_EQ(on_disk(), before);
}

TEST_F(VaultTest, ALockDuringUnlockingLeavesItLocked) {
  auto vault = unlocked("pw for locking");
  // Unlocking is allowed from the locked phase only, so the vault made above is locked first.
  vault->lock();
  std::optional<VaultResult<void>> result;
  vault->unlock("pw for locking", [&](auto r) { result = std::move(r); });
  // The phase is already locked here, but this call must still have an effect: it has to drop the
  // unlock under way, or the vault would open after the user had locked it. The refusal is
  // `cancelled`, where a change or store cut off by a lock gets `not_allowed`.
  vault->lock();
  EXPECT_EQ(wait_for(result).error().refusal, VaultRefusal::cancelled);
  EXPECT_EQ(vault->phase(), VaultPhase::locked);
}

TEST_F(VaultTest, ChangingAndTurningOffNeedTheCurrentPassword) {
  // The vault is unlocked throughout, so what is refused below is the password and not the step.
  auto vault = unlocked("old secret 1");
  const std::string before = on_disk();
  EXPECT_EQ(change(*vault, "not it at all", "new secret 2").error().refusal, VaultRefusal::wrong_password);
  EXPECT_EQ(turn_off(*vault, "not it at all").error().refusal, VaultRefusal::wrong_password);
  EXPECT_EQ(on_disk(), before);

  const auto changed = change(*vault, "old secret 1", "new secret 2");
  ASSERT_TRUE(changed.has_value());
  // A new salt shows that the key was derived afresh and the list sealed under it.
  EXPECT_NE(json::parse(*changed)["kdf"]["salt"], json::parse(before)["kdf"]["salt"]);
  EXPECT_EQ(open_with_libsodium(on_disk(), "old secret 1"), "<not opened>");
  EXPECT_EQ(open_with_libsodium(on_disk(), "new secret 2"), mirror_text);
  // A store takes no password and seals with the key in memory. Had the change replaced only the
  // file, this would put the list back under the old password.
  ASSERT_TRUE(store(*vault, "[]").has_value()) << "the new key is held";
  EXPECT_EQ(open_with_libsodium(on_disk(), "new secret 2"), "[]");

  const auto off = turn_off(*vault, "new secret 2");
  ASSERT_TRUE(off.has_value());
  // The list as last stored, not as it was when the vault was made.
  EXPECT_EQ(*off, "[]");
  EXPECT_EQ(vault->phase(), VaultPhase::off);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(VaultTest, CancelBeforeTheWriteLeavesEverythingAsItWas) {
  {
    Vault vault(file(), cheap);
    std::optional<VaultResult<std::string>> result;
    vault.turn_on("cancelled one", mirror_text, [&](auto r) { result = std::move(r); });
    // True because the turn-on is still pending: the main loop has not run since it was asked for.
    // The result still arrives through the callback, as a refusal, so the slot has to be waited
    // for.
    EXPECT_TRUE(vault.cancel());
    EXPECT_EQ(wait_for(result).error().refusal, VaultRefusal::cancelled);
    EXPECT_EQ(vault.phase(), VaultPhase::off);
    EXPECT_FALSE(std::filesystem::exists(file()));
  }
  // The cancelled turn-on left no file, so turning on is allowed again here.
  auto vault = unlocked("kept secret 1");
  const std::string before = on_disk();
  // Both steps run on the same vault, one after the other. The second can start only because the
  // cancelled first one left the phase unlocked.
  for (const bool change_it : {true, false}) {
    std::optional<VaultResult<std::string>> result;
    if (change_it) {
      vault->change_password("kept secret 1", "never set 2", [&](auto r) { result = std::move(r); });
    } else {
      vault->turn_off("kept secret 1", [&](auto r) { result = std::move(r); });
    }
    EXPECT_TRUE(vault->cancel());
    EXPECT_EQ(wait_for(result).error().refusal, VaultRefusal::cancelled);
    EXPECT_EQ(on_disk(), before);
    EXPECT_EQ(vault->phase(), VaultPhase::unlocked);
  }
  // An unchanged file does not show which key is in memory; a store does, as it seals with that
  // key.
  ASSERT_TRUE(store(*vault, "[]").has_value()) << "the old key is still held";
  EXPECT_EQ(open_with_libsodium(on_disk(), "kept secret 1"), "[]");
}

TEST_F(VaultTest, ThePasswordIsNormalisedAndAListSealedBeforeThatStillOpens) {
  {
    auto vault = unlocked("cafe\u0301 lantern");  // decomposed
    // The helper does not normalise, so opening with the composed bytes proves the vault did so
    // before deriving the key from the decomposed ones.
    EXPECT_EQ(open_with_libsodium(on_disk(), "caf\u00e9 lantern"), mirror_text) << "derived from the NFC form";
    vault->lock();
    ASSERT_TRUE(unlock(*vault, "caf\u00e9 lantern").has_value()) << "typed composed";
  }
  // Sealed from the decomposed bytes as typed, as the last release did, at its costs.
  core::KdfParameters kdf = fresh_kdf_parameters();
  // Derives from the bytes as given, past the normalisation that Vault applies. Trying the NFC
  // form alone would therefore not open this list; the unlock below has to try the password as
  // typed too.
  auto key = SealingKey::derive("cafe\u0301 lantern", kdf);
  ASSERT_TRUE(key.has_value());
  const std::string old = core::print_sealed_list((*key)->seal(mirror_text));
  ASSERT_TRUE(write_vault_file(file(), old).has_value());
  // Twice the memory of `cheap`, so the memlimit found in the file afterwards can be told from
  // that of the vaults made with the lowest costs.
  const core::VaultCosts dearer{.memlimit = 2 * core::sealed_min_memlimit, .target = std::chrono::milliseconds(1)};
  Vault vault(file(), dearer);
  ASSERT_TRUE(unlock(vault, "cafe\u0301 lantern").has_value());
  EXPECT_EQ(vault.hand_over(), std::optional<std::string>(mirror_text));
  // Sealed again: from the NFC form, with today's memory.
  EXPECT_EQ(json::parse(on_disk())["kdf"]["memlimit"], dearer.memlimit);
  EXPECT_EQ(open_with_libsodium(on_disk(), "caf\u00e9 lantern"), mirror_text);
  // Sealing again replaces the key as well as the file. With the old key still held, this store
  // would undo the move to the NFC form.
  ASSERT_TRUE(store(vault, "[]").has_value()) << "the held key is the new one";
  EXPECT_EQ(open_with_libsodium(on_disk(), "caf\u00e9 lantern"), "[]");
}

TEST_F(VaultTest, AfterFiveWrongPasswordsTheNextTryWaits) {
  auto vault = unlocked("right one 1");
  vault->lock();
  // The fifth try must still be answered as a wrong password: the wait begins after it, in line
  // with unlock_wait, which gives 0 for four failures and 3000 ms for five.
  for (int tries = 1; tries <= 5; ++tries) {
    EXPECT_EQ(unlock(*vault, "wrong one " + std::to_string(tries)).error().refusal, VaultRefusal::wrong_password);
  }
  EXPECT_GT(vault->unlock_wait_left().count(), 0);
  // Follows directly on the fifth failure, so it falls within those three seconds. The answer is
  // `waiting` for a correct password too, so it says nothing about whether the password was right.
  EXPECT_EQ(unlock(*vault, "right one 1").error().refusal, VaultRefusal::waiting) << "the right one waits too";
}

TEST_F(VaultTest, AVaultThatDoesNotOpenIsKeptByteForByte) {
  auto vault = unlocked("fixture pw 1");
  json later = json::parse(on_disk());
  // Everything else in the file stays valid, so the version alone decides. A list from a later
  // format is reported apart from a damaged one, as the same password may open it elsewhere.
  later["version"] = 2;
  const struct {
    std::string text;
    VaultRefusal refusal;
  } table[] = {{later.dump(), VaultRefusal::unknown_version},
               {"{\"format\": \"quillbox-sealed\", \"version\": 1}", VaultRefusal::damaged},
               {"not json", VaultRefusal::damaged}};
  for (const auto& row : table) {
    ASSERT_TRUE(write_vault_file(file(), row.text).has_value());
    // A new vault for each row, so that it starts from the text just written and carries over no
    // state from the row before.
    Vault fresh(file(), cheap);
    EXPECT_EQ(unlock(fresh, "fixture pw 1").error().refusal, row.refusal) << row.text;
    // No repair, rewriting or removal: the file may hold the only copy of the list.
    EXPECT_EQ(on_disk(), row.text);
  }
}

// A sealed list found in local storage with no vault.json: locked at once, written to vault.json
// (private, as it was sealed or sealed again) only by the unlock that opens it.
TEST_F(VaultTest, ASealedListMovesInOnItsFirstUnlock) {
  // Sealed in a folder of its own, so that `file()` does not exist yet and the vault below starts
  // off.
  const std::string elsewhere = (m_folder.path() / "old" / "vault.json").string();
  std::string stored;
  {
    Vault old(elsewhere, cheap);
    ASSERT_TRUE(turn_on(old, "last release pw").has_value());
    stored = test::read_file(elsewhere);
  }
  Vault vault(file(), cheap);
  EXPECT_FALSE(vault.move_in("[]")) << "a readable list is the page's";
  EXPECT_EQ(vault.phase(), VaultPhase::off);
  // The text is only held in memory at this point. The phase becomes locked without a file, which
  // is why the test checks for vault.json separately further down.
  ASSERT_TRUE(vault.move_in(stored));
  EXPECT_EQ(vault.phase(), VaultPhase::locked);
  EXPECT_FALSE(vault.move_in(stored)) << "only once, while off";
  EXPECT_EQ(turn_on(vault, "a new password").error().refusal, VaultRefusal::not_allowed);

  EXPECT_EQ(unlock(vault, "not the password").error().refusal, VaultRefusal::wrong_password);
  EXPECT_FALSE(vault_file_exists(file())) << "a wrong password writes nothing";
  // Still true after a wrong password, so the held text is there for another try; it turns false
  // once an unlock has written the file.
  EXPECT_TRUE(vault.moving_in());

  ASSERT_TRUE(unlock(vault, "last release pw").has_value());
  EXPECT_EQ(vault.phase(), VaultPhase::unlocked);
  EXPECT_FALSE(vault.moving_in());
  EXPECT_EQ(vault.hand_over(), std::optional<std::string>(mirror_text));
  EXPECT_EQ(open_with_libsodium(on_disk(), "last release pw"), mirror_text);
  struct stat status {};
  ASSERT_EQ(::stat(file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600U);

  // From now on vault.json decides: a new start is locked, and nothing moves in beside it.
  Vault next(file(), cheap);
  // The phase comes from the file alone, as this vault was never given the stored text. Being
  // locked, it refuses to take it in.
  EXPECT_EQ(next.phase(), VaultPhase::locked);
  EXPECT_FALSE(next.move_in(stored));
  ASSERT_TRUE(unlock(next, "last release pw").has_value());
}

// The bridge: nothing in it takes a password or a sealed text, and the steps that need one go
// through the host's dialog.
TEST_F(VaultTest, TheBridgeOffersNoStepWithoutTheHostsDialog) {
  Vault vault(file(), cheap);
  // Counted in the ports below, so the test can tell a refusal made by the service from one made
  // after a port was called.
  int locks = 0;
  int looks = 0;
  int forgets = 0;
  std::vector<VaultDialog> shown;
  // The two ports that take `then` call it at once, so the service carries on without a page
  // behind it. The lambdas refer to the vault and the counters, which are declared earlier and so
  // outlive the service.
  const VaultPorts ports{
      .vault = vault,
      .lock = [&] { ++locks, vault.lock(); },
      .look_for_arriving_list = [&](std::function<void()> then) { ++looks, then(); },
      .forget_page_storage = [&](std::function<void()> then) { ++forgets, then(); },
      .show_dialog = [&](VaultDialog dialog, std::string plaintext, auto finished) {
        shown.push_back(dialog);
        // Plays a user who types a password for turning on and closes every other dialog. The
        // password enters here, on the host's side, and is not among the arguments of any call
        // below.
        if (dialog == VaultDialog::turn_on) vault.turn_on("typed in the dialog", std::move(plaintext), finished);
        else finished(std::unexpected(VaultError{VaultRefusal::cancelled, {}}));
      }};
  const core::ServiceEntry service = make_vault_service(ports);
  std::set<std::string> names;
  for (const auto& [name, operation] : service.operations) names.insert(name);
  // An exact match, so an operation added to the service fails this test until it is listed here.
  // Being sets, the two do not depend on order.
  EXPECT_EQ(names, (std::set<std::string>{"state", "opened", "store", "lock", "turn_on", "change_password", "turn_off",
                                           "forget_stored_list"}));

  const auto call = [&](const char* operation, json args = json::object()) {
    // A catcher of its own for each call, so a reply cannot be taken for that of another
    // operation.
    testing::ReplyCatcher catcher;
    service.operations.at(operation)(core::OperationCall{std::move(args), {}}, catcher.reply());
    return catcher.wait();
  };
  // The refusal names the phase it happened in, so each check below also confirms what phase the
  // service saw.
  const auto refused_while = [](const char* phase) {
    return std::unexpected(std::string(vault_texts::not_allowed) + phase);
  };
  EXPECT_EQ(call("state"), json("off"));
  EXPECT_EQ(looks, 1) << "asked while off, the host looks for a sealed list in local storage first";
  for (const char* step : {"opened", "change_password", "turn_off"}) EXPECT_EQ(call(step), refused_while("off")) << step;
  EXPECT_EQ(call("store", {{"plaintext", "[]"}}), refused_while("off"));
  EXPECT_EQ(call("forget_stored_list"), refused_while("off"));
  EXPECT_TRUE(shown.empty());

  const auto sealed = call("turn_on", {{"plaintext", mirror_text}});
  ASSERT_TRUE(sealed.has_value()) << sealed.error();
  EXPECT_EQ(sealed->get<std::string>(), on_disk());
  EXPECT_EQ(call("state"), json("unlocked"));
  // Refused before the dialog is shown: `shown` holds a single turn_on at the end, the one that
  // succeeded above.
  EXPECT_EQ(call("turn_on", {{"plaintext", "[]"}}), refused_while("unlocked"));
  // The refusal while off did not reach the page's storage. Only the call while unlocked may,
  // since the list is then known to be in vault.json.
  EXPECT_EQ(forgets, 0);
  // A null value is the reply of an operation that succeeded and has nothing to return.
  EXPECT_EQ(call("forget_stored_list"), json(nullptr));
  EXPECT_EQ(forgets, 1);
  EXPECT_EQ(call("change_password"), std::unexpected(std::string(vault_texts::cancelled)));
  EXPECT_EQ(shown, (std::vector{VaultDialog::turn_on, VaultDialog::change_password}));

  EXPECT_EQ(call("lock"), json(nullptr));
  // The service locks through its port and does not call the vault itself, so whatever else the
  // host does on a lock happens for the bridge as well.
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(call("state"), json("locked"));
  EXPECT_EQ(call("store", {{"plaintext", "[]"}}), refused_while("locked"));
  EXPECT_EQ(call("opened"), refused_while("locked"));
  EXPECT_EQ(call("forget_stored_list"), refused_while("locked"));
  EXPECT_EQ(forgets, 1);
  // The refused stores left the list as it was turned on, under the password given in the dialog.
  EXPECT_EQ(open_with_libsodium(on_disk(), "typed in the dialog"), mirror_text);
}

}  // namespace
}  // namespace quillbox::services
