/*
 * Checks how an address becomes a path, how that path is answered from a table of compressed page
 * files, and how ill-formed UTF-8 is repaired. The serving tests build PageFiles from a table,
 * hand it with an address to serve_request, and compare status, headers and body. That table is
 * either the built-in one, whose bodies are checked against the staged files on disk, or a small
 * fixture whose contents are spelled out in the test. Case tables stream their address or input
 * into each check, so a failure names its row.
 */
#include "core/request.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/page_policy.hpp"
#include "core/text_decoding.hpp"
#include "page_table.hpp"
#include "support/page_table_fixture.hpp"
#include "support/temp_dir.hpp"

namespace quillbox::core {
namespace {

// Built from the iterator pair rather than a C string, so NUL bytes and ill-formed UTF-8 reach the
// comparison unchanged.
std::string body_text(const ServedResponse& response) { return {response.body.begin(), response.body.end()}; }

// Reads from the page folder the build names, so the expected bodies follow the staged page
// instead of a copy kept in the test.
std::string staged(const char* name) { return test::read_file(std::string(QUILLBOX_PAGE_DIR) + "/" + name); }

TEST(RequestPath, FollowsTheResolutionSteps) {
  struct Case {
    const char* address;
    const char* path;
  };
  // Query and fragment are cut whichever comes first. A lone `%` stays as it is, while `100%25` is
  // decoded once to `100%`. `%FF` gives a byte that cannot occur in UTF-8, so it becomes U+FFFD.
  // Another scheme, another host or a host that merely begins with `localhost` yields the default
  // document. The literal before "b" is split because a hex escape would otherwise take in the `b`
  // as one more digit.
  const std::vector<Case> cases{
      {"quillbox://localhost/", "index.html"},
      {"quillbox://localhost", "index.html"},
      {"quillbox://localhost/main.js", "main.js"},
      {"quillbox://localhost/main.js?v=2#top", "main.js"},
      {"quillbox://localhost/main.js#top?v=2", "main.js"},
      {"quillbox://localhost/main.js/", "main.js"},
      {"quillbox://localhost/main%2Ejs", "main.js"},
      {"quillbox://localhost/assets/logo.svg", "assets/logo.svg"},
      {"quillbox://localhost/%E3%83%AD%E3%82%B0", "\xe3\x83\xad\xe3\x82\xb0"},
      {"quillbox://localhost/a%FFb", "a\xef\xbf\xbd" "b"},
      {"quillbox://localhost/%", "%"},
      {"quillbox://localhost/100%25", "100%"},
      {"quillbox://localhost//", ""},  // emptied only after the empty check
      {"https://example.com/main.js", "index.html"},
      {"quillbox://localhostile/main.js", "index.html"},
      {"quillbox://elsewhere/main.js", "index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(request_path_of(c.address), c.path) << c.address;
}

TEST(ServeRequest, AnswersFromTheBuiltInPageFiles) {
  struct Case {
    const char* address;
    const char* served_file;
    const char* content_type;
    bool document;  // shown as a page, so served under the content security policy
  };
  // `nothing` and `index` both end at index.html, but by different steps: `index` matches once
  // `.html` is appended, `nothing` matches no step and gets the default document. The SVG counts
  // as a document because a web view can show it as a page of its own.
  const std::vector<Case> cases{
      {"quillbox://localhost/", "index.html", "text/html", true},
      {"quillbox://localhost", "index.html", "text/html", true},
      {"quillbox://localhost/main.js?query=1#fragment", "main.js", "text/javascript", false},
      {"quillbox://localhost/main.js/", "main.js", "text/javascript", false},
      {"quillbox://localhost/main%2ejs", "main.js", "text/javascript", false},
      {"quillbox://localhost/nothing", "index.html", "text/html", true},
      {"quillbox://localhost/index", "index.html", "text/html", true},
      {"quillbox://localhost/styles.css", "styles.css", "text/css", false},
      {"quillbox://localhost/assets/logo.svg", "assets/logo.svg", "image/svg+xml", true},
      {"quillbox://localhost/page.css", "page.css", "text/css", false},
  };
  const PageFiles files(generated::page_file_table());
  for (const Case& c : cases) {
    const ServedResponse response = serve_request(files, c.address);
    EXPECT_EQ(response.status, 200) << c.address;
    EXPECT_EQ(response.content_type, c.content_type) << c.address;
    EXPECT_EQ(body_text(response), staged(c.served_file)) << c.address;
    // The whole list is compared, so the order matters and an additional header fails the test;
    // the policy has to come last.
    std::vector<std::pair<std::string, std::string>> headers{
        {"Content-Type", c.content_type}, {"Access-Control-Allow-Origin", "quillbox://localhost"}};
    if (c.document) headers.emplace_back("Content-Security-Policy", std::string(page_content_policy));
    EXPECT_EQ(response.headers, headers) << c.address;
  }
}

TEST(ServeRequest, EveryResponseShownAsADocumentCarriesThePolicyAndNoOtherDoes) {
  const test::FixtureTable table({
      {"/index.html", test::compress("<html>root</html>")},
      {"/page.xhtml", test::compress("<?xml version=\"1.0\"?><html/>")},  // sniffed as XML
      {"/picture.svg", test::compress("<svg/>")},
      {"/data.json", test::compress("{}")},
      {"/note.txt", test::compress("plain")},
  });
  struct Case {
    const char* address;
    bool document;
  };
  const std::vector<Case> cases{
      {"quillbox://localhost/", true},
      {"quillbox://localhost/page.xhtml", true},
      {"quillbox://localhost/picture.svg", true},
      {"quillbox://localhost/data.json", false},
      {"quillbox://localhost/note.txt", false},
  };
  const PageFiles files = table.files();
  for (const Case& c : cases) {
    const ServedResponse response = serve_request(files, c.address);
    // Counting instead of searching also catches a policy that is sent twice, and comparing the
    // value catches one with the right name but other text.
    const auto policies = std::ranges::count_if(response.headers, [](const auto& header) {
      return header.first == "Content-Security-Policy" && header.second == page_content_policy;
    });
    EXPECT_EQ(policies, c.document ? 1 : 0) << c.address;
  }
  // With no index.html in the table the root address cannot be answered with a page. Two headers
  // is the size of an answer without the policy, as in the built-in cases above: content type and
  // allowed origin.
  const test::FixtureTable empty({{"/main.js", test::compress("let x;")}});
  EXPECT_EQ(serve_request(empty.files(), "quillbox://localhost/").headers.size(), 2u);  // the 500 answer
}

TEST(ServeRequest, TriesThePathThenHtmlThenIndexThenTheDefaultDocument) {
  // `/docs` exists both as a file and as a folder with an index, which shows that the exact path
  // wins. `/about` can only be found by appending `.html`, and `/guide` only through its
  // index.html.
  const test::FixtureTable table({
      {"/index.html", test::compress("<html>root</html>")},
      {"/about.html", test::compress("<html>about</html>")},
      {"/docs/index.html", test::compress("<html>docs</html>")},
      {"/docs", test::compress("plain docs file")},
      {"/guide/index.html", test::compress("<html>guide</html>")},
  });
  struct Case {
    const char* address;
    const char* body;
    const char* content_type;
  };
  // The content type belongs to the file that was served, not to the name asked for: `missing.js`
  // falls back to the root page and is answered as HTML, not as JavaScript.
  const std::vector<Case> cases{
      {"quillbox://localhost/about", "<html>about</html>", "text/html"},
      {"quillbox://localhost/docs", "plain docs file", "text/html"},  // no extension: "text/html"
      {"quillbox://localhost/guide", "<html>guide</html>", "text/html"},
      {"quillbox://localhost/guide/", "<html>guide</html>", "text/html"},
      {"quillbox://localhost/missing.js", "<html>root</html>", "text/html"},  // sniffed from the body
  };
  const PageFiles files = table.files();
  for (const Case& c : cases) {
    const ServedResponse response = serve_request(files, c.address);
    EXPECT_EQ(response.status, 200) << c.address;
    EXPECT_EQ(body_text(response), c.body) << c.address;
    EXPECT_EQ(response.content_type, c.content_type) << c.address;
  }
}

TEST(ServeRequest, WithoutADefaultDocumentAnswers500AsPlainText) {
  const test::FixtureTable table({{"/main.js", test::compress("let x;")}});
  // Query and fragment are gone before the lookup, so the message names `missing` alone.
  const ServedResponse response = serve_request(table.files(), "quillbox://localhost/missing?x#y");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(body_text(response), "asset not found: missing");
}

TEST(ServeRequest, HtmlIsRepairedAsUtf8AndOtherFilesAreServedByteForByte) {
  // Holds one well-formed character (c3 a9), one byte that never occurs in UTF-8 (ff), and a
  // three-byte character cut off after two bytes (e3 83). The repaired page therefore gains two
  // replacement characters, not three.
  const std::string broken = "caf\xc3\xa9 \xff tail \xe3\x83";
  const test::FixtureTable table({
      {"/index.html", test::compress("<p>" + broken)},
      {"/data.bin", test::compress(broken)},
  });
  const PageFiles files = table.files();
  EXPECT_EQ(body_text(serve_request(files, "quillbox://localhost/")),
            "<p>caf\xc3\xa9 \xef\xbf\xbd tail \xef\xbf\xbd");
  // The same bytes under a name that is not HTML must come back unrepaired, since a replacement
  // would corrupt binary data.
  const ServedResponse binary = serve_request(files, "quillbox://localhost/data.bin");
  EXPECT_EQ(body_text(binary), broken);
  EXPECT_EQ(binary.content_type, "application/octet-stream");
}

TEST(RepairUtf8, ReplacesEachMaximalIllFormedPartWithOneReplacementCharacter) {
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    std::string input;
    std::string expected;
  };
  // Bytes that form a valid beginning of a character are replaced together: f0 9f 94 before a new
  // lead byte gives one U+FFFD. Where the second byte is already impossible, nothing joins up:
  // after e0 the byte 80 is out of range, so e0 80 af gives three. The same holds for surrogates
  // (ed a0) and for values above the Unicode range (f4 90).
  const std::vector<Case> cases{
      {"plain ascii", "plain ascii"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"\xf0\x9f\x94\x91", "\xf0\x9f\x94\x91"},
      {"a\x80" "b", "a" + fffd + "b"},
      {"\xc0\xaf", fffd + fffd},              // overlong lead bytes never start a character
      {"\xe0\x80\xaf", fffd + fffd + fffd},   // overlong three-byte form
      {"\xed\xa0\x80", fffd + fffd + fffd},   // surrogate
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xe3\x83", fffd},                     // truncated at the end
      {"\xe3\x83" "x", fffd + "x"},           // truncated before ASCII
      {"\xf0\x9f\x94" "\xf0\x9f\x94\x91", fffd + "\xf0\x9f\x94\x91"},
  };
  for (const Case& c : cases) EXPECT_EQ(repair_utf8(std::string_view(c.input)), c.expected) << c.input;
}

}  // namespace
}  // namespace quillbox::core
