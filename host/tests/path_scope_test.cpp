/*
 * Checks the decision whether a file operation may touch a path. PathCheck loads the generated
 * permission set, asks it for a grant for the operation, turns the grant into a path scope and
 * hands that to check_path together with the folder locations and the granted paths. Tests that
 * depend on the disk build folders, files and links in a temporary folder, because a path is
 * judged by where it leads. Results go through expect_outcome, which also compares the error text,
 * while some tests call check_path directly with a scope of their own.
 */
#include "core/path_scope.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "core/granted_paths.hpp"
#include "core/permission_decision.hpp"
#include "core/identity.hpp"
#include "page_table.hpp"
#include "temp_folder.hpp"

namespace quillbox::core {
namespace {

using testing::TempFolder;

// Compared as a whole, so the wording itself is fixed by these tests. Unlike the "forbidden path"
// message it does not name the path.
constexpr std::string_view traversal_text =
    "path is not allowed: cannot traverse directory, rewrite the path without the use of `../`";

// The two refusals are kept apart because they carry different messages, and a path with a parent
// step must give the second one even where it would be forbidden anyway.
enum class Outcome { allowed, forbidden, traversal };

std::string ascii_upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The search goes on behind the inserted value, so a value that contains the token is not expanded
// again and the loop ends. The token must not be empty, since an empty one would be found at every
// position.
void replace_all(std::string& text, std::string_view token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}

// What each file operation does with its path, as the file service tells the check.
FileAccess access_of(std::string_view operation) {
  if (operation == "fs:read_text_file") return FileAccess::read;
  if (operation == "fs:write_text_file") return FileAccess::write;
  if (operation == "fs:mkdir") return FileAccess::create_folder;
  // Anything else only looks at the path, as "fs:exists" does. An operation without a permission
  // entry also lands here, but check refuses it before the access is used.
  return FileAccess::look;
}

// Checks paths the way the file service does: the default permission set decides the scope.
class PathCheck {
 public:
  PathCheck() {
    auto set = PermissionSet::parse(generated::permission_source());
    // Throwing makes a test fail with the parser's own message instead of going on with an empty
    // permission set.
    if (!set) throw std::runtime_error(set.error());
    m_set = std::move(*set);
  }

  // Returns the first refusal met: the permission decision comes first and the path is judged only
  // once the operation has a grant. On success the value from check_path is dropped, as the tests
  // need only the verdict.
  std::expected<void, std::string> check(std::string_view operation, std::string_view path,
                                         const DirectoryVariables& directories) const {
    // The call is presented as a local one from "main", so the results below hold for that caller.
    const auto grant = decide_access(m_set, operation, CallSite{"main", "main", CallOrigin::local});
    if (!grant) return std::unexpected(grant.error());
    const auto checked = check_path(path, access_of(operation), file_operation_scope(m_set, *grant), directories, granted);
    if (!checked) return std::unexpected(checked.error());
    return {};
  }

  // Public so that a test can add grants between two checks on the same object; check reads it
  // anew on each call.
  GrantedPaths granted;

 private:
  PermissionSet m_set;
};

// The assertions here leave only this function, not the calling test, so a loop of cases goes on
// after a failure. The text in why tells which case failed.
void expect_outcome(const std::expected<void, std::string>& result, Outcome outcome, std::string_view path,
                    std::string_view why) {
  switch (outcome) {
    case Outcome::allowed:
      // The streamed part is evaluated only when the expectation fails, so error() is read only
      // when there is an error to read.
      EXPECT_TRUE(result.has_value()) << why << ": " << result.error();
      break;
    case Outcome::forbidden:
      // This has to stop the function, because reading error() from a result that holds a value is
      // undefined.
      ASSERT_FALSE(result.has_value()) << why;
      // The message must repeat the path as the caller wrote it, not the place that a link in it
      // leads to.
      EXPECT_EQ(result.error(), "forbidden path: " + std::string(path)) << why;
      break;
    case Outcome::traversal:
      ASSERT_FALSE(result.has_value()) << why;
      EXPECT_EQ(result.error(), traversal_text) << why;
      break;
  }
}

// Paths are templates because the table is built before the temporary folders exist; expand fills
// in the real locations once SetUp has run.
struct ScopeCase {
  const char* why;
  const char* operation;
  const char* path;  // {data}, {docs}, {root} and their upper-case {DATA}, {DOCS} stand for the folders
  Outcome outcome;
};

std::ostream& operator<<(std::ostream& out, const ScopeCase& c) { return out << c.why; }

// GoogleTest creates a new fixture for each row, so each case starts with its own folder tree and
// a PathCheck to which no grant has been added.
class PathScopeTableTest : public ::testing::TestWithParam<ScopeCase> {
 protected:
  void SetUp() override {
    m_data = m_root.make_folder("share/com.tarnwick.quillbox");
    m_root.write("share/com.tarnwick.quillbox/config.json", "{}");
    m_root.write("share/com.tarnwick.quillbox/.secret", "s");
    m_root.write("share/com.tarnwick.quillbox/sub/notes.txt", "n");
    // Holds one file directly inside and one in a subfolder, because the Documents scope reaches
    // only one level down.
    m_docs = m_root.make_folder("home/Documents");
    m_root.write("home/Documents/passwords.json", "[]");
    m_root.write("home/Documents/sub/inner.txt", "i");
    m_root.write("outside/export.csv", "a,b");
    // A second folder whose name differs from "Documents" only in its first letter. Both can exist
    // side by side only on a case-sensitive file system.
    m_root.write("home/documents/private.txt", "p");
  }

