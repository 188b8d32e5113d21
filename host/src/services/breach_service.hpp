#pragma once
// The offline breach check (`hostBridge.breach`): `lookup(path, hashes)` answers how many times each
// SHA-1 hash (40 hexadecimal digits) appears in a downloaded list of breached passwords, sorted by
// hash, that the user picked in the open dialog during this run; no other file may be read, and
// nothing is sent anywhere. The list is searched where it lies (core/breach_list.hpp), off the main
// loop. The page sends hashes only, never a password.

#include "core/granted_paths.hpp"
#include "core/path_scope.hpp"
#include "core/service_registry.hpp"

namespace quillbox::services {

// The most hashes one lookup takes: a list's worth, far below what would keep a worker busy long.
inline constexpr std::size_t max_breach_lookup_hashes = 100'000;

// `granted` must outlive the service.
core::ServiceEntry make_breach_service(const core::GrantedPaths& granted, core::DirectoryVariables directories);

}  // namespace quillbox::services
