/*
 * Chooses a media type for a response from its path and body. An ".svg" path is settled by name
 * alone; otherwise the leading bytes are compared with known signatures and markup openings, and
 * the extension decides when none fits. Unknown extensions fall back to HTML, so there is always
 * an answer.
 */
#include "core/media_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quillbox::core {
namespace {

bool starts_with_bytes(std::span<const std::uint8_t> body, std::string_view signature) {
  return body.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), body.begin(),
                    [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

bool is_html_whitespace(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// The HTML openings browsers sniff for; each must be followed by a space or ">" so that "<bold"
// or "<a-word" in plain text does not count.
bool starts_with_html_tag(std::span<const std::uint8_t> text) {
  static constexpr std::array<std::string_view, 17> tags{
      "<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table",
      "<a", "<style", "<title", "<b", "<body", "<br", "<p", "<!--"};
  for (const std::string_view tag : tags) {
    // Skips texts that end with the tag, since the byte after it is read below.
    if (text.size() <= tag.size()) continue;
    const bool same = std::equal(tag.begin(), tag.end(), text.begin(), [](char expected, std::uint8_t actual) {
      // Only the body is lowered, so the tags in the table must be lower case.
      return std::tolower(actual) == static_cast<unsigned char>(expected);
    });
    const std::uint8_t after = text[tag.size()];
    // "<body>" fails for "<b" because "o" follows, and the loop goes on until "<body" matches.
    if (same && (after == ' ' || after == '>')) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_media_type(std::span<const std::uint8_t> body) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> signatures{{
      {"\x89PNG\r\n\x1a\n", "image/png"},
      {"\xff\xd8\xff", "image/jpeg"},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {"%PDF-", "application/pdf"},
      {"PK\x03\x04", "application/zip"},
      {"\x1f\x8b\x08", "application/gzip"},
      {"#!", "text/x-shellscript"},
  }};
  for (const auto& [signature, type] : signatures) {
    if (starts_with_bytes(body, signature)) return type;
  }
  // A RIFF file has a four-byte size between its two markers, putting "WEBP" at offsets 8 to 11.
  // The length test must come before subspan(8), which requires at least eight bytes.
  if (starts_with_bytes(body, "RIFF") && body.size() >= 12 && starts_with_bytes(body.subspan(8), "WEBP")) {
    return "image/webp";
  }
  // Only the markup checks skip leading whitespace; the signatures above must start at the first
  // byte. A body of nothing but whitespace leaves an empty span, which matches neither check.
  const auto text_start = std::find_if_not(body.begin(), body.end(), is_html_whitespace);
  const auto text = body.subspan(static_cast<std::size_t>(text_start - body.begin()));
  if (starts_with_bytes(text, "<?xml")) return "application/xml";
  if (starts_with_html_tag(text)) return "text/html";
  return std::nullopt;
}

std::string_view media_type_for_extension(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> by_extension{{
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"html", "text/html"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"svg", "image/svg+xml"},
      {"ico", "image/vnd.microsoft.icon"},
      {"csv", "text/csv"},
      {"txt", "text/plain"},
      {"rtf", "application/rtf"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
  }};
  // Takes the last dot of the whole path: "/app.min.js" gives "js", while "/v1.2/page" gives
  // "2/page", which is not in the table and so counts as HTML. The comparison is case-sensitive.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view extension = path.substr(dot + 1);
  for (const auto& [known, type] : by_extension) {
    if (extension == known) return type;
  }
  return "text/html";
}

std::string media_type_for(std::string_view request_path, std::span<const std::uint8_t> body) {
  // Must come before sniffing, because an SVG that opens with "<?xml" would be reported as
  // "application/xml".
  if (request_path.ends_with(".svg")) return std::string(media_type_for_extension(request_path));
  // Content outranks the extension: PNG bytes under "/notes.txt" are served as "image/png".
  if (const auto sniffed = sniff_media_type(body); sniffed && *sniffed != "text/plain") {
    return std::string(*sniffed);
  }
  return std::string(media_type_for_extension(request_path));
}

}  // namespace quillbox::core
