// The file service's path check on any path the page could send, with the shipped permission set
// and real folders: data and Documents folders with files, hidden names, a lower-case twin, links
// that stay inside, links that lead out, a loop and a dangling link, a file picked to open and one
// picked to save to. Whatever the check lets through must really lie where the permission set
// allows: in the data folder (not in the web engine's folder, no hidden name), directly in
// Documents (for the operations that may go there), or at a file picked for what the operation
// does (read an opened one, write a saved-to one, create a folder at neither).
//
// Input: the path; a leading "$ROOT" stands for the temp folder that holds everything.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/granted_paths.hpp"
#include "core/path_components.hpp"
#include "core/path_scope.hpp"
#include "core/permission_decision.hpp"
#include "core/permission_set.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace quillbox;
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

Names names_of(std::string_view path) {
  Names names;
  for (const std::string_view name : core::path_components(path)) {
    if (name != ".") names.emplace_back(name);
  }
  return names;
}

bool begins_with(const Names& names, const Names& prefix) {
  return names.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), names.begin());
}

struct Fixture {
  fs::path root;
  core::PermissionSet permissions;
  core::DirectoryVariables directories;
  core::GrantedPaths granted;
  Names data_names;
  Names document_names;
  Names opened_names;
  Names saved_names;

  Fixture() {
    char pattern[] = "/tmp/quillbox-path-scope-fuzz-XXXXXX";
    fuzz::require(mkdtemp(pattern) != nullptr, "a temp folder for the fixture");
    root = fs::canonical(pattern);
    for (const char* file : {"data/com.tarnwick.quillbox/config.json", "data/com.tarnwick.quillbox/.secret",
                             "data/com.tarnwick.quillbox/sub/notes.txt", "data/com.tarnwick.quillbox/webkit/storage.db",
                             "home/Documents/passwords.json", "home/Documents/.hidden", "home/Documents/sub/inner.txt",
                             "home/documents/private.txt", "home/.ssh/id", "outside/export.csv", "outside/granted.csv"}) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << "x";
    }
    const fs::path data = root / "data/com.tarnwick.quillbox";
    const fs::path documents = root / "home/Documents";
    fs::create_directory_symlink(documents, root / "linked-docs");
    fs::create_symlink("../../outside/export.csv", documents / "escape");
    fs::create_symlink("../../data/com.tarnwick.quillbox/config.json", documents / "alias");
    fs::create_symlink("webkit/storage.db", data / "to-webkit");
    fs::create_directory_symlink("../../outside", data / "dir");
    fs::create_symlink("loop-b", data / "loop-a");
    fs::create_symlink("loop-a", data / "loop-b");
    fs::create_symlink("../../outside/new.txt", data / "dangling");

    permissions = fuzz::shipped_permissions();
    // The Documents folder as a link, as some desktops set it up.
    directories = {data.string(), (root / "linked-docs").string()};
    const fs::path opened = root / "outside/granted.csv";
    const fs::path saved = root / "outside/chosen/new.csv";
    granted.grant_file(opened.string(), core::GrantedUse::reading);
    granted.grant_file(saved.string(), core::GrantedUse::writing);
    opened_names = names_of(opened.string());
    saved_names = names_of(saved.string());
    data_names = names_of(data.string());
    document_names = names_of(documents.string());
  }

  ~Fixture() { fs::remove_all(root); }

  // Where the permission set lets the operation reach, judged on a link-free path.
  bool permits(const Names& real, bool documents_too, core::FileAccess access) const {
    const auto hidden = [](const std::string& name) { return name.starts_with('.'); };
    if (begins_with(real, data_names)) {
      const Names below(real.begin() + static_cast<long>(data_names.size()), real.end());
      return std::none_of(below.begin(), below.end(), hidden) && (below.empty() || below.front() != "webkit");
    }
    if (documents_too && real.size() == document_names.size() + 1 && begins_with(real, document_names)) {
      return !hidden(real.back());
    }
    return (access == core::FileAccess::read && real == opened_names) ||
           (access == core::FileAccess::write && real == saved_names);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Fixture fixture;
  std::string path(fuzz::text_of(data, size));
  if (path.starts_with("$ROOT")) path.replace(0, 5, fixture.root.string());

  const core::CallSite main_window{.window_label = "main", .webview_label = "main", .origin = core::CallOrigin::local};
  struct Operation {
    const char* name;
    core::FileAccess access;
    bool documents_too;
  };
  for (const auto& [operation, access, documents_too] :
       {Operation{"fs:write_text_file", core::FileAccess::write, true},
        Operation{"fs:read_text_file", core::FileAccess::read, true},
        Operation{"fs:mkdir", core::FileAccess::create_folder, false}}) {
    const auto grant = core::decide_access(fixture.permissions, operation, main_window);
    fuzz::require(grant.has_value(), "the shipped set permits the file operations");
    const auto checked = core::check_path(path, access, core::file_operation_scope(fixture.permissions, *grant),
                                          fixture.directories, fixture.granted);
    if (!checked) continue;

    fuzz::require(path.starts_with('/') && path.find('\0') == std::string::npos, "only absolute paths pass");
    const Names given = names_of(path);
    fuzz::require(std::ranges::find(given, "..") == given.end(), "no path with \"..\" passes");
    const Names real = names_of(checked->real_path);
    fuzz::require(fixture.permits(real, documents_too, access),
                  "a path that passes lies where the permission set allows");
    // What was judged is where the path really leads, when it leads to something.
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (!error) fuzz::require(names_of(target.string()) == real, "the judged path is the real one");
  }
  return 0;
}
