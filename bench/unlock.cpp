// What unlocking a sealed list costs on this machine: making the key from the master password
// (Argon2id with the costs a new list gets here: 256 MiB and the passes calibrated to about a
// second, measured as the application measures them) and opening a list of
// 1,000 and 10,000 records, through the host's own sealing code. Prints a table; not a test.
//
// usage: build/test/quillbox_unlock_bench [runs]     (bench/unlock.sh builds and runs it)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/vault_costs.hpp"
#include "services/sealing_key.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The mirror text of `count` records of everyday length, as the page writes it.
std::string mirror_text(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    text += std::string(i == 0 ? "" : ",") + "\n  {\n    \"service\": \"Service number " + std::to_string(i) +
            "\",\n    \"id\": \"user" + std::to_string(i) + "@example.com\",\n    \"pass\": \"IyAxLDgrKzU6PD0=\",\n" +
            "    \"memo\": \"a memo of everyday length for this account\"\n  }";
  }
  return text + "\n]";
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillbox;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!services::sodium_ready()) return 1;
  // The passes are calibrated as a new list's are: one derivation at the minimum passes and a
  // quarter of the memory, scaled to the target time.
  const core::VaultCosts costs;
  core::KdfParameters kdf = services::fresh_kdf_parameters();
  kdf.memlimit = costs.memlimit / 4;
  const auto measuring = Clock::now();
  if (!services::SealingKey::derive("calibration", kdf)) return 1;
  kdf.opslimit = core::calibrated_opslimit(Clock::now() - measuring, kdf, costs);
  kdf.memlimit = costs.memlimit;
  std::printf("Argon2id opslimit %llu, memlimit %llu MiB; median of %d runs\n",
              static_cast<unsigned long long>(kdf.opslimit), static_cast<unsigned long long>(kdf.memlimit >> 20), runs);
  for (const int records : {1'000, 10'000}) {
    const std::string plaintext = mirror_text(records);
    std::vector<double> derive_ms, open_ms;
    for (int run = 0; run < runs; ++run) {
      auto start = Clock::now();
      auto key = services::SealingKey::derive("correct horse battery staple", kdf);
      derive_ms.push_back(milliseconds_since(start));
      if (!key) return 1;
      const core::SealedList sealed = (*key)->seal(plaintext);
      start = Clock::now();
      const auto opened = (*key)->open(sealed);
      open_ms.push_back(milliseconds_since(start));
      if (!opened || *opened != plaintext) return 1;
    }
    const double derive = median(derive_ms);
    const double open = median(open_ms);
    std::printf("%6d records (%5zu KiB): key %7.1f ms + open %5.1f ms = unlock %7.1f ms\n", records,
                plaintext.size() / 1024, derive, open, derive + open);
  }
  return 0;
}
