/*
 * Runs the breach service's lookup operation against real files in a temporary folder and compares
 * its replies. The fixture builds the service around a set of granted paths that is still empty;
 * each test writes files and grants them afterwards, so a lookup must see grants made after the
 * service was built. Requests and replies pass through one helper, which waits until the reply has
 * arrived.
 */
#include "services/breach_service.hpp"

#include <string>

#include <gtest/gtest.h>

#include "reply_catcher.hpp"
#include "services/breach_texts.hpp"
#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;
using testing::ReplyCatcher;
using testing::TempFolder;

// The hashes ascend, as the list needs. The absent one differs from the second in its last digit
// alone (8 against 9), so a comparison that stopped short of all 40 digits would answer 2 for it
// instead of 0.
const std::string first_hash = "000000005AD76BD555C1D6D771DE417A4B87E4B4";
const std::string second_hash = "00000000A8DAE4228F821FB418F59826079BF368";
const std::string absent_hash = "00000000A8DAE4228F821FB418F59826079BF369";
const std::string list_text = first_hash + ":4\r\n" + second_hash + ":2\r\n";

// The breach check over a temporary data folder, with the shipped scope of the file service in the
// call, which the check must not use: only picked files count.
class BreachServiceTest : public ::testing::Test {
 protected:
  BreachServiceTest()
      : m_data(m_root.make_folder("data/com.tarnwick.quillbox")),
        m_service(make_breach_service(m_granted, core::DirectoryVariables{m_data, std::nullopt})) {}

  std::expected<json, std::string> look_up(const std::string& path, json hashes) {
    core::OperationCall call{json{{"path", path}, {"hashes", std::move(hashes)}}, {{"$APPDATA/**"}, {}}};
    ReplyCatcher catcher;
    m_service.operations.at("lookup")(call, catcher.reply());
    // Returned by value: the catcher, which owns the result, ends with this function.
    return catcher.wait();
  }

  std::string picked(std::string_view name, std::string_view contents) {
    const std::string file = m_root.write(name, contents);
    m_granted.grant_file(file, core::GrantedUse::reading);
    return file;
  }

  // The order of declaration matters: the data folder is made inside the root, and the service is
  // built from the two members before it, so it comes last and is destroyed first.
  TempFolder m_root;
  std::string m_data;
  core::GrantedPaths m_granted;
  core::ServiceEntry m_service;
};

TEST_F(BreachServiceTest, APickedListAnswersACountForEveryHashInOrder) {
  const std::string list = picked("downloads/pwned-passwords-sha1-ordered-by-hash.txt", list_text);
  // Asked as second, absent, first, the counts come back as 2, 0, 4: the order of the request, not
  // of the file. No hashes give an empty array, not an error.
  EXPECT_EQ(look_up(list, json{second_hash, absent_hash, first_hash}), json({2, 0, 4}));
  EXPECT_EQ(look_up(list, json::array()), json::array());
}

// Three ways to lack the grant: inside the folder the call's scope names, granted for writing
// only, and not granted at all. The refusal names the path.
TEST_F(BreachServiceTest, OnlyAFilePickedToOpenMayBeRead) {
  const std::string in_data_folder = m_root.write("data/com.tarnwick.quillbox/list.txt", list_text);
  const std::string saved_to = m_root.write("downloads/saved.txt", list_text);
  m_granted.grant_file(saved_to, core::GrantedUse::writing);
  const std::string never_picked = m_root.write("downloads/other.txt", list_text);
  for (const std::string& path : {in_data_folder, saved_to, never_picked}) {
    EXPECT_EQ(look_up(path, json{first_hash}), std::unexpected("forbidden path: " + path));
  }
}

TEST_F(BreachServiceTest, AFileOfAnotherKindGetsItsOwnText) {
  const std::string csv = picked("downloads/accounts.csv", "name,url,username,password\nMail,,me,secret\n");
  EXPECT_EQ(look_up(csv, json{first_hash}), std::unexpected(std::string(breach_texts::not_a_list)));
  // The grant lets the folder past the path check, so the error has to come from reading it. Only
  // the system's words are looked for, since the text around them may differ.
  const std::string folder = m_root.make_folder("downloads/folder");
  m_granted.grant_file(folder, core::GrantedUse::reading);
  const auto refused = look_up(folder, json{first_hash});
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("Is a directory"), std::string::npos) << refused.error();
}

TEST_F(BreachServiceTest, HashesMustBeSha1HexAndFewEnough) {
  const std::string list = picked("downloads/list.txt", list_text);
  // Parentheses make an array of one hash more than the limit; braces would make a two-element
  // array of the number and the hash. The other cases are text that is no hash, 39 digits, a
  // number, and a string in place of the array.
  const json too_many(max_breach_lookup_hashes + 1, first_hash);
  for (const json& hashes : {json{"password"}, json{first_hash.substr(1)}, json{5}, json("not a list"), too_many}) {
    EXPECT_EQ(look_up(list, hashes), std::unexpected(std::string(breach_texts::bad_hashes))) << hashes.dump().substr(0, 60);
  }
}

}  // namespace
}  // namespace quillbox::services
