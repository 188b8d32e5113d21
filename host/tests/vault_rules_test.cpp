// The protected list's rules that need no key: which step each state allows, what a new master
// password must be, how costs are calibrated and when a list is sealed again, and the wait after
// wrong tries.
#include <gtest/gtest.h>

#include "core/unlock_tries.hpp"
#include "core/vault_costs.hpp"
#include "services/master_password.hpp"
#include "services/vault_phase.hpp"

namespace quillbox::services {
namespace {

using std::chrono::milliseconds;

// Each row gives one step's answers for all three phases, so the seven rows make 21 checks.
// Nothing here walks the enum itself: a step added to VaultStep goes unchecked until it gets a
// row.
TEST(VaultPhaseTest, EveryStepInEveryState) {
  using P = VaultPhase;
  using S = VaultStep;
  const struct {
    S step;
    // Filled by position, in the order off, locked, unlocked; the loop below pairs each flag with
    // the phase of the same name.
    bool off, locked, unlocked;
    const char* why;
  } table[] = {
      {S::turn_on, true, false, false, "a second turn-on would re-key the list under another password"},
      {S::unlock, false, true, false, "nothing to open without a vault; an open one is not opened twice"},
      {S::store, false, false, true, "only the held key seals; never a readable list while a vault exists"},
      {S::lock, false, false, true, "only an open list is locked"},
      {S::change_password, false, false, true, "after the current password, on the open list"},
      {S::turn_off, false, false, true, "after the current password, on the open list"},
      {S::hand_over, false, false, true, "the opened list reaches the page only while unlocked"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(vault_step_allowed(P::off, row.step), row.off) << row.why;
    EXPECT_EQ(vault_step_allowed(P::locked, row.step), row.locked) << row.why;
    EXPECT_EQ(vault_step_allowed(P::unlocked, row.step), row.unlocked) << row.why;
  }
}

TEST(MasterPasswordTest, WhatANewMasterPasswordMustBe) {
  // Spelled with the single code point U+00E9. The row that types "e" plus U+0301 differs from it
  // in bytes, so it is caught only if both sides are brought to one normal form before they are
  // compared.
  const std::string current = "caf\u00e9 lantern";
  const struct {
    std::string chosen, repeated;
    // A pointer, so that a row can say there is no current password to compare with (nullptr).
    const std::string* current;
    NewPasswordProblem problem;
    const char* why;
  } table[] = {
      {"", "", nullptr, NewPasswordProblem::empty, "nothing typed"},
      {"seven77", "seven77", nullptr, NewPasswordProblem::too_short, "7 characters"},
      {"eight888", "eight888", nullptr, NewPasswordProblem::none, "8 characters"},
      {"\u307e\u30b9\u30bf\u30fc\u30d1\u30b9\u30ef", "\u307e\u30b9\u30bf\u30fc\u30d1\u30b9\u30ef", nullptr,
       NewPasswordProblem::too_short, "7 Japanese characters are 21 bytes, still 7 characters"},
      {"eight888", "eight889", nullptr, NewPasswordProblem::mismatch, "the two entries differ"},
      {"cafe\u0301 lantern", "cafe\u0301 lantern", &current, NewPasswordProblem::same_as_current,
       "the current password in another normal form"},
      {"brass lantern", "brass lantern", &current, NewPasswordProblem::none, "a new one"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(new_password_problem(row.chosen, row.repeated, row.current), row.problem) << row.why;
  }
}

// Two spellings that look alike must give the same bytes, because the key is derived from bytes.
// Input that is not UTF-8 has no normal form and comes back unchanged instead of failing or
// turning empty.
TEST(MasterPasswordTest, NormalisesToNfc) {
  EXPECT_EQ(nfc_form("cafe\u0301"), "caf\u00e9");
  EXPECT_EQ(nfc_form("\u30cf\u3099"), "\u30d0") << "kana with a separate voiced mark";
  EXPECT_EQ(nfc_form("plain"), "plain");
  EXPECT_EQ(nfc_form("\xff\xfe"), "\xff\xfe") << "invalid UTF-8 stays as typed";
}

TEST(MasterPasswordTest, TheEstimatorTellsWeakFromStrong) {
  for (const char* weak : {"password", "12345678", "qwertyuiop", "iloveyou1"}) {
    EXPECT_TRUE(is_weak(estimate_strength(weak))) << weak;
  }
  // Strength comes from variety or from length: the second entry is plain words and a number, yet
  // must reach level 3 as well.
  for (const char* strong : {"vT9#qLm2$wXr8!zPk", "brass lantern tarnished quill 1843"}) {
    const auto strength = estimate_strength(strong);
    EXPECT_FALSE(is_weak(strength)) << strong;
    EXPECT_GE(strength.level, 3) << strong;
  }
}

// The measurement is divided by its passes to get the time of one, and the target by that. 750 ms
// over 3 passes is 250 ms each, so 1000 / 250 = 4. 3000 ms would give 1 and is raised to 3; 30 ms
// would give 100 and is held at 32. A time of 0 has no quotient and must give the upper limit too.
TEST(VaultCostsTest, CalibratesPassesToTheTargetTime) {
  const core::VaultCosts costs{};  // 256 MiB, one second
  const core::KdfParameters measured{.opslimit = 3, .memlimit = costs.memlimit, .salt = {}};
  const struct {
    milliseconds took;
    std::uint64_t passes;
    const char* why;
  } table[] = {
      {milliseconds(750), 4, "a quarter of a second a pass: four passes"},
      {milliseconds(300), 10, "a fast machine gets more passes"},
      {milliseconds(3000), 3, "a slow machine keeps the minimum"},
      {milliseconds(30), 32, "never more than the format reads"},
      {milliseconds(0), 32, "an unmeasurable time"},
  };
  for (const auto& row : table) EXPECT_EQ(core::calibrated_opslimit(row.took, measured, costs), row.passes) << row.why;
  // Measured at a quarter of the memory: the same machine, the same answer.
  const core::KdfParameters small{.opslimit = 3, .memlimit = costs.memlimit / 4, .salt = {}};
  // Whole milliseconds: 750 / 4 is 187, which scales back to 748 ms at full memory, about 249 ms a
  // pass, and so still four passes in a second.
  EXPECT_EQ(core::calibrated_opslimit(milliseconds(750) / 4, small, costs), 4U);
}

// Less memory alone is enough to count as below (64 MiB against 256), and so are far fewer passes
// (3 against 8). One pass fewer is not, since two calibrations on the same machine can differ by
// that much and would otherwise have the list sealed again for nothing.
TEST(VaultCostsTest, SealsAgainOnlyWhatCostsClearlyLess) {
  const core::VaultCosts costs{};
  const struct {
    // The first two are what the list was sealed with, in passes and bytes; `wanted` is the number
    // of passes calibration asks for now. The memory to compare with comes from `costs`.
    std::uint64_t opslimit, memlimit, wanted;
    bool below;
    const char* why;
  } table[] = {
      {3, 64ULL << 20, 3, true, "the last release's 64 MiB"},
      {4, 256ULL << 20, 4, false, "today's costs"},
      {4, 256ULL << 20, 5, false, "one pass of jitter"},
      {3, 256ULL << 20, 8, true, "a machine much faster than the one that sealed it"},
      {8, 512ULL << 20, 4, false, "more than today's"},
  };
  for (const auto& row : table) {
    const core::KdfParameters kdf{.opslimit = row.opslimit, .memlimit = row.memlimit, .salt = {}};
    EXPECT_EQ(core::costs_below(kdf, row.wanted, costs), row.below) << row.why;
  }
}

// The fifth failure is the first to cost time. The rows fit three seconds for each failure from
// there on: (6 - 4) * 3 = 6 s and (24 - 4) * 3 = 60 s, where the wait stops growing. The row with
// 1000 shows that a large count neither passes that limit nor overflows.
TEST(UnlockTriesTest, FiveFreeTriesThenLongerWaits) {
  const struct {
    int failures;
    milliseconds wait;
  } table[] = {{0, milliseconds(0)}, {4, milliseconds(0)}, {5, milliseconds(3000)}, {6, milliseconds(6000)},
               {24, milliseconds(60000)}, {1000, milliseconds(60000)}};
  for (const auto& row : table) EXPECT_EQ(core::unlock_wait(row.failures), row.wait) << row.failures;
}

}  // namespace
}  // namespace quillbox::services
