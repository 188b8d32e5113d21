/*
 * Calls the file service's operations with arguments and a scope, as a page's call would arrive,
 * then compares the reply with what is really on disk. call() builds the scope and waits for the
 * outcome, so its calls run one after another; the write-order test goes to the operations
 * directly to have two in flight. File contents travel as Base64 in both directions. Files in
 * m_granted are allowed in addition to the scope, within the use they were granted for.
 */
#include "services/fs_service.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <utility>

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
    // The scope starts with the data folder alone. Documents is added by the flag, so a test can
    // make the same call with and without that entry.
    core::OperationCall call{std::move(args), {{"$APPDATA/**"}, {}}};
    if (with_documents) call.scope.allow.push_back("$DOCUMENT/*");
    ReplyCatcher catcher;
    m_service.operations.at(operation)(call, catcher.reply());
    return catcher.wait();
  }

  // Members are initialised in this order: the folders are created inside m_root, and the service
  // needs both paths and the grants, so it comes last.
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
  // A missing file is a successful answer of false, not a rejected call.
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
    // Each operation gets both arguments, so a refusal cannot be due to a missing one; those that
    // take no data ignore it.
    const auto result = call(c.operation, {{"path", c.path}, {"data", base64_of("x")}}, c.with_documents);
    ASSERT_FALSE(result.has_value()) << c.operation << " " << c.path;
    EXPECT_EQ(result.error(), "forbidden path: " + c.path);
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(m_documents + "/sub"));
  EXPECT_FALSE(std::filesystem::exists(m_documents + "/passwords.json"));
}

TEST_F(FsServiceTest, AGrantedFileAllowsWhatItsDialogWasForAndNoMore) {
  const std::string opened = m_root.write("imports/accounts.csv", "service,id\n");
  const std::string saved = m_root.write("exports/accounts.csv", "service,id\n");
  const std::string saved_new = m_root / "exports/new.csv";
  // Without a grant the file is out of reach, which shows that the later successes come from the
  // grants and not from the scope.
  EXPECT_FALSE(call("read_text_file", {{"path", opened}}).has_value());
  m_granted.grant_file(opened, core::GrantedUse::reading);
  m_granted.grant_file(saved, core::GrantedUse::writing);
  // The file does not exist yet. A grant is for the path, as a save dialog usually names a new
  // file.
  m_granted.grant_file(saved_new, core::GrantedUse::writing);
  struct Case {
    std::string operation;
    std::string path;
    std::expected<json, std::string> outcome;
  };
  const auto forbidden = [](const std::string& path) { return std::unexpected("forbidden path: " + path); };
  // A reading grant allows read and exists; a writing grant allows write and exists but not read,
  // even for a file that already has contents. The "exists" call on the new file answers false
  // where an ungranted path would be forbidden.
  const Case cases[] = {
      {"read_text_file", opened, json(base64_of("service,id\n"))},
      {"exists", opened, json(true)},
      {"write_text_file", opened, forbidden(opened)},
      {"mkdir", opened, forbidden(opened)},
      {"write_text_file", saved, json(nullptr)},
      {"exists", saved, json(true)},
      {"read_text_file", saved, forbidden(saved)},
      {"exists", saved_new, json(false)},
      {"read_text_file", saved_new, forbidden(saved_new)},
      {"mkdir", saved_new, forbidden(saved_new)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.operation, {{"path", c.path}, {"data", base64_of("planted")}}), c.outcome)
        << c.operation << " " << c.path;
  }
  // The refused write of "planted" must leave the opened file as it was, while the permitted one
  // has replaced the saved file.
  EXPECT_EQ(testing::read_all(opened), "service,id\n");
  EXPECT_EQ(testing::read_all(saved), "planted");
  EXPECT_FALSE(std::filesystem::exists(saved_new));
}

