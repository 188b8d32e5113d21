// What the breach check costs: 1,000 hashes looked up through the host's breach service (the path
// check, the open and the bisecting reads on a worker thread) in a generated list of breached
// passwords' SHA-1 hashes, sorted, CR LF, of the given size; and the process's peak memory before
// and after, which must not grow with the file. The list is written once into the given folder and
// kept for later runs. Prints a table; not a test.
//
// usage: build/test/quillbox_breach_bench FOLDER [megabytes] [runs]   (bench/breach-lookup.sh builds and runs it)

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "services/breach_service.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t line_bytes_estimate = 48;

std::string hash_at(std::uint64_t n, std::uint64_t stride, std::uint64_t shift = 0) {
  char text[41];
  std::snprintf(text, sizeof text, "%016llX%024llX", static_cast<unsigned long long>((n + 1) * stride + shift),
                static_cast<unsigned long long>(n * 2654435761u));
  return text;
}

// Writes the list unless a file of that name and about that size is there already.
std::uint64_t write_list(const std::string& path, std::uint64_t bytes) {
  const std::uint64_t lines = bytes / line_bytes_estimate;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size >= bytes * 9 / 10 && size <= bytes * 11 / 10) return lines;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::uint64_t stride = UINT64_MAX / (lines + 1);
  std::string buffer;
  buffer.reserve(1 << 20);
  for (std::uint64_t n = 0; n < lines; ++n) {
    buffer += hash_at(n, stride);
    buffer += ':';
    buffer += std::to_string(n % 100000 + 1);
    buffer += "\r\n";
    if (buffer.size() > (1 << 20) - 64) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return lines;
}

long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [megabytes] [runs]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]).string();
  const std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/breach-list-" + std::to_string(megabytes) + "mb.txt";

  const auto writing = Clock::now();
  const std::uint64_t lines = write_list(path, megabytes * 1024 * 1024);
  std::printf("list: %s, %llu MB, %llu lines (ready in %.1f s)\n", path.c_str(),
              static_cast<unsigned long long>(std::filesystem::file_size(path) / (1024 * 1024)),
              static_cast<unsigned long long>(lines),
              std::chrono::duration<double>(Clock::now() - writing).count());

  quillbox::core::GrantedPaths granted;
  granted.grant_file(path, quillbox::core::GrantedUse::reading);
  const auto service = quillbox::services::make_breach_service(granted, {});
  const std::uint64_t stride = UINT64_MAX / (lines + 1);
  nlohmann::json hashes = nlohmann::json::array();
  for (std::uint64_t n = 0; n < 1000; ++n) hashes.push_back(hash_at((n * 7919 * 2971) % lines, stride, n % 2));

  const long peak_before = peak_kib();
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    std::optional<std::expected<nlohmann::json, std::string>> answer;
    const auto start = Clock::now();
    service.operations.at("lookup")({{{"path", path}, {"hashes", hashes}}, {}},
                                    [&answer](std::expected<nlohmann::json, std::string> result) { answer = std::move(result); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!answer->has_value()) {
      std::fprintf(stderr, "lookup failed: %s\n", answer->error().c_str());
      return 1;
    }
    const auto found = std::count_if(answer->value().begin(), answer->value().end(), [](const auto& count) { return count > 0; });
    if (found != 500) {
      std::fprintf(stderr, "expected 500 hashes found, got %ld\n", static_cast<long>(found));
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("1,000 lookups (500 present, 500 absent), %d runs: median %.1f ms, first %s, worst %.1f ms\n", runs,
              times[times.size() / 2], "included", times.back());
  std::printf("peak memory: %ld KiB before the lookups, %ld KiB after\n", peak_before, peak_kib());
  return 0;
}
