/*
 * Exercises the vault service through its named operations, as a caller would, with real key
 * derivation and encryption. Creating or unlocking leaves a key in the holder, sealing uses that
 * key, and locking drops it, so the order of calls within a test matters. Replies are awaited
 * through a catcher; the test about locking midway deliberately delays that wait. Sealed lists
 * travel between calls as JSON text.
 */
#include "services/vault_service.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "reply_catcher.hpp"
#include "services/vault_texts.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;

// The mirror file's text as the page writes it while the list is not protected.
constexpr const char* mirror_text =
    "[\n  {\n    \"service\": \"Mailbox\",\n    \"id\": \"ada@example.com\",\n    \"pass\": \"IyAxLDg=\",\n"
    "    \"memo\": \"two-factor on\"\n  }\n]";

class VaultServiceTest : public ::testing::Test {
 protected:
  // Blocks until the reply arrives, so consecutive calls in a test never overlap.
  std::expected<json, std::string> call(const char* operation, json args) {
    testing::ReplyCatcher catcher;
    m_service.operations.at(operation)(core::OperationCall{std::move(args), {}}, catcher.reply());
    return catcher.wait();
  }

  // Leaves the list unlocked, so a test that needs it locked must call "lock" afterwards. The
  // check is an EXPECT because gtest's ASSERT cannot be used in a function that returns a value;
  // on failure the result is an empty string.
  std::string sealed_by_create(const std::string& password) {
    const auto sealed = call("create", {{"password", password}, {"plaintext", mirror_text}});
    EXPECT_TRUE(sealed.has_value()) << sealed.error();
    return sealed.value_or("").get<std::string>();
  }

  // Members are initialised in the order of declaration, so the holder and the counter must stay
  // above the service that is built from them.
  MasterKeyHolder m_holder;
  int m_clipboard_clears = 0;
  core::ServiceEntry m_service = make_vault_service(m_holder, [this] { ++m_clipboard_clears; });
};

std::vector<unsigned char> decoded(const json& text) {
  const std::string base64 = text.get<std::string>();
  // Base64 text is longer than the bytes it stands for, so its length is always room enough: a
  // 16-byte salt takes 24 characters. The vector is cut to the real length afterwards.
  std::vector<unsigned char> bytes(base64.size());
  std::size_t length = 0;
  // With no end pointer given, libsodium reports trailing characters it could not decode as an
  // error, so success means the whole text was read.
  EXPECT_EQ(sodium_base642bin(bytes.data(), bytes.size(), base64.c_str(), base64.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0)
      << base64;
  bytes.resize(length);
  return bytes;
}

// Another tool opens the list from the format alone: libsodium, the stored parameters, the
// master password, and nothing of this program's own code.
TEST_F(VaultServiceTest, ASealedListOpensWithLibsodiumAloneToTheMirrorText) {
  const json list = json::parse(sealed_by_create("correct horse battery staple"));
  ASSERT_EQ(list["format"], "quillbox-sealed");
  ASSERT_EQ(list["version"], 1);
  ASSERT_EQ(list["kdf"]["algorithm"], "argon2id");
  ASSERT_EQ(list["cipher"], "xchacha20poly1305-ietf");
  // Lower bounds rather than exact values, so the cost can be raised without touching this test.
  // memlimit is in bytes: 67108864 is 64 MiB.
  EXPECT_GE(list["kdf"]["opslimit"].get<unsigned long long>(), 3U);
  EXPECT_GE(list["kdf"]["memlimit"].get<std::size_t>(), 67108864U);

  const auto salt = decoded(list["kdf"]["salt"]);
  const auto nonce = decoded(list["nonce"]);
  const auto ciphertext = decoded(list["ciphertext"]);
  ASSERT_EQ(salt.size(), crypto_pwhash_SALTBYTES);
  ASSERT_EQ(nonce.size(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  const std::string password = "correct horse battery staple";
  unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  // The limits come from the list itself, not from constants, which proves that a list carries all
  // that is needed to derive its key again.
  ASSERT_EQ(crypto_pwhash(key, sizeof key, password.data(), password.size(), salt.data(),
                          list["kdf"]["opslimit"].get<unsigned long long>(), list["kdf"]["memlimit"].get<std::size_t>(),
                          crypto_pwhash_ALG_ARGON2ID13),
            0);
  // The ciphertext includes the authentication tag, so this buffer is a little too long until it
  // is resized to the reported length.
  std::string plaintext(ciphertext.size(), '\0');
  unsigned long long length = 0;
  // No additional data is passed. If sealing ever bound some, this call would fail and the format
  // would have changed for other tools.
  ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plaintext.data()), &length,
                                                       nullptr, ciphertext.data(), ciphertext.size(), nullptr, 0,
                                                       nonce.data(), key),
            0);
  plaintext.resize(length);
  EXPECT_EQ(plaintext, mirror_text);
}