  std::string expand(std::string path) const {
    // The whole folder path is put in upper case, not only its last name, so the result names a
    // different place from the folder made in SetUp.
    replace_all(path, "{DATA}", ascii_upper(m_data));
    replace_all(path, "{DOCS}", ascii_upper(m_docs));
    replace_all(path, "{data}", m_data);
    replace_all(path, "{docs}", m_docs);
    replace_all(path, "{root}", m_root.path());
    return path;
  }

  TempFolder m_root;
  std::string m_data;
  std::string m_docs;
  PathCheck m_check;
};

TEST_P(PathScopeTableTest, DecidesLikeTheFileServiceMust) {
  const ScopeCase& c = GetParam();
  const std::string path = expand(c.path);
  // The braces fill DirectoryVariables in order, the data folder first and the Documents folder
  // second.
  expect_outcome(m_check.check(c.operation, path, {m_data, m_docs}), c.outcome, path, c.why);
}

// The data folder is open at any depth except for hidden names, while Documents is open only for
// files directly inside. "{data}/sub/../config.json" would end inside the data folder but is
// refused for its parent step. "{data}/..config" has no such step, as ".." is only the start of a
// name there, so it is forbidden as a hidden name instead. Test names are made from the index,
// since the descriptions contain spaces, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathScopeTableTest,
    ::testing::Values(
        ScopeCase{"mirror file in Documents", "fs:write_text_file", "{docs}/passwords.json", Outcome::allowed},
        ScopeCase{"new file in Documents", "fs:write_text_file", "{docs}/new.json", Outcome::allowed},
        ScopeCase{"mirror file read back", "fs:read_text_file", "{docs}/passwords.json", Outcome::allowed},
        ScopeCase{"existing file in a Documents subfolder", "fs:write_text_file", "{docs}/sub/inner.txt",
                  Outcome::forbidden},
        ScopeCase{"new file in a Documents subfolder", "fs:write_text_file", "{docs}/sub/new.txt", Outcome::forbidden},
        ScopeCase{"folder creation in Documents", "fs:mkdir", "{docs}/new-folder", Outcome::forbidden},
        ScopeCase{"missing file directly in Documents", "fs:exists", "{docs}/missing.json", Outcome::allowed},
        ScopeCase{"file in a Documents subfolder", "fs:exists", "{docs}/sub/inner.txt", Outcome::forbidden},
        ScopeCase{"Documents itself", "fs:exists", "{docs}", Outcome::forbidden},
        ScopeCase{"data dir exists test", "fs:exists", "{data}", Outcome::allowed},
        ScopeCase{"data dir creation", "fs:mkdir", "{data}", Outcome::allowed},
        ScopeCase{"data dir with trailing slash", "fs:mkdir", "{data}/", Outcome::allowed},
        ScopeCase{"settings exists", "fs:exists", "{data}/config.json", Outcome::allowed},
        ScopeCase{"settings folder creation", "fs:mkdir", "{data}/config.json", Outcome::allowed},
        ScopeCase{"settings read", "fs:read_text_file", "{data}/config.json", Outcome::allowed},
        ScopeCase{"settings write", "fs:write_text_file", "{data}/config.json", Outcome::allowed},
        ScopeCase{"deeper file in data dir", "fs:read_text_file", "{data}/sub/notes.txt", Outcome::allowed},
        ScopeCase{"hidden file in data dir", "fs:read_text_file", "{data}/.secret", Outcome::forbidden},
        ScopeCase{"new hidden file in data dir", "fs:write_text_file", "{data}/.new", Outcome::forbidden},
        ScopeCase{"hidden file deeper down", "fs:write_text_file", "{data}/sub/.hidden", Outcome::forbidden},
        ScopeCase{"file in a hidden folder", "fs:write_text_file", "{data}/.cache/x.json", Outcome::forbidden},
        // Linux tells "Documents" from "documents": another letter case is another folder.
        ScopeCase{"data dir in other letter case", "fs:write_text_file", "{DATA}/config.json", Outcome::forbidden},
        ScopeCase{"Documents in other letter case", "fs:exists", "{DOCS}/passwords.json", Outcome::forbidden},
        ScopeCase{"lower-case twin of Documents", "fs:read_text_file", "{root}/home/documents/private.txt",
                  Outcome::forbidden},
        ScopeCase{"file outside every scope", "fs:read_text_file", "{root}/outside/export.csv", Outcome::forbidden},
        ScopeCase{"system file", "fs:read_text_file", "/etc/passwd", Outcome::forbidden},
        ScopeCase{"relative path", "fs:read_text_file", "config.json", Outcome::forbidden},
        ScopeCase{"relative path with dot", "fs:exists", "./config.json", Outcome::forbidden},
        ScopeCase{"step out of data dir", "fs:read_text_file", "{data}/../../outside/export.csv", Outcome::traversal},
        ScopeCase{"step out and back in", "fs:write_text_file", "{data}/sub/../config.json", Outcome::traversal},
        ScopeCase{"trailing parent", "fs:exists", "{data}/sub/..", Outcome::traversal},
        ScopeCase{"relative parent", "fs:exists", "../config.json", Outcome::traversal},
        ScopeCase{"parent in a forbidden path", "fs:read_text_file", "/etc/../etc/passwd", Outcome::traversal},
        ScopeCase{"dots that begin a name", "fs:write_text_file", "{data}/..config", Outcome::forbidden}),
    [](const ::testing::TestParamInfo<ScopeCase>& info) { return "case" + std::to_string(info.index); });

TEST(PathScopeTest, AnOperationWithoutAnEntryIsRefusedBeforeAnyPath) {
  const PathCheck check;
  // The folders are left unset and the path does not matter: the error must speak of the operation
  // and not of the path.
  const auto result = check.check("fs:frobnicate", "/tmp/x", {});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Command fs:frobnicate not allowed by ACL");
}

TEST(PathScopeTest, LinkedDocumentsFolderWorksForExistingAndNewFiles) {
  const TempFolder root;
  const std::string real = root.make_folder("real-docs");
  root.write("real-docs/passwords.json", "[]");
  root.write("real-docs/sub/inner.txt", "i");
  const std::string linked = root.link("home/Documents", real);
  const PathCheck check;
  // The documents location is given as the link, not the real folder. Paths written either way
  // must therefore be recognised as the same place.
  const DirectoryVariables directories{root / "data", linked};
  struct Case {
    const char* operation;
    std::string path;
    Outcome outcome;
  };
  // Files directly inside are allowed through both spellings, whether they exist or not. The
  // subfolder and the folder creation stay refused, so the link does not widen the scope.
  for (const Case& c : {Case{"fs:write_text_file", linked + "/passwords.json", Outcome::allowed},
                        Case{"fs:write_text_file", linked + "/new.json", Outcome::allowed},
                        Case{"fs:exists", real + "/passwords.json", Outcome::allowed},
                        Case{"fs:exists", real + "/new.json", Outcome::allowed},
                        Case{"fs:write_text_file", linked + "/sub/inner.txt", Outcome::forbidden},
                        Case{"fs:write_text_file", real + "/sub/new.txt", Outcome::forbidden},
                        Case{"fs:mkdir", linked + "/new-folder", Outcome::forbidden}}) {
    expect_outcome(check.check(c.operation, c.path, directories), c.outcome, c.path, c.path);
  }
}

TEST(PathScopeTest, LinksAreJudgedByTheirTarget) {
  const TempFolder root;
  const std::string data = root.make_folder("data");
  const std::string docs = root.make_folder("docs");
  const std::string config = root.write("data/config.json", "{}");
  const std::string outside = root.write("outside/export.csv", "a");
  root.write("docs/sub/inner.txt", "i");
  const PathCheck check;
  const DirectoryVariables directories{data, docs};
  // The link is the path that gets checked and the target is only where it points. A relative
  // target counts from the folder that holds the link, so "../outside/new.txt" in "data" leads to
  // "outside/new.txt" beside it.
  struct Case {
    std::string link;
    std::string target;
    const char* operation;
    Outcome outcome;
  };
  // "data/escape" lies in the data folder by name but leads to a file outside, so it is forbidden;
  // "data/alias" stays inside and is allowed. The dangling links matter for writing, because a
  // write through such a link would create the file at its target.
  for (const Case& c : {Case{"data/escape", outside, "fs:read_text_file", Outcome::forbidden},
                        Case{"data/alias", config, "fs:read_text_file", Outcome::allowed},
                        Case{"data/relative-alias", "config.json", "fs:read_text_file", Outcome::allowed},
                        Case{"data/dangling-out", root / "outside/new.txt", "fs:write_text_file", Outcome::forbidden},
                        Case{"data/dangling-in", data + "/new.txt", "fs:write_text_file", Outcome::allowed},
                        Case{"data/dangling-up", "../outside/new.txt", "fs:write_text_file", Outcome::forbidden},
                        Case{"docs/deeper", docs + "/sub/inner.txt", "fs:read_text_file", Outcome::forbidden},
                        Case{"docs/hidden-target", data + "/.secret", "fs:write_text_file", Outcome::forbidden}}) {
    const std::string link = root.link(c.link, c.target);
    expect_outcome(check.check(c.operation, link, directories), c.outcome, link, c.link);
  }
  // A file below a linked folder resolves to its real place.
  root.link("docs/elsewhere", root / "outside");
  // Here the last name is an ordinary file and the link is a folder in the middle of the path, so
  // looking only at the last name would miss it.
  const std::string through = docs + "/elsewhere/export.csv";
  expect_outcome(check.check("fs:read_text_file", through, directories), Outcome::forbidden, through, through);
}

TEST(PathScopeTest, ChainsOfLinksAndLinkedFoldersAreFollowedToTheirEnd) {
  const TempFolder root;
  const std::string data = root.make_folder("data");
  const std::string docs = root.make_folder("docs");
  const std::string elsewhere = root.make_folder("elsewhere");
  const PathCheck check;
  const DirectoryVariables directories{data, docs};
  // a → b → a missing file outside: every hop counts, not only the first.
  root.link("docs/b", elsewhere + "/x");
  // Looking one hop ahead would find "docs/b", which lies directly in Documents and seems allowed.
  // Only the second hop shows that the write would land in "elsewhere".
  const std::string chain_out = root.link("docs/a", docs + "/b");
  // The same chain ending at a missing file inside the data folder is fine.
  root.link("data/b", data + "/new.json");
  const std::string chain_in = root.link("data/a", data + "/b");
  // A new file below a linked folder is judged where it would really be created.
  root.link("data/dir", elsewhere);
  const std::string below_linked_folder = data + "/dir/new.txt";
  // A chain that never ends.
  root.link("data/loop-a", data + "/loop-b");
  // The two links point at each other, so there is no final target. The check has to come to an
  // end and refuse the path.
  const std::string loop = root.link("data/loop-b", data + "/loop-a");
  // A relative target that climbs out of the data folder.
  const std::string climbing = root.link("data/up", "../elsewhere/y.txt");
  struct Case {
    std::string path;
    Outcome outcome;
  };
  // The climbing link gives the forbidden message and not the traversal one: the ".." is in the
  // link's target, while the path that was passed contains no parent step.
  for (const Case& c : {Case{chain_out, Outcome::forbidden}, Case{chain_in, Outcome::allowed},
                        Case{below_linked_folder, Outcome::forbidden}, Case{loop, Outcome::forbidden},
                        Case{climbing, Outcome::forbidden}}) {
    expect_outcome(check.check("fs:write_text_file", c.path, directories), c.outcome, c.path, c.path);
  }
}

TEST(PathScopeTest, TheEnginesOwnFilesAreOutOfReach) {
  const TempFolder root;
  const std::string data = root.make_folder("data");
  const std::string store = root.write("data/webkit/localstorage/quillbox_localhost_0.localstorage", "x");
  root.write("data/webkit/deviceidhashsalts/1/salt", "s");
  // The paths below spell the folder name out. If the constant changed, this stops the test here
  // instead of letting it check a folder that no longer matters.
  ASSERT_EQ(identity::web_view_store_folder, "webkit");
  const PathCheck check;
  const DirectoryVariables directories{data, root / "docs"};
  // Covers the folder itself, existing files at two depths, a file that does not exist yet and a
  // subfolder. With the four operations below that makes 20 checks, all of them refused.
  for (const std::string& path : {data + "/webkit", store, data + "/webkit/deviceidhashsalts/1/salt",
                                  data + "/webkit/new.txt", data + "/webkit/localstorage"}) {
    for (const char* operation : {"fs:exists", "fs:read_text_file", "fs:write_text_file", "fs:mkdir"}) {
      expect_outcome(check.check(operation, path, directories), Outcome::forbidden, path, operation);
    }
  }
  // A link elsewhere in the data folder that leads into the engine's folder is no way round.
  const std::string alias = root.link("data/alias", store);
  expect_outcome(check.check("fs:read_text_file", alias, directories), Outcome::forbidden, alias, "alias");
  // The counterpart to the refusals: an ordinary file in the same data folder is still writable,
  // so they come from the engine's folder and not from the data folder being closed.
  expect_outcome(check.check("fs:write_text_file", data + "/config.json", directories), Outcome::allowed,
                 data + "/config.json", "the page's own settings");
}

TEST(PathScopeTest, GrantedFilesAreReachableOutsideEveryScopeForWhatTheirDialogWasFor) {
  const TempFolder root;
  const std::string chosen = root.write("outside/import.csv", "a,b");
  const std::string unchosen = root.write("outside/other.csv", "a,b");
  // Only the path is formed here; no file is created, as with a save dialog that names a new file.
  const std::string save_target = root / "outside/accounts.csv";
  PathCheck check;
  const DirectoryVariables directories{root / "data", root / "docs"};

  // Shows that the path is refused without a grant, so the later success can only come from the
  // grant.
  expect_outcome(check.check("fs:read_text_file", chosen, directories), Outcome::forbidden, chosen, "before the pick");
  check.granted.grant_file(chosen, GrantedUse::reading);
  check.granted.grant_file(save_target, GrantedUse::writing);
  expect_outcome(check.check("fs:read_text_file", chosen, directories), Outcome::allowed, chosen, "picked");
  expect_outcome(check.check("fs:exists", chosen, directories), Outcome::allowed, chosen, "picked, tested");
  // A grant for reading covers reading and looking, but neither writing nor creating a folder.
  expect_outcome(check.check("fs:write_text_file", chosen, directories), Outcome::forbidden, chosen,
                 "picked to open, written");
  expect_outcome(check.check("fs:mkdir", chosen, directories), Outcome::forbidden, chosen, "picked, as a folder");
  expect_outcome(check.check("fs:read_text_file", unchosen, directories), Outcome::forbidden, unchosen, "neighbour");
  expect_outcome(check.check("fs:exists", save_target, directories), Outcome::allowed, save_target,
                 "save target, tested");
  expect_outcome(check.check("fs:write_text_file", save_target, directories), Outcome::allowed, save_target,
                 "save target before it exists");
  // The file now exists, so its path can be resolved on disk. The grant was recorded before that
  // and must still be recognised.
  std::filesystem::copy_file(chosen, save_target);
  expect_outcome(check.check("fs:write_text_file", save_target, directories), Outcome::allowed, save_target,
                 "save target once written");
  expect_outcome(check.check("fs:read_text_file", save_target, directories), Outcome::forbidden, save_target,
                 "picked to save to, read");
  // A grant covers one exact name. If it were compared as a prefix, "accounts.csvx" would pass as
  // well.
  expect_outcome(check.check("fs:write_text_file", save_target + "x", directories), Outcome::forbidden,
                 save_target + "x", "a longer name");
}

TEST(PathScopeTest, GrantsThroughALinkedFolderAreRecognisedEitherWay) {
  const TempFolder root;
  const std::string real = root.make_folder("real");
  const std::string linked = root.link("linked", real);
  PathCheck check;
  const DirectoryVariables directories{root / "data", root / "docs"};
  // Picked through the link, before the file exists: later checks see the real path once it does.
  check.granted.grant_file(linked + "/picked.csv", GrantedUse::writing);
  // The grant names the linked path and the check the real one, while the file is still missing.
  // The two can agree only if the folder part is resolved even though the last name does not
  // exist.
  expect_outcome(check.check("fs:write_text_file", real + "/picked.csv", directories), Outcome::allowed,
                 real + "/picked.csv", "real path, missing");
  // From here on the whole path can be resolved, and the grant made earlier must hold for both
  // spellings.
  root.write("real/picked.csv", "x");
  expect_outcome(check.check("fs:write_text_file", linked + "/picked.csv", directories), Outcome::allowed,
                 linked + "/picked.csv", "linked path, existing");
  expect_outcome(check.check("fs:write_text_file", real + "/picked.csv", directories), Outcome::allowed,
                 real + "/picked.csv", "real path, existing");
}

TEST(PathScopeTest, GrantedNamesAreLiteral) {
  const TempFolder root;
  // Read as a pattern, this name would match the lookalike "abc1d.csv": "*" takes "bc", "[1]"
  // takes "1" and "?" takes "d". Granted names must therefore be escaped before they are matched.
  const std::string odd = root.write("outside/a*[1]?.csv", "x");
  const std::string lookalike = root.write("outside/abc1d.csv", "x");
  PathCheck check;
  check.granted.grant_file(odd, GrantedUse::reading);
  const DirectoryVariables directories{root / "data", root / "docs"};
  expect_outcome(check.check("fs:read_text_file", odd, directories), Outcome::allowed, odd, "the picked name");
  expect_outcome(check.check("fs:read_text_file", lookalike, directories), Outcome::forbidden, lookalike,
                 "a name its wildcards would match");
}

TEST(PathScopeTest, GrantedFoldersWithAndWithoutEverythingBelow) {
  const TempFolder root;
  const std::string shallow = root.make_folder("shallow");
  const std::string deep = root.make_folder("deep");
  const std::string shallow_file = root.write("shallow/a.csv", "x");
  const std::string deep_file = root.write("deep/sub/a.csv", "x");
  PathCheck check;
  // The trailing slash must make no difference, as the check below uses the path without it. With
  // false the grant covers only the folder itself, not even a file directly inside.
  check.granted.grant_folder(shallow + "/", false, GrantedUse::reading);
  check.granted.grant_folder(deep, true, GrantedUse::reading);
  // Neither folder location is set, so it is the grants that open these paths.
  const DirectoryVariables directories;
  expect_outcome(check.check("fs:exists", shallow, directories), Outcome::allowed, shallow, "shallow folder");
  expect_outcome(check.check("fs:exists", shallow_file, directories), Outcome::forbidden, shallow_file,
                 "inside the shallow folder");
  expect_outcome(check.check("fs:exists", deep, directories), Outcome::allowed, deep, "deep folder");
  expect_outcome(check.check("fs:exists", deep_file, directories), Outcome::allowed, deep_file, "below it");
}

TEST(PathScopeTest, DeniedPatternsWinOverAllowedOnesAndGrants) {
  const TempFolder root;
  const std::string data = root.make_folder("data");
  const std::string config = root.write("data/config.json", "{}");
  const std::string locked = root.write("data/locked/key.txt", "k");
  GrantedPaths granted;
  granted.grant_file(locked, GrantedUse::reading);
  // The first list holds the allowed patterns and the second the denied ones.
  const PathScope scope{{"$APPDATA/**"}, {"$APPDATA/locked/*"}};
  const DirectoryVariables directories{data, std::nullopt};
  EXPECT_TRUE(check_path(config, FileAccess::read, scope, directories, granted).has_value());
  const auto denied = check_path(locked, FileAccess::read, scope, directories, granted);
  ASSERT_FALSE(denied.has_value());
  EXPECT_EQ(denied.error(), "forbidden path: " + locked);
}

TEST(PathScopeTest, FolderNamesWithWildcardCharactersStayLiteral) {
  const TempFolder root;
  // The folder's location replaces "$APPDATA" in the pattern and has to be taken literally.
  // Otherwise "we*rd[1]" would also match "weXXrd1", with "*" taking "XX" and "[1]" taking "1".
  const std::string data = root.make_folder("we*rd[1]");
  const std::string inside = root.write("we*rd[1]/config.json", "{}");
  const std::string lookalike = root.write("weXXrd1/config.json", "{}");
  const PathScope scope{{"$APPDATA/**"}, {}};
  const DirectoryVariables directories{data, std::nullopt};
  EXPECT_TRUE(check_path(inside, FileAccess::read, scope, directories, GrantedPaths{}).has_value());
  EXPECT_FALSE(check_path(lookalike, FileAccess::read, scope, directories, GrantedPaths{}).has_value());
}

TEST(PathScopeTest, APathWithANulByteIsForbidden) {
  const TempFolder root;
  const std::string docs = root.make_folder("docs");
  const PathScope scope{{"$DOCUMENT/*"}, {}};
  // The system would stop at the NUL and touch the Documents folder itself.
  const std::string path = docs + std::string("/\0", 2);
  const auto result = check_path(path, FileAccess::write, scope, {std::nullopt, docs}, GrantedPaths{});
  ASSERT_FALSE(result.has_value());
  // Both sides are compared with their full length, so the message has to carry the NUL as well.
  EXPECT_EQ(result.error(), "forbidden path: " + path);
}

TEST(PathScopeTest, UnknownOrRelativeFoldersMatchNothing) {
  const PathScope scope{{"$APPDATA/**", "$DOCUMENT/*"}, {}};
  const GrantedPaths none;
  struct Case {
    const char* path;
    DirectoryVariables directories;
    bool allowed;
  };
  for (const Case& c : {Case{"/home/u/Documents/passwords.json", {"/home/u/data", std::nullopt}, false},
                        Case{"/home/u/data/config.json", {"/home/u/data", std::nullopt}, true},
                        Case{"/x/passwords.json", {"relative/data", "/x"}, true},
                        Case{"/relative/data/config.json", {"relative/data", std::nullopt}, false},
                        Case{"/config.json", {"", std::nullopt}, false}}) {
    EXPECT_EQ(check_path(c.path, FileAccess::look, scope, c.directories, none).has_value(), c.allowed) << c.path;
  }
}

TEST(PathScopeTest, DataFolderNotCreatedYetCanBeCreatedAndFilled) {
  const TempFolder root;
  // Several levels of this path are missing, not only the last one, so the check cannot rely on
  // the parent folder being there.
  const std::string data = root / "fresh/share/com.tarnwick.quillbox";
  const PathCheck check;
  const DirectoryVariables directories{data, root / "docs"};
  // The checks follow the order of a first start: test, create, write. Nothing is created in
  // between, so even the write is judged while the folder is missing.
  expect_outcome(check.check("fs:exists", data, directories), Outcome::allowed, data, "exists");
  expect_outcome(check.check("fs:mkdir", data, directories), Outcome::allowed, data, "mkdir");
  expect_outcome(check.check("fs:write_text_file", data + "/config.json", directories), Outcome::allowed,
                 data + "/config.json", "write");
}

// Eight threads add 50 paths each, and all 400 must be present at the end. A grant lost to an
// unguarded update would show up as a missing path.
TEST(GrantedPathsTest, ConcurrentGrantsAreAllKept) {
  GrantedPaths granted;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop changes it while earlier threads are
    // still running; the grants are shared by reference on purpose.
    threads.emplace_back([&granted, t] {
      for (int i = 0; i < 50; ++i) {
        // Odd threads grant reading and even ones writing. Asking for the patterns in the same
        // loop makes reads overlap with the other threads' additions.
        granted.grant_file("/nowhere/t" + std::to_string(t) + "/f" + std::to_string(i),
                           t % 2 ? GrantedUse::reading : GrantedUse::writing);
        (void)granted.patterns(FileAccess::look);
      }
    });
  }
  // The threads must have ended before the list is taken, otherwise grants could still be on their
  // way.
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> patterns = granted.patterns(FileAccess::look);
  for (int t = 0; t < 8; ++t) {
    for (int i = 0; i < 50; ++i) {
      const std::string path = "/nowhere/t" + std::to_string(t) + "/f" + std::to_string(i);
      // These names contain no wildcard characters, so the stored pattern is expected to equal the
      // path text. Looking is covered by grants for reading and for writing, so both kinds must be
      // in the list.
      EXPECT_NE(std::find(patterns.begin(), patterns.end(), path), patterns.end()) << path;
    }
  }
}

}  // namespace
}  // namespace quillbox::core
