#pragma once
// Every service the page can reach, in registration order: the host's own (opener, URL opening,
// dialog, file, clipboard, protected list), then the window shell's built-in ones (path, web view,
// application). Built in one place so the running application and the test that ties the permission
// set to what is implemented see the same services.

#include <functional>
#include <string>
#include <vector>

#include "core/app_context.hpp"
#include "core/granted_paths.hpp"
#include "core/path_scope.hpp"
#include "core/service_registry.hpp"
#include "services/dialog_port.hpp"
#include "services/vault_service.hpp"

namespace quillbox::services {

// What the host's services act through; everything referenced must outlive the services.
struct HostServicePorts {
  std::function<void(const std::string& address)> launch_uri;
  // The only outside addresses the page may have opened.
  std::vector<std::string> offered_addresses;
  DialogPort& dialogs;
  core::GrantedPaths& granted_paths;
  core::DirectoryVariables directories;
  std::function<void(const std::string& text)> write_secret_text;
  VaultPorts vault;
};

// The services' page-side scripts, injected after the bridge in registration order.
struct ServicePageScripts {
  std::string opener;
  std::string url_opening;
  std::string dialog;
  std::string webview;
};

void add_host_services(core::ServiceRegistry& registry, const HostServicePorts& ports, const ServicePageScripts& scripts);

// Their page-side scripts come after the host's own.
void add_built_in_services(core::ServiceRegistry& registry, const core::PackageInfo& package,
                           const ServicePageScripts& scripts);

}  // namespace quillbox::services
