/*
 * Turns one timed key derivation into a pass count and tells whether stored costs fall short of
 * it.
 */
#include "core/vault_costs.hpp"

#include <algorithm>
#include <cmath>

namespace quillbox::core {

std::uint64_t calibrated_opslimit(std::chrono::nanoseconds measured, const KdfParameters& measured_kdf,
                                  const VaultCosts& costs) {
  if (measured.count() <= 0) return sealed_max_opslimit;
  const double work = static_cast<double>(measured_kdf.opslimit) * static_cast<double>(measured_kdf.memlimit);
  const double per_unit = static_cast<double>(measured.count()) / work;
  const double target = std::chrono::duration<double, std::nano>(costs.target).count();
  // If 3 passes at 64 MiB took 120 ms, one pass at 256 MiB takes 160 ms, so a 1000 ms target gives
  // 6.25, rounded to 6.
  const double passes = std::round(target / (per_unit * static_cast<double>(costs.memlimit)));
  // The negated test also sends a NaN to the minimum.
  if (!(passes >= static_cast<double>(sealed_min_opslimit))) return sealed_min_opslimit;
  return static_cast<std::uint64_t>(std::min(passes, static_cast<double>(sealed_max_opslimit)));
}

bool costs_below(const KdfParameters& kdf, std::uint64_t opslimit, const VaultCosts& costs) {
  // Against 8 passes, 6 still suffice (24 < 24 is false) but 5 do not.
  return kdf.memlimit < costs.memlimit || kdf.opslimit * 4 < opslimit * 3;
}

}  // namespace quillbox::core
