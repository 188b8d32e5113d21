#include "services/fs_service.hpp"

#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "reply_catcher.hpp"
#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;
using testing::ReplyCatcher;
using testing::TempFolder;

std::string base64_of(std::string_view text) {
  return core::base64_encode(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The file service over a temporary application data folder and Documents folder, with the
// shipped scopes: everything below the data folder, and files directly in Documents for the
// operations whose entries add that.
class FsServiceTest : public ::testing::Test {
 protected:
  FsServiceTest()
      : m_data(m_root.make_folder("data/com.tarnwick.quillbox")),
        m_documents(m_root.make_folder("home/Documents")),
        m_service(make_fs_service(m_granted, core::DirectoryVariables{m_data, m_documents})) {}

  std::expected<json, std::string> call(const std::string& operation, json args, bool with_documents = true) {
    core::OperationCall call{std::move(args), {{"$APPDATA/**"}, {}}};
    if (with_documents) call.scope.allow.push_back("$DOCUMENT/*");
    ReplyCatcher catcher;
    m_service.operations.at(operation)(call, catcher.reply());
    return catcher.wait();
  }

  TempFolder m_root;
  std::string m_data;
  std::string m_documents;
  core::GrantedPaths m_granted;
  core::ServiceEntry m_service;
};

TEST_F(FsServiceTest, WrittenBytesReadBackAsBase64) {
  const std::string file = m_data + "/config.json";
  const std::string text = "{\n  \"theme\": \"ライト\"\n}";
  ASSERT_EQ(call("write_text_file", {{"path", file}, {"data", base64_of(text)}}), json(nullptr));
  EXPECT_EQ(testing::read_all(file), text);
  EXPECT_EQ(call("read_text_file", {{"path", file}}), json(base64_of(text)));
  EXPECT_EQ(call("exists", {{"path", file}}), json(true));
  EXPECT_EQ(call("exists", {{"path", m_data + "/missing.json"}}), json(false));
}

TEST_F(FsServiceTest, PathsOutsideTheCallsScopeAreForbiddenBeforeAnythingHappens) {
  struct Case {
    std::string operation;
    std::string path;
    bool with_documents;
  };
  const std::string outside = m_root / "elsewhere.csv";
  const Case cases[] = {
      {"write_text_file", outside, true},
      {"read_text_file", outside, true},
      {"exists", outside, true},
      {"mkdir", m_documents + "/sub", false},
      {"write_text_file", m_documents + "/passwords.json", false},
      {"write_text_file", m_documents + "/sub/passwords.json", true},
      {"mkdir", m_data + "/.hidden", true},
  };
  for (const Case& c : cases) {
    const auto result = call(c.operation, {{"path", c.path}, {"data", base64_of("x")}}, c.with_documents);
    ASSERT_FALSE(result.has_value()) << c.operation << " " << c.path;
    EXPECT_EQ(result.error(), "forbidden path: " + c.path);
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(m_documents + "/sub"));
  EXPECT_FALSE(std::filesystem::exists(m_documents + "/passwords.json"));
}

TEST_F(FsServiceTest, AGrantedFileIsReachableOutsideTheScopes) {
  const std::string chosen = m_root.write("exports/accounts.csv", "service,id\n");
  EXPECT_FALSE(call("read_text_file", {{"path", chosen}}).has_value());
  m_granted.grant_file(chosen);
  EXPECT_EQ(call("read_text_file", {{"path", chosen}}), json(base64_of("service,id\n")));
}

TEST_F(FsServiceTest, ArgumentsOfTheWrongShapeAreRefused) {
  struct Case {
    std::string operation;
    json args;
    std::string error;
  };
  const std::string file = m_data + "/config.json";
  const Case cases[] = {
      {"exists", json::object(), "invalid args `path` for command `fs:exists`: command fs:exists missing required key path"},
      {"read_text_file", {{"path", 5}},
       "invalid args `path` for command `fs:read_text_file`: invalid type: integer `5`, expected a borrowed string"},
      {"write_text_file", {{"path", file}},
       "invalid args `data` for command `fs:write_text_file`: command fs:write_text_file missing required key data"},
      {"write_text_file", {{"path", file}, {"data", "not base64!!"}}, "invalid Base64: a character outside its alphabet"},
  };
  for (const Case& c : cases) {
    const auto result = call(c.operation, c.args);
    ASSERT_FALSE(result.has_value()) << c.args.dump();
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quillbox::services
