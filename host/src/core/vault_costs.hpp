#pragma once
// What a newly sealed list costs a guesser: Argon2id with 256 MiB and as many passes as take about
// a second on this machine, never fewer than the format's minimum. The time of one derivation
// grows with passes × memory, so one measured derivation tells how many passes a second holds.

#include <chrono>
#include <cstdint>

#include "core/sealed_format.hpp"

namespace quillbox::core {

struct VaultCosts {
  std::uint64_t memlimit = 256ULL * 1024 * 1024;
  std::chrono::milliseconds target{1000};
};

// The passes at `costs.memlimit` that take about `costs.target`, given that one derivation with
// `measured_kdf`'s costs took `measured`; within the format's bounds.
std::uint64_t calibrated_opslimit(std::chrono::nanoseconds measured, const KdfParameters& measured_kdf,
                                  const VaultCosts& costs);

// True when `kdf` costs less than a list sealed now with `opslimit` passes would: less memory, or
// clearly fewer passes (by a quarter, so the jitter of one measurement does not re-seal each time).
bool costs_below(const KdfParameters& kdf, std::uint64_t opslimit, const VaultCosts& costs);

}  // namespace quillbox::core
