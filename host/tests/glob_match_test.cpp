/*
 * Checks the path and name glob matchers and the escaping that goes with them. Two parameterised
 * suites feed tables of pattern, subject and expected result to glob_match_path and
 * glob_match_name. The two tables differ on purpose: paths are split into names and protect hidden
 * ones, while labels are matched as one plain text. A separate test passes text through
 * glob_escape and then through the path matcher, so escaping and matching have to agree on what
 * counts as literal.
 */
#include "core/glob_match.hpp"

#include <ostream>

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

struct PathCase {
  // The pattern comes first in each row and the subject second; both are plain C strings, so the
  // compiler would not notice if they were swapped.
  const char* pattern;
  const char* path;
  bool matches;
};

// GoogleTest finds this operator by argument lookup and uses it to print the parameter. Without it
// a failing case would be shown as the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.pattern << " vs " << c.path; }

class GlobPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(GlobPathTest, MatchesAsTheFileRulesSay) {
  const PathCase& c = GetParam();
  EXPECT_EQ(glob_match_path(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobPathTest,
    ::testing::Values(
        // Wildcards stay inside one name.
        PathCase{"/docs/*", "/docs/passwords.json", true}, PathCase{"/docs/*", "/docs/sub/file", false},
        PathCase{"/docs/*", "/docs", false}, PathCase{"/docs/?", "/docs/a", true},
        PathCase{"/docs/?", "/docs/ab", false}, PathCase{"/d*s/x", "/do/cs/x", false},
        PathCase{"/docs/[a-c]*", "/docs/b.txt", true}, PathCase{"/docs/[!a-c]*", "/docs/b.txt", false},
        PathCase{"/docs/[^a-c]*", "/docs/d.txt", true}, PathCase{"/docs/a[/]b", "/docs/a/b", false},
        // "**" spans any number of whole names, none included.
        PathCase{"/data/**", "/data", true}, PathCase{"/data/**", "/data/config.json", true},
        PathCase{"/data/**", "/data/a/b/c.txt", true}, PathCase{"/data/**", "/database", false},
        PathCase{"/data/**/c.txt", "/data/c.txt", true}, PathCase{"/data/**/c.txt", "/data/a/b/c.txt", true},
        PathCase{"/data/**/c.txt", "/data/a/b/d.txt", false},
        // Hidden names need a literal ".".
        PathCase{"/data/**", "/data/.hidden", false}, PathCase{"/data/**", "/data/sub/.hidden", false},
        PathCase{"/data/**", "/data/.git/config", false}, PathCase{"/data/*", "/data/.env", false},
        PathCase{"/data/?env", "/data/.env", false}, PathCase{"/data/[.]env", "/data/.env", false},
        PathCase{"/data/.*", "/data/.env", true}, PathCase{"/data/.env", "/data/.env", true},
        PathCase{"/data/*.json", "/data/config.json", true}, PathCase{"/home/.local/**", "/home/.local/x", true},
        // Letters exactly as written: "Documents" and "documents" are different folders.
        PathCase{"/Data/CONFIG.json", "/data/config.JSON", false}, PathCase{"/data/config.json", "/data/config.json", true},
        PathCase{"/home/Documents/*", "/home/documents/private.txt", false}, PathCase{"/data/[A-C]x", "/data/bx", false},
        PathCase{"/data/[A-C]x", "/data/Bx", true}, PathCase{"/data/Ä", "/data/ä", false},
        PathCase{"/data/書類", "/data/書類", true},
        // Empty names ("//", a trailing "/") do not count.
        PathCase{"/data/*", "/data//config.json", true}, PathCase{"/data/config.json", "/data/config.json/", true},
        // Literal metacharacters through bracket sets; "\" is an ordinary character.
        PathCase{"/a[*]b", "/a*b", true}, PathCase{"/a[*]b", "/axb", false}, PathCase{"/a[[]1[]]", "/a[1]", true},
        PathCase{"/a\\b", "/a\\b", true}, PathCase{"/a[b", "/a[b", true},
        // Only absolute paths and patterns.
        PathCase{"data/*", "data/x", false}, PathCase{"/data/*", "data/x", false},
        // Many "**" against a long path that fails only at its end: decided at once, not by trying
        // every way of sharing the names among them.
        PathCase{"/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/x",
                 "/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/y", false},
        PathCase{"/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/**/x",
                 "/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/x", true}));

struct NameCase {
  const char* pattern;
  const char* name;
  bool matches;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.pattern << " vs " << c.name; }

class GlobNameTest : public ::testing::TestWithParam<NameCase> {};

// Window and web-view labels: case-sensitive and without the hidden-name rule.
TEST_P(GlobNameTest, MatchesLabels) {
  const NameCase& c = GetParam();
  EXPECT_EQ(glob_match_name(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// "ma?n" fails on "man" because "?" must take exactly one character: it takes the "n" and leaves
// nothing for the last letter. The final row has no "b" in its text, so several stars can share
// out the letters in many ways before the match fails.
INSTANTIATE_TEST_SUITE_P(Cases, GlobNameTest,
                         ::testing::Values(NameCase{"main", "main", true}, NameCase{"main", "Main", false},
                                           NameCase{"main", "main2", false}, NameCase{"main", "", false},
                                           NameCase{"*", "main", true}, NameCase{"*", ".x", true},
                                           NameCase{"ma*n", "maaain", true}, NameCase{"ma?n", "man", false},
                                           NameCase{"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}));

TEST(GlobEscapeTest, EscapedTextMatchesOnlyItself) {
  // These texts hold each of "*", "?", "[" and "]", with brackets both paired and the wrong way
  // round, plus one name that needs no escaping.
  for (const char* text : {"/home/u/a*b?c", "/home/u/[x]", "/home/u/]odd[", "/home/u/plain.csv"}) {
    const std::string pattern = glob_escape(text);
    EXPECT_TRUE(glob_match_path(pattern, text)) << pattern;
  }
  // Unescaped, these three patterns would match the paths beside them, for instance "a*" would
  // take "abc". A false result therefore shows that the escaping took the special meaning away.
  EXPECT_FALSE(glob_match_path(glob_escape("/home/u/a*"), "/home/u/abc"));
  EXPECT_FALSE(glob_match_path(glob_escape("/home/u/?"), "/home/u/x"));
  EXPECT_FALSE(glob_match_path(glob_escape("/home/u/[x]"), "/home/u/x"));
}

}  // namespace
}  // namespace quillbox::core
