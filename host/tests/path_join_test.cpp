/*
 * Checks that path parts are joined with "/" and then normalised as text. Each case gives a list
 * of parts and the one string that join_paths must return, covering empty lists, roots, parent
 * steps and non-ASCII names.
 */
#include "core/path_join.hpp"

#include <ostream>

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

struct JoinCase {
  std::vector<std::string> parts;
  std::string joined;
};

// Quotes each part so that empty parts and trailing slashes stay visible in a failure message.
std::ostream& operator<<(std::ostream& out, const JoinCase& c) {
  for (const std::string& part : c.parts) out << '"' << part << "\" ";
  return out;
}

class PathJoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PathJoinTest, JoinsAndNormalises) { EXPECT_EQ(join_paths(GetParam().parts), GetParam().joined); }

// "/home/u/data" with "../config.json" loses "data" to the "..". At the root there is nothing left
// to remove, so "/a" with "../../.." stops at "/", whereas a relative path keeps the surplus: "a"
// with "../.." gives "..".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathJoinTest,
    ::testing::Values(
        JoinCase{{"/home/u/Documents", "passwords.json"}, "/home/u/Documents/passwords.json"},
        JoinCase{{"/home/u/Documents/", "passwords.json"}, "/home/u/Documents/passwords.json"},
        JoinCase{{"/home/u/data", "../config.json"}, "/home/u/config.json"},
        JoinCase{{}, "."}, JoinCase{{""}, "."}, JoinCase{{"", ""}, "."},
        JoinCase{{"/"}, "/"}, JoinCase{{"/", ".."}, "/"}, JoinCase{{"/a", "../../.."}, "/"},
        JoinCase{{"a", "b"}, "a/b"}, JoinCase{{"a", "../.."}, ".."}, JoinCase{{"..", "x"}, "../x"},
        JoinCase{{"../..", ".."}, "../../.."}, JoinCase{{"a", ".."}, "."},
        // A later absolute part does not restart the path.
        JoinCase{{"/a", "/b"}, "/a/b"}, JoinCase{{"a", "/b"}, "a/b"},
        JoinCase{{"/a//b/./c/", "", "d"}, "/a/b/c/d"}, JoinCase{{"./a", "."}, "a"},
        // A part ending in "\" gets no "/" and so runs into the next part.
        JoinCase{{"dir\\", "file"}, "dir\\file"},
        JoinCase{{"/書類", "パスワード.json"}, "/書類/パスワード.json"}));

}  // namespace
}  // namespace quillbox::core
