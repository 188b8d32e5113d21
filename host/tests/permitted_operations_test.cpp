/*
 * Compares the generated permission set with the operations that the host and built-in services
 * register. Both groups go into one registry first, since a permitted operation may belong to
 * either. Each entry is then split into service and operation name and looked up there; the test
 * itself calls no operation.
 */
#include <gtest/gtest.h>

#include "core/permission_set.hpp"
#include "page_table.hpp"
#include "services/service_set.hpp"
#include "support/temp_dir.hpp"

namespace quillbox::services {
namespace {

// Stands in where a dialog port is required. The callbacks are dropped without being called, so an
// operation waiting for a dialog's answer would never get one from it.
class UnusedDialogs final : public DialogPort {
 public:
  void choose_files_to_open(const OpenDialogRequest&, std::function<void(std::vector<std::string>)>) override {}
  void choose_file_to_save(const SaveDialogRequest&, std::function<void(std::optional<std::string>)>) override {}
  void show_message(const std::string&, const std::string&, std::function<void()>) override {}
};

// An entry for an operation nobody implements would hand it, with the data folder's scope, to
// whoever adds it later; every entry must name an operation the application carries out.
TEST(PermittedOperationsTest, EveryPermittedOperationIsImplemented) {
  const auto set = core::PermissionSet::parse(generated::permission_source());
  ASSERT_TRUE(set.has_value()) << set.error();
  UnusedDialogs dialogs;
  core::GrantedPaths granted;
  // Declared before the vault, so the folder is still there when the vault is destroyed.
  test::TempDir folder;
  Vault vault((folder.path() / "vault.json").string());
  core::ServiceRegistry registry;
  add_host_services(registry, HostServicePorts{.launch_uri = [](const std::string&) {},
                                               .offered_addresses = {},
                                               .dialogs = dialogs,
                                               .granted_paths = granted,
                                               .directories = {},
                                               .write_secret_text = [](const std::string&) {},
                                               .vault = {.vault = vault, .lock = [] {}, .look_for_arriving_list = {}, .forget_page_storage = {}, .show_dialog = {}}},
                    ServicePageScripts{});
  add_built_in_services(registry, core::PackageInfo{}, ServicePageScripts{});

  // With an empty set the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(set->permitted().empty());
  for (const core::PermissionEntry& entry : set->permitted()) {
    // An entry `a:b` is looked up as operation `b` of service `a`; a further colon would stay in
    // the operation's name. The check for a missing colon has to stop the test, because npos + 1
    // wraps to 0 and the whole entry would then pass for the operation name.
    const auto colon = entry.operation.find(':');
    ASSERT_NE(colon, std::string::npos) << entry.operation;
    const core::ServiceEntry* service = registry.find(entry.operation.substr(0, colon));
    ASSERT_NE(service, nullptr) << entry.operation << ": no such service";
    // Does not stop the test, so one run names every unimplemented operation of the services it
    // finds.
    EXPECT_TRUE(service->operations.contains(entry.operation.substr(colon + 1)))
        << entry.operation << " is permitted but not implemented";
  }
}

}  // namespace
}  // namespace quillbox::services