TEST_F(FsServiceTest, TheMirrorAndTheSettingsArePrivateAfterASaveOverAnOlderFile) {
  const std::string files[] = {m_documents + "/passwords.json", m_data + "/config.json"};
  for (const std::string& file : files) {
    for (const mode_t left_before : {0644u, 06777u}) {
      // The temporary stream closes at the end of this statement, so the text is written before
      // the mode is set. Writing afterwards could make the system clear the set-ID bits that the
      // case needs.
      std::ofstream(file) << "old";
      ASSERT_EQ(::chmod(file.c_str(), left_before), 0);
      ASSERT_EQ(call("write_text_file", {{"path", file}, {"data", base64_of("[]")}}), json(nullptr)) << file;
      struct stat status {};
      ASSERT_EQ(::stat(file.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0600u) << file << " over " << std::oct << left_before;
      EXPECT_EQ(testing::read_all(file), "[]");
    }
  }
}

TEST_F(FsServiceTest, AMirrorThatIsALinkIsNotWrittenThrough) {
  const std::string other = m_root.write("home/Documents/other.json", "the user's own notes");
  const std::string mirror = m_documents + "/passwords.json";
  std::filesystem::create_symlink(other, mirror);
  // Both the link and its target lie directly in Documents, where the scope allows writing. The
  // refusal therefore comes from the rule about links, as its text shows, and not from the path
  // check.
  EXPECT_EQ(call("write_text_file", {{"path", mirror}, {"data", base64_of("[]")}}),
            std::unexpected("failed to open file at path: " + mirror +
                            " with error: the path is a symbolic link, which is never written through"));
  EXPECT_EQ(testing::read_all(other), "the user's own notes");
  EXPECT_TRUE(std::filesystem::is_symlink(mirror));
}

TEST_F(FsServiceTest, WritesToOneFileUnderAnySpellingKeepTheLastOneAskedFor) {
  const std::string file = m_root.write("data/com.tarnwick.quillbox/a/x.json", "");
  std::filesystem::create_directory_symlink(m_data + "/a", m_data + "/linked");
  // Three other spellings of the same file: a "." step, doubled slashes and a linked folder.
  // Writes queued by path text alone would treat each as a different file.
  const std::string others[] = {m_data + "/a/./x.json", m_data + "//a//x.json", m_data + "/linked/x.json"};
  // Each first write is far larger than the one after it, so a later write that ran beside an
  // earlier one would finish first and then be overwritten by it.
  const std::string large(2 * 1024 * 1024, 'L');
  for (const std::string& other : others) {
    // Both orders are tried, so it does not matter whether the plain or the unusual spelling is
    // asked for first.
    for (const auto& [first, second] : {std::pair{file, other}, std::pair{other, file}}) {
      ReplyCatcher earlier;
      ReplyCatcher later;
      core::OperationCall large_write{{{"path", first}, {"data", base64_of(large)}}, {{"$APPDATA/**"}, {}}};
      core::OperationCall small_write{{{"path", second}, {"data", base64_of("last")}}, {{"$APPDATA/**"}, {}}};
      m_service.operations.at("write_text_file")(large_write, earlier.reply());
      // Started without waiting for the first, so the two writes overlap unless the service puts
      // them in order.
      m_service.operations.at("write_text_file")(small_write, later.reply());
      ASSERT_EQ(earlier.wait(), json(nullptr));
      ASSERT_EQ(later.wait(), json(nullptr));
      // Both calls report success, so only the contents show the order: 2 MiB of "L" here would
      // mean that the earlier write landed last.
      EXPECT_EQ(testing::read_all(file), "last") << first << " then " << second;
    }
  }
}

TEST_F(FsServiceTest, ArgumentsOfTheWrongShapeAreRefused) {
  struct Case {
    std::string operation;
    json args;
    std::string error;
  };
  const std::string file = m_data + "/config.json";
  // The paths that are given as text lie inside the scope, so the refusals are about the
  // arguments. Messages name the full operation, such as fs:exists, and text that is not Base64 is
  // refused with the decoder's own message.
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
  // Neither the missing nor the undecodable data may leave an empty config.json behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quillbox::services