TEST_F(VaultServiceTest, SealsWhileUnlockedAndOnlyTheMasterPasswordOpens) {
  const std::string first = sealed_by_create("open sesame");
  const auto second = call("seal", {{"plaintext", mirror_text}});
  ASSERT_TRUE(second.has_value()) << second.error();
  const json a = json::parse(first);
  const json b = json::parse(second->get<std::string>());
  EXPECT_NE(a["nonce"], b["nonce"]) << "every sealing takes a new nonce";
  EXPECT_EQ(a["kdf"], b["kdf"]) << "the key, and so its salt, stays while unlocked";
  // One piece from each field of the mirror text, so a field left readable in the sealed list is
  // noticed.
  for (const char* clear : {"Mailbox", "ada@example.com", "IyAxLDg=", "two-factor"}) {
    EXPECT_EQ(first.find(clear), std::string::npos) << clear;
  }

  EXPECT_EQ(call("lock", json::object()), json(nullptr));
  // Exactly one also shows that creating and sealing did not clear the clipboard.
  EXPECT_EQ(m_clipboard_clears, 1) << "locking takes a copied password off the clipboard";
  EXPECT_EQ(call("seal", {{"plaintext", mirror_text}}), std::unexpected(std::string(vault_texts::locked)));
  EXPECT_EQ(call("unlock", {{"password", "open sesame!"}, {"sealed", second->get<std::string>()}}),
            std::unexpected(std::string(vault_texts::not_opened)));
  EXPECT_EQ(call("seal", {{"plaintext", mirror_text}}), std::unexpected(std::string(vault_texts::locked)))
      << "a wrong password unlocks nothing";
  // Unlocking does two things: it returns the plaintext and leaves the key held, which the sealing
  // below relies on.
  EXPECT_EQ(call("unlock", {{"password", "open sesame"}, {"sealed", second->get<std::string>()}}), json(mirror_text));
  EXPECT_TRUE(call("seal", {{"plaintext", "[]"}}).has_value());
}

TEST_F(VaultServiceTest, ChangingThePasswordNeedsTheCurrentOneAndTakesANewSalt) {
  const std::string sealed = sealed_by_create("old secret");
  // The list is still unlocked from its creation, so this refusal comes from the wrong current
  // password and not from the lock.
  EXPECT_EQ(call("change_password", {{"password", "not it"}, {"new_password", "new secret"}, {"sealed", sealed}}),
            std::unexpected(std::string(vault_texts::not_opened)));
  EXPECT_EQ(call("change_password", {{"password", "old secret"}, {"new_password", ""}, {"sealed", sealed}}),
            std::unexpected(std::string(vault_texts::empty_password)));
  const auto changed =
      call("change_password", {{"password", "old secret"}, {"new_password", "new secret"}, {"sealed", sealed}});
  ASSERT_TRUE(changed.has_value()) << changed.error();
  const std::string resealed = changed->get<std::string>();
  // A new salt means a new key; the two unlock calls below confirm that only the new password
  // opens the resealed list.
  EXPECT_NE(json::parse(resealed)["kdf"]["salt"], json::parse(sealed)["kdf"]["salt"]);

  ASSERT_EQ(call("lock", json::object()), json(nullptr));
  EXPECT_EQ(call("unlock", {{"password", "old secret"}, {"sealed", resealed}}),
            std::unexpected(std::string(vault_texts::not_opened)));
  EXPECT_EQ(call("unlock", {{"password", "new secret"}, {"sealed", resealed}}), json(mirror_text));
  // Changing needs an unlocked list: after a lock it refuses before any key is made.
  ASSERT_EQ(call("lock", json::object()), json(nullptr));
  EXPECT_EQ(call("change_password", {{"password", "new secret"}, {"new_password", "x"}, {"sealed", resealed}}),
            std::unexpected(std::string(vault_texts::locked)));
}

