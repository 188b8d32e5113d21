/*
 * Builds the service entries and hands each factory just the ports it acts through, so what a
 * service can reach in the host is read off its own line.
 */
#include "services/service_set.hpp"

#include "services/app_service.hpp"
#include "services/breach_service.hpp"
#include "services/clipboard_service.hpp"
#include "services/dialog_service.hpp"
#include "services/fs_service.hpp"
#include "services/opener_service.hpp"
#include "services/path_service.hpp"
#include "services/url_opening_service.hpp"

namespace quillbox::services {

// The order of these calls is the registration order. The dialog, file and breach services are all
// given `ports.granted_paths`, which names one object, so they must be built from the same ports.
void add_host_services(core::ServiceRegistry& registry, const HostServicePorts& ports, const ServicePageScripts& scripts) {
  registry.add(make_opener_service(scripts.opener));
  registry.add(make_url_opening_service(ports.launch_uri, ports.offered_addresses, scripts.url_opening));
  registry.add(make_dialog_service(ports.dialogs, ports.granted_paths, scripts.dialog));
  registry.add(make_fs_service(ports.granted_paths, ports.directories));
  registry.add(make_clipboard_service(ports.write_secret_text));
  registry.add(make_vault_service(ports.vault));
  registry.add(make_breach_service(ports.granted_paths, ports.directories));
}

void add_built_in_services(core::ServiceRegistry& registry, const core::PackageInfo& package,
                           const ServicePageScripts& scripts) {
  registry.add(make_path_service());
  // This entry brings a page script only: it has no operations to call and no start-up work.
  registry.add(core::ServiceEntry{.name = "webview", .page_script = scripts.webview, .operations = {}, .init = {}});
  registry.add(make_app_service(package));
}

}  // namespace quillbox::services
