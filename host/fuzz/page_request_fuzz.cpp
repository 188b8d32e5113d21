// The web view's requests to the private origin, as any address: the request path and its
// percent-decoding, then the answer from a small table of page files laid out as the generator
// lays out the real one.

#include <string>
#include <vector>

#include "core/request.hpp"
#include "core/text_decoding.hpp"
#include "fuzz_support.hpp"
#include "support/page_table_fixture.hpp"

namespace {

using namespace quillbox;

struct PageFixture {
  std::vector<std::pair<std::string, std::string>> files{
      {"/index.html", "<p>caf\xc3\xa9 \xff</p>"},
      {"/main.js", "let x;"},
      {"/assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/docs/index.html", "<html>docs</html>"},
      {"/about.html", "<html>about</html>"},
      {"/data.bin", "\x89PNG\r\n\x1a\n"},
  };
  test::FixtureTable table{compressed()};

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> compressed() const {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const auto& [key, text] : files) out.emplace_back(key, test::compress(text));
    return out;
  }

  // Whether `body` is one of the files as served: HTML repaired as UTF-8, the rest byte for byte.
  bool serves(const std::vector<std::uint8_t>& body) const {
    const std::string text(body.begin(), body.end());
    for (const auto& [key, original] : files) {
      if (text == (key.ends_with(".html") ? core::repair_utf8(original) : original)) return true;
    }
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PageFixture fixture;
  const std::string_view input = fuzz::text_of(data, size);

  const std::string decoded = core::percent_decode(input);
  fuzz::require(fuzz::is_valid_utf8(decoded), "percent-decoding gives valid UTF-8");
  fuzz::require(decoded.size() <= 3 * input.size(), "no escape decodes to more than one replacement character");
  fuzz::require(core::repair_utf8(input).size() <= 3 * input.size(), "repair grows text at most threefold");

  // The input both as a path on the private origin and as a whole address.
  for (const std::string& address : {"quillbox://localhost/" + std::string(input), std::string(input)}) {
    const std::string path = core::request_path_of(address);
    fuzz::require(fuzz::is_valid_utf8(path), "a request path is valid UTF-8");
    const core::ServedResponse response = core::serve_request(fixture.table.files(), address);
    fuzz::require(response.status == 200, "with a default document every request is answered");
    fuzz::require(!response.headers.empty() && response.headers.front().second == response.content_type,
                  "the Content-Type header names the content type");
    fuzz::require(fixture.serves(response.body), "an answer is one of the page files");
  }
  return 0;
}
