// The text helpers over code-page-437 bytes: only ASCII letters change case.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace kv;

TEST(TextTest, CaseChangesAsciiLettersOnly) {
  const std::string cp437 = "\x82\x8E\x90\xE1\xA4\xA5";  // accented letters, sharp s, n tilde
  // The characters next to the letter ranges catch off-by-one bounds: { follows z here, and @ and
  // [ enclose A to Z in the next check.
  EXPECT_EQ(text::upper("abz AZ09_{}" + cp437), "ABZ AZ09_{}" + cp437);
  EXPECT_EQ(text::lower("ABZ az@[" + cp437), "abz az@[" + cp437);
  EXPECT_TRUE(text::isLetter('q') && text::isLetter('Q'));
  EXPECT_FALSE(text::isLetter(0x82) || text::isLetter('_') || text::isLetter('5'));
  EXPECT_EQ(text::upperKey('x'), 'X');
  EXPECT_EQ(text::upperKey(0x82), 0x82);
  // The low byte of this code is that of the letter a, so cutting the code down to a byte would
  // wrongly change it.
  EXPECT_EQ(text::upperKey(256 + 'a'), 256 + 'a') << "key codes above 255 are not letters";
}

TEST(TextTest, Trims) {
  // Without a character set only blanks are trimmed, so the tabs in the last case stay; the calls
  // after the loop pass their own set.
  struct Case {
    const char* in;
    const char* right;
    const char* both;
  } cases[] = {{"  a b  ", "  a b", "a b"}, {"", "", ""}, {"   ", "", ""}, {"\ta\t", "\ta\t", "\ta\t"}};
  for (const auto& c : cases) {
    EXPECT_EQ(text::trimRight(c.in), c.right) << c.in;
    EXPECT_EQ(text::trim(c.in), c.both) << c.in;
    EXPECT_EQ(text::viewTrim(c.in), c.both) << c.in;
    EXPECT_EQ(text::viewTrimRight(c.in), c.right) << c.in;
  }
  EXPECT_EQ(text::trimLeft(" \t\r\nx ", " \t\r\n"), "x ");
  EXPECT_EQ(text::trim("\t x \r", " \t\r"), "x");
}

TEST(TextTest, CompareIgnoringCaseAndPad) {
  EXPECT_TRUE(text::equalNoCase("Cust.Dbf", "CUST.DBF"));
  EXPECT_FALSE(text::equalNoCase("CUST", "CUSTX"));
  EXPECT_FALSE(text::equalNoCase("\x82", "\x90")) << "no case pairs outside ASCII";
  std::vector<std::string> names = {"b.DBF", "A.dbf", "a.DBF", "_x", "B"};
  std::sort(names.begin(), names.end(), text::lessNoCase);
  // The underscore (0x5F) lies between Z (0x5A) and a (0x61). Its place after the letters shows
  // that names compare by their upper-case form.
  EXPECT_EQ(names, (std::vector<std::string>{"A.dbf", "a.DBF", "B", "b.DBF", "_x"}));
  EXPECT_EQ(text::padRight("ab", 4), "ab  ");
  // Padding also cuts: the result has exactly the asked width, so longer text loses its end.
  EXPECT_EQ(text::padRight("abcdef", 4), "abcd");
  EXPECT_EQ(text::padRight("", 3, '*'), "***");
}

}  // namespace
