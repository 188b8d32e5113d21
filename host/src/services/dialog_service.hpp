#pragma once
// The dialog service (`hostBridge.dialog`): open and save dialogs, whose chosen paths are granted
// to the file service before the call resolves (an opened file for reading, a file saved to for
// writing), and the message box behind the page's `alert`.

#include <string>

#include "core/granted_paths.hpp"
#include "core/service_registry.hpp"
#include "services/dialog_port.hpp"

namespace quillbox::services {

// `dialogs` and `granted` must outlive the service. `page_script` replaces the page's `alert` and
// `confirm`.
core::ServiceEntry make_dialog_service(DialogPort& dialogs, core::GrantedPaths& granted, std::string page_script);

}  // namespace quillbox::services
