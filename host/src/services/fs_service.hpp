#pragma once
// The file service (`hostBridge.fs`): existence test, folder creation, text read and text write,
// each after the path check; writes run one at a time in the order asked for. The page encodes and
// decodes text itself; file contents cross the bridge as Base64. Its start-up makes the
// application's own files private (private_files.hpp).

#include "core/granted_paths.hpp"
#include "core/path_scope.hpp"
#include "core/service_registry.hpp"

namespace quillbox::services {

// `granted` must outlive the service; `directories` are what the scope's variables stand for.
core::ServiceEntry make_fs_service(const core::GrantedPaths& granted, core::DirectoryVariables directories);

}  // namespace quillbox::services
