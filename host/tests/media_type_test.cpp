/*
 * Checks how a media type is chosen from a path and the first bytes of its content. One table runs
 * through media_type_for, with rows grouped by the rule that decides them: the ".svg" name, then a
 * recognised signature, then the extension, then the fallback. Many rows pair a name with content
 * of another type, because only a conflict shows which rule wins.
 */
#include "core/media_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillbox::core {
namespace {

// The span only points into the string and does not own the bytes, so the string must outlive its
// use. Here the string belongs to the case being checked.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(MediaType, SvgByExtensionThenSignatureOtherThanPlainTextThenExtension) {
  struct Case {
    std::string path;
    std::string body;
    std::string expected;
  };
  // "a.csv" holding "%PDF-1.7" gives "application/pdf", as the signature beats the extension,
  // while "a,b" in "export.csv" matches no signature and leaves "text/csv". In "dir.v2/file" the
  // dot belongs to a folder, so there is no extension and "text/html" results. The RIFF body
  // passes its length, 16, because a C string would end at the first NUL.
  const std::vector<Case> cases{
      // ".svg" is decided by its name even though the body would sniff as XML.
      {"assets/logo.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      {"assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      // A recognised signature wins over the extension.
      {"main.js", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"picture.txt", "\xff\xd8\xff\xe0", "image/jpeg"},
      {"a.css", "GIF89a...", "image/gif"},
      {"a.css", "GIF87a...", "image/gif"},
      {"a.json", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"a.csv", "%PDF-1.7", "application/pdf"},
      {"a.bin", "PK\x03\x04rest", "application/zip"},
      {"a.bin", "\x1f\x8b\x08\x00", "application/gzip"},
      {"run", "#!/bin/sh\necho", "text/x-shellscript"},
      {"feed.json", "<?xml version=\"1.0\"?>", "application/xml"},
      {"index.html", "<!DOCTYPE html><html>", "text/html"},
      {"page.txt", " \n\t<!doctype html>", "text/html"},
      {"fragment.js", "<script>alert(1)</script>", "text/html"},
      {"note.css", "<p>hello</p>", "text/html"},
      {"note.css", "<!-- comment -->", "text/html"},
      // Openings that only look like tags are not HTML.
      {"text.txt", "<bold>not a tag</bold>", "text/plain"},
      {"text.css", "<a-element>", "text/css"},
      {"text.css", "<html", "text/css"},  // nothing after the name decides
      // No signature: the extension table, "text/html" for the rest.
      {"main.js", "export const x = 1;", "text/javascript"},
      {"module.mjs", "export {};", "text/javascript"},
      {"styles.css", "body{}", "text/css"},
      {"a.less", "", "text/css"},
      {"a.sass", "", "text/css"},
      {"a.styl", "", "text/css"},
      {"page.html", "hello", "text/html"},
      {"data.json", "{}", "application/json"},
      {"data.jsonld", "{}", "application/ld+json"},
      {"favicon.ico", "\x00\x00\x01\x00", "image/vnd.microsoft.icon"},
      {"export.csv", "a,b", "text/csv"},
      {"notes.txt", "hello", "text/plain"},
      {"doc.rtf", "{\\rtf1", "application/rtf"},
      {"clip.mp4", "....ftyp", "video/mp4"},
      {"blob.bin", "....", "application/octet-stream"},
      {"archive.tar", "....", "text/html"},
      {"no-extension", "....", "text/html"},
      {"dir.v2/file", "....", "text/html"},
      {"", "", "text/html"},
  };
  for (const Case& c : cases) {
    // The path and body are printed on failure because several rows share the same name.
    EXPECT_EQ(media_type_for(c.path, bytes_of(c.body)), c.expected) << c.path << " / " << c.body;
  }
}

}  // namespace
}  // namespace quillbox::core
