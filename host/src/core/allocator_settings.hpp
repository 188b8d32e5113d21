#pragma once
// The environment under which every block a process frees is overwritten: the web engine then
// allocates through the C library (`Malloc` set) instead of its own allocator, and the C library
// keeps no per-thread cache of freed blocks (its tunable), so the overwriting the host asks of it
// (see shell/process_hardening) reaches every block. Both are read as a process starts, so they
// must be in the environment the process is started with. Entries are NAME=VALUE texts.

#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

inline constexpr std::string_view engine_allocator_variable = "Malloc";
inline constexpr std::string_view tunables_variable = "GLIBC_TUNABLES";
inline constexpr std::string_view no_thread_cache_tunable = "glibc.malloc.tcache_count=0";

// Whether `environment` holds both settings.
bool has_wiping_allocator(const std::vector<std::string>& environment);

// `environment` with both settings; the other tunables it held are kept, before ours.
std::vector<std::string> with_wiping_allocator(std::vector<std::string> environment);

// The tunables `value` names without ours, with their separators; empty when nothing else is left.
std::string tunables_without_ours(std::string value);

}  // namespace quillbox::core
