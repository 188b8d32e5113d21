// Build-time generator: turns the staged page folder into a C++ source holding every file
// Brotli-compressed in a perfect-hash table, the digests of its scripts, the window icon's PNG bytes
// and the permission set's text.
//
// usage: quillbox_page_table_generator PAGE_DIR OUT_DIR ICON_PNG PERMISSIONS_JSON

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/page_key_hash.hpp"

namespace fs = std::filesystem;

namespace {

struct PageFile {
  std::string key;
  std::vector<std::uint8_t> compressed;
};

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> brotli_compress(const std::vector<std::uint8_t>& input) {
  std::vector<std::uint8_t> output(BrotliEncoderMaxCompressedSize(input.size()) + 1024);
  std::size_t size = output.size();
  if (!BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, input.size(), input.data(), &size, output.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  output.resize(size);
  return output;
}

// "'sha256-" + Base64(SHA-256(content with every CR LF as LF)) + "'".
std::string script_digest(const std::vector<std::uint8_t>& content) {
  std::vector<std::uint8_t> normalised;
  normalised.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    normalised.push_back(content[i]);
  }
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, normalised.data(), static_cast<gssize>(normalised.size()));
  guint8 digest[32];
  gsize digest_size = sizeof digest;
  g_checksum_get_digest(checksum, digest, &digest_size);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, digest_size);
  std::string text = std::string("'sha256-") + encoded + "'";
  g_free(encoded);
  return text;
}

// Smallest seed under which every key has a slot of its own in a power-of-two table with at least
// twice as many slots as keys.
std::pair<std::uint64_t, std::size_t> find_perfect_seed(const std::vector<PageFile>& files) {
  std::size_t slot_count = 1;
  while (slot_count < files.size() * 2) slot_count *= 2;
  for (std::uint64_t seed = 1; seed < 100'000'000; ++seed) {
    std::vector<bool> used(slot_count, false);
    bool distinct = true;
    for (const PageFile& file : files) {
      const auto slot = quillbox::core::page_key_hash(file.key, seed) & (slot_count - 1);
      if (used[slot]) {
        distinct = false;
        break;
      }
      used[slot] = true;
    }
    if (distinct) return {seed, slot_count};
  }
  throw std::runtime_error("no perfect-hash seed found");
}

void write_byte_array(std::ostream& out, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  out << "constexpr std::uint8_t " << name << "[" << std::max<std::size_t>(bytes.size(), 1) << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n ";
    out << static_cast<unsigned>(bytes[i]) << ',';
  }
  out << "};\n";
}

std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Writes only when the text differs, so an unchanged table does not recompile the host.
void write_if_changed(const fs::path& path, const std::string& text) {
  std::ifstream existing(path, std::ios::binary);
  if (existing) {
    const std::string old{std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>()};
    if (old == text) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

constexpr const char* header_text = R"(#pragma once
// Generated at build time from the staged page folder; do not edit.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/page_files.hpp"

namespace quillbox::generated {

core::PageFileTable page_file_table();
// One "'sha256-...'" per script file, in the order of the file names.
std::span<const std::string_view> script_digests();
std::span<const std::uint8_t> window_icon_png();
std::string_view permission_source();

}  // namespace quillbox::generated
)";

int generate(const fs::path& page_dir, const fs::path& out_dir, const std::string& icon_arg,
             const std::string& permissions_arg) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(page_dir)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::vector<PageFile> files;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> scripts;
  for (const fs::path& path : paths) {
    const std::string key = "/" + fs::relative(path, page_dir).generic_string();
    const auto bytes = read_bytes(path);
    files.push_back({key, brotli_compress(bytes)});
    if (path.extension() == ".js") scripts.emplace_back(key, bytes);
  }
  std::ranges::sort(files, {}, &PageFile::key);
  std::ranges::sort(scripts, {}, [](const auto& script) { return script.first; });
  const auto [seed, slot_count] = find_perfect_seed(files);

  const auto icon = read_bytes(icon_arg);
  const auto permissions = read_bytes(permissions_arg);

  std::ostringstream source;
  source << "// Generated at build time from the staged page folder; do not edit.\n"
         << "#include \"page_table.hpp\"\n\nnamespace quillbox::generated {\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    source << "// " << files[i].key << "\n";
    write_byte_array(source, "file_" + std::to_string(i), files[i].compressed);
  }
  std::vector<std::string> slot_texts(slot_count, "{{}, {}}");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto slot = quillbox::core::page_key_hash(files[i].key, seed) & (slot_count - 1);
    slot_texts[slot] = "{" + cpp_string_literal(files[i].key) + ", file_" + std::to_string(i) + "}";
  }
  source << "\nconstexpr core::PageFileSlot slots[] = {\n";
  for (const auto& text : slot_texts) source << "    " << text << ",\n";
  source << "};\n\nconstexpr std::string_view digests[] = {\n";
  for (const auto& [key, bytes] : scripts) source << "    " << cpp_string_literal(script_digest(bytes)) << ",  // " << key << "\n";
  if (scripts.empty()) source << "    \"\",\n";
  source << "};\n\n";
  write_byte_array(source, "icon_png", icon);
  write_byte_array(source, "permission_bytes", permissions);
  source << "\n}  // namespace\n\n"
         << "core::PageFileTable page_file_table() { return {" << seed << "ULL, slots}; }\n"
         << "std::span<const std::string_view> script_digests() { return std::span(digests, "
         << scripts.size() << "); }\n"
         << "std::span<const std::uint8_t> window_icon_png() { return std::span(icon_png, " << icon.size()
         << "); }\n"
         << "std::string_view permission_source() {\n"
         << "  return {reinterpret_cast<const char*>(permission_bytes), " << permissions.size() << "};\n}\n\n"
         << "}  // namespace quillbox::generated\n";

  fs::create_directories(out_dir);
  write_if_changed(out_dir / "page_table.hpp", header_text);
  write_if_changed(out_dir / "page_table.cpp", source.str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: " << argv[0] << " PAGE_DIR OUT_DIR ICON_PNG|- PERMISSIONS_JSON|-\n";
    return 2;
  }
  try {
    return generate(argv[1], argv[2], argv[3], argv[4]);
  } catch (const std::exception& error) {
    std::cerr << "page table generator: " << error.what() << "\n";
    return 1;
  }
}
