/*
 * Turns a requested address into a page file and wraps it as a response. The address is reduced to
 * a relative path, the path is tried under several keys, and the bytes found get a media type and
 * headers. Hits and misses both go through response_with, so they carry the same origin header.
 */
#include "core/request.hpp"

#include <array>
#include <optional>

#include "core/identity.hpp"
#include "core/private_origin.hpp"
#include "core/media_type.hpp"
#include "core/page_policy.hpp"
#include "core/text_decoding.hpp"

namespace quillbox::core {
namespace {

struct FoundFile {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

// The order decides which file wins: "notes" is looked up as "/notes", "/notes.html",
// "/notes/index.html" and last "/index.html", so an unknown path gets the start page and nothing
// is returned only when that is absent too.
std::optional<FoundFile> find_with_fallbacks(const PageFiles& files, const std::string& path) {
  const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html", "index.html"};
  for (const std::string& candidate : candidates) {
    std::string key = "/" + candidate;
    if (auto bytes = files.lookup(key)) return FoundFile{std::move(key), std::move(*bytes)};
  }
  return std::nullopt;
}

ServedResponse response_with(int status, std::string content_type, std::vector<std::uint8_t> body) {
  ServedResponse response;
  response.status = status;
  response.content_type = content_type;
  response.headers = {{"Content-Type", std::move(content_type)},
                      {"Access-Control-Allow-Origin", std::string(identity::page_origin)}};
  // Reads the response's own copy, because the parameter was moved into the headers just above.
  if (is_document_media_type(response.content_type)) {
    response.headers.emplace_back("Content-Security-Policy", std::string(page_content_policy));
  }
  response.body = std::move(body);
  return response;
}

}  // namespace

std::string request_path_of(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  std::string_view path;
  // An address outside the private origin leaves the path empty and so ends as "index.html".
  if (is_private_origin_address(address)) path = address.substr(identity::page_origin.size());
  if (path.ends_with('/')) path.remove_suffix(1);
  // Decoding follows the cut at "?" and "#", so an escaped "%3F" stays part of the name.
  std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

ServedResponse serve_request(const PageFiles& files, std::string_view address) {
  const std::string path = request_path_of(address);
  auto found = find_with_fallbacks(files, path);
  if (!found) {
    const std::string text = "asset not found: " + path;
    return response_with(500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // Tests the key that was found, not the path asked for: "notes" answered from "/notes.html" is
  // repaired too.
  if (found->key.ends_with(".html")) {
    const std::string repaired = repair_utf8(found->bytes);
    found->bytes.assign(repaired.begin(), repaired.end());
  }
  std::string content_type = media_type_for(path, found->bytes);
  return response_with(200, std::move(content_type), std::move(found->bytes));
}

}  // namespace quillbox::core