TEST_F(VaultServiceTest, RefusesMalformedCallsWithTheirTexts) {
  // Starts from a properly sealed list and changes the version alone, so no other damage can
  // explain the refusal.
  json later_version = json::parse(sealed_by_create("pw"));
  later_version["version"] = 2;
  // The list stays unlocked from the creation above, so the "seal" case is refused for its
  // argument's type. The text "[]" is valid JSON but no object, which counts as damage.
  const struct {
    const char* operation;
    json args;
    std::string refusal;
  } cases[] = {
      {"create", {{"password", ""}, {"plaintext", "[]"}}, std::string(vault_texts::empty_password)},
      {"unlock", {{"password", "pw"}, {"sealed", "[]"}}, std::string(vault_texts::damaged) + "not an object"},
      {"unlock", {{"password", "pw"}, {"sealed", later_version.dump()}}, std::string(vault_texts::unknown_version) + "2"},
      {"unlock", {{"password", "pw"}},
       "invalid args `sealed` for command `vault:unlock`: command vault:unlock missing required key sealed"},
      {"seal", {{"plaintext", 5}},
       "invalid args `plaintext` for command `vault:seal`: invalid type: integer `5`, expected a borrowed string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.operation, c.args), std::unexpected(c.refusal)) << c.operation << " " << c.args.dump();
  }
}

// A lock that arrives while a key is still being made wins: the key is never held.
TEST_F(VaultServiceTest, ALockDuringUnlockingLeavesTheListLocked) {
  const std::string sealed = sealed_by_create("pw");
  ASSERT_EQ(call("lock", json::object()), json(nullptr));
  testing::ReplyCatcher unlocking;
  // Sent without waiting, so the lock below arrives before this reply is collected. The password
  // is correct, so the refusal can only come from the lock.
  m_service.operations.at("unlock")(core::OperationCall{{{"password", "pw"}, {"sealed", sealed}}, {}}, unlocking.reply());
  ASSERT_EQ(call("lock", json::object()), json(nullptr));
  EXPECT_EQ(unlocking.wait(), std::unexpected(std::string(vault_texts::locked)));
  EXPECT_EQ(call("seal", {{"plaintext", "[]"}}), std::unexpected(std::string(vault_texts::locked)));
}

TEST_F(VaultServiceTest, TheCallsCopyOfThePasswordIsWipedAtOnce) {
  const std::string sealed = sealed_by_create("pw");
  // A named call, unlike the temporaries elsewhere, so its arguments can be inspected after the
  // operation returns.
  core::OperationCall unlock{{{"password", "a long master password"}, {"sealed", sealed}}, {}};
  testing::ReplyCatcher catcher;
  m_service.operations.at("unlock")(unlock, catcher.reply());
  // Checked before waiting for the reply: the wipe must be done by the time the operation returns,
  // not when the key is ready.
  EXPECT_EQ(unlock.args["password"], "");
  EXPECT_EQ(catcher.wait(), std::unexpected(std::string(vault_texts::not_opened)));
}

}  // namespace
}  // namespace quillbox::services
