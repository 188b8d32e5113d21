#pragma once
// The wait after wrong master passwords: five wrong tries in a row cost nothing; from then on
// every further try waits three seconds longer, up to a minute. The host counts them, so neither
// a script nor a new start of the page begins the count again.

#include <chrono>

namespace quillbox::core {

inline constexpr int free_unlock_tries = 5;
inline constexpr std::chrono::milliseconds unlock_wait_step{3000};
inline constexpr std::chrono::milliseconds unlock_wait_max{60000};

// How long the next try waits after `failures` wrong passwords in a row.
std::chrono::milliseconds unlock_wait(int failures);

}  // namespace quillbox::core
