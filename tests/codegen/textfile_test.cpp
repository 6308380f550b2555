/*
 * Checks the text file layer under the generator on real files in a scratch directory: opening by
 * mode, reading and writing lines, and moving the position. Files are known by number handles, and
 * the open ones are counted across calls, so the fixture resets them after each test. The line
 * splitter, which cuts a template line into plain text and markers, is tested on strings alone.
 * The last test repeats much of this through the calls that take a list of values, where wrong
 * arguments must give a harmless result instead of an action.
 */
#include "codegen/textfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_dir.h"

namespace kv::codegen {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so handles left open by a failed test are
  // dropped while the scratch directory object still exists.
  void TearDown() override { resetFiles(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, closed at the end of its statement, so the bytes are on disk before
  // the path is handed to a reader.
  std::string make(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Must stay declared before dir_, which is initialised from it.
  kvtest::ScratchDir scratch_{"kv_textfile"};
  const fs::path dir_ = scratch_.path();
};

struct Read {
  // 1 after a line ended by a line feed, 0 when the end of the data was met, with or without text
  // before it, and -1 when the file cannot be read.
  int result;
  std::string text;
};

// Reuses one string for the reads, so a read at the end that failed to clear it would show the
// previous line again.
std::vector<Read> readAll(int h, int reads) {
  std::vector<Read> out;
  std::string line;
  for (int i = 0; i < reads; ++i) {
    int r = readLine(h, line);
    out.push_back({r, line});
  }
  return out;
}

TEST_F(TextFileTest, ReadLineDropsCarriageReturnsAndStopsAtCtrlZ) {
  struct Case {
    std::string bytes;
    std::vector<Read> expected;
  };
  // Ctrl-Z ends the data for good: further reads give 0 and an empty line, whatever follows it.
  // The literals are split after \x1A because a hex escape takes in as many hex digits as follow,
  // and B or c would become part of it.
  const std::vector<Case> cases = {
      {"A\r\nB", {{1, "A"}, {0, "B"}, {0, ""}}},
      {"A\n\x1A" "B\n", {{1, "A"}, {0, ""}, {0, ""}}},
      {"x\ry\r\n\r\n", {{1, "xy"}, {1, ""}, {0, ""}}},
      {"", {{0, ""}}},
      {"ab\x1A" "cd\n", {{0, "ab"}, {0, ""}}},
  };
  for (const auto& c : cases) {
    int h = fileOpen(make("t.bro", c.bytes));
    ASSERT_GE(h, 0);
    auto got = readAll(h, int(c.expected.size()));
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].result, c.expected[i].result) << "read " << i << " of " << testing::PrintToString(c.bytes);
      EXPECT_EQ(got[i].text, c.expected[i].text) << "read " << i << " of " << testing::PrintToString(c.bytes);
    }
    fileClose(h);
  }
}

TEST_F(TextFileTest, LongLinesAreReadWhole) {
  for (size_t len : {size_t(511), size_t(512), size_t(200000)}) {
    std::string line(len, 'q');
    // One different character in the middle exposes a shifted or repeated piece that a run of
    // equal letters would hide.
    line[len / 2] = '<';
    int h = fileOpen(make("long.bro", line + "\r\nnext\n"));
    std::string got;
    EXPECT_EQ(readLine(h, got), 1);
    EXPECT_EQ(got, line);
    EXPECT_EQ(readLine(h, got), 1);
    EXPECT_EQ(got, "next");
    fileClose(h);
  }
}

TEST_F(TextFileTest, TellAndSeekRewindToALine) {
  int h = fileOpen(make("t.bro", "0123456789\r\nsecond\r\nthird\r\n"));
  std::string line;
  ASSERT_EQ(readLine(h, line), 1);
  // Ten digits plus carriage return and line feed make 12: the position counts raw bytes,
  // including the one dropped from the text, and not what was read ahead.
  EXPECT_EQ(fileTell(h), 12);
  ASSERT_EQ(readLine(h, line), 1);
  ASSERT_EQ(readLine(h, line), 1);
  EXPECT_EQ(line, "third");
  fileSeek(h, 12);
  ASSERT_EQ(readLine(h, line), 1);
  EXPECT_EQ(line, "second");
  fileClose(h);
}

TEST_F(TextFileTest, PositionsBeyondSixteenBitsRewind) {
  // A first line far beyond 32,767 bytes, and a file larger than the read buffer.
  std::string big(100000, 'a');
  std::string tail;
  for (int i = 0; i < 20000; ++i) tail += "line" + std::to_string(i) + "\n";
  int h = fileOpen(make("big.bro", big + "\n" + tail));
  std::string line;
  readLine(h, line);
  int64_t mark = fileTell(h);
  // 100,000 letters and one line feed. The 20,000 lines read next move far past this mark, so
  // seeking back cannot rely on recently read data.
  EXPECT_EQ(mark, 100001);
  for (int i = 0; i < 20000; ++i) readLine(h, line);
  EXPECT_EQ(line, "line19999");
  fileSeek(h, mark);
  readLine(h, line);
  EXPECT_EQ(line, "line0");
  fileClose(h);
}

TEST_F(TextFileTest, WriteLineWritesCrLf) {
  int h = fileOpen(path("out.prg"), 1);
  ASSERT_GE(h, 0);
  // The result is the length of the text passed in, without line ends. The embedded line feed
  // below counts as one, giving 3, though it is written as two bytes.
  EXPECT_EQ(writeLine(h, "abc"), 3);
  EXPECT_EQ(writeLine(h, ""), 0);
  EXPECT_EQ(writeLine(h, "x\ny"), 3);
  EXPECT_TRUE(fileClose(h));
  EXPECT_EQ(contents("out.prg"), "abc\r\n\r\nx\r\ny\r\n");
}

TEST_F(TextFileTest, OpenModes) {
  make("keep.prg", "old\r\n");
  // Mode 1 on an existing file leaves it unchanged and cannot write it.
  int h = fileOpen(path("keep.prg"), 1);
  ASSERT_GE(h, 0);
  EXPECT_EQ(writeLine(h, "new"), -1);
  fileClose(h);
  EXPECT_EQ(contents("keep.prg"), "old\r\n");
  // Mode 2 empties an existing file and writes it; on a missing file it fails.
  h = fileOpen(path("keep.prg"), 2);
  ASSERT_GE(h, 0);
  std::string line;
  // A file opened for writing cannot be read; the failed call also empties the caller's string.
  EXPECT_EQ(readLine(h, line), -1);
  EXPECT_EQ(line, "");
  fileClose(h);
  EXPECT_EQ(contents("keep.prg"), "");
  EXPECT_EQ(fileOpen(path("missing.prg"), 2), -1);
  // No mode: the file must exist.
  EXPECT_EQ(fileOpen(path("missing.bro")), -1);
  EXPECT_EQ(fileOpen(path("nodir/x.bro"), 1), -1);
  EXPECT_EQ(fileOpen(dir_.string()), -1);
  // None of the failed opens above may leave a handle behind.
  EXPECT_EQ(openFileCount(), 0);
}

struct Split {
  std::string line;
  // Each piece is its text and whether it is a marker.
  std::vector<std::pair<std::string, bool>> pieces;
};

// Text and markers alternate, beginning with text, so neighbouring markers have an empty piece
// between them and a closed marker at the end is followed by one. A marker runs from the first
// opening bracket to the next closing one. An unclosed marker ends the list with no text after it.
TEST(SplitPieces, TextAndMarkers) {
  const std::vector<Split> cases = {
      {"no markers here", {{"no markers here", false}}},
      {"", {{"", false}}},
      {"<ALLDBF>", {{"", false}, {"<ALLDBF>", true}, {"", false}}},
      {"x<FIELD>y<KEY>", {{"x", false}, {"<FIELD>", true}, {"y", false}, {"<KEY>", true}, {"", false}}},
      {"<ALLDBF><DBF>", {{"", false}, {"<ALLDBF>", true}, {"", false}, {"<DBF>", true}, {"", false}}},
      {"a<b<c>d", {{"a", false}, {"<b<c>", true}, {"d", false}}},
      {"a>b", {{"a>b", false}}},
      {"a<b", {{"a", false}, {"<b", true}}},
  };
  // Shared by the cases, so each call has to replace the pieces of the one before.
  std::vector<Piece> pieces;
  for (const auto& c : cases) {
    ASSERT_EQ(splitPieces(c.line, pieces), c.pieces.size()) << c.line;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, c.pieces[i].first) << c.line << " piece " << i;
      EXPECT_EQ(pieces[i].marker, c.pieces[i].second) << c.line << " piece " << i;
    }
  }
}

TEST(SplitPieces, ManyMarkersGrowTheList) {
  std::string line;
  for (int i = 0; i < 1000; ++i) line += "t<M>";
  std::vector<Piece> pieces;
  // 1,000 texts, 1,000 markers and the empty text at the end. Markers sit at odd positions, so
  // 1999 is the last one.
  EXPECT_EQ(splitPieces(line, pieces), 2001u);
  EXPECT_EQ(pieces[1999].text, "<M>");
}

TEST_F(TextFileTest, ValueCallsCheckTheirArguments) {
  const Value name = Value::str(make("v.bro", "one\ntwo\n"));
  EXPECT_TRUE(FILEOPEN({}).isNil());
  EXPECT_TRUE(FILEOPEN(std::vector<Value>{Value::integer(3)}).isNil());
  // A mode that is not a number, or a third argument, opens read only.
  Value h = FILEOPEN(std::vector<Value>{name, Value::str("1"), Value::integer(2)});
  ASSERT_TRUE(h.isNumber());
  EXPECT_EQ(WRITELINE(std::vector<Value>{h, Value::str("x")}).toDouble(), -1);

  // READLINE puts the line into the second element, so the list must be a variable that can be
  // looked at after the call.
  std::vector<Value> rl = {h, Value()};
  EXPECT_EQ(READLINE(rl).toDouble(), 1);
  EXPECT_EQ(rl[1].text(), "one");
  EXPECT_EQ(FILETELL(std::vector<Value>{h}).toDouble(), 4);
  EXPECT_TRUE(FILETELL(std::vector<Value>{h, h}).isNil());
  FILESEEK(std::vector<Value>{h, Value::str("0")});  // ignored
  EXPECT_EQ(FILETELL(std::vector<Value>{h}).toDouble(), 4);
  // Numbers without a whole-number form are no position and no handle.
  for (double odd : {1e300, -1e300, std::nan("")}) {
    FILESEEK(std::vector<Value>{h, Value::integer(odd)});
    EXPECT_EQ(FILETELL(std::vector<Value>{h}).toDouble(), 4) << odd;
    EXPECT_EQ(FILETELL(std::vector<Value>{Value::integer(odd)}).toDouble(), -1) << odd;
  }
  // A valid position still works after the ignored ones, and the next read starts again at the
  // first line.
  FILESEEK(std::vector<Value>{h, Value::integer(0)});
  EXPECT_EQ(READLINE(rl).toDouble(), 1);
  EXPECT_EQ(rl[1].text(), "one");

  EXPECT_EQ(WRITELINE(std::vector<Value>{h}).toDouble(), -1);
  EXPECT_EQ(WRITELINE(std::vector<Value>{Value::str("1"), Value::str("x")}).toDouble(), -1);

  // The calls get copies of these arrays in a temporary list, yet the results show up here,
  // because copies of an array value share their items. The two old entries in flags must be
  // replaced.
  Value texts = Value::array(), flags = Value::array({Value(), Value()});
  EXPECT_EQ(PARSEARRAY(std::vector<Value>{Value::str("a<B>"), texts, flags}).toDouble(), 3);
  ASSERT_EQ(texts.items().size(), 3u);
  EXPECT_EQ(texts.items()[1].text(), "<B>");
  EXPECT_TRUE(flags.items()[1].logicalValue());
  // Without the flags array, or with a number in place of the line, nothing is split and the count
  // is 0.
  EXPECT_EQ(PARSEARRAY(std::vector<Value>{Value::str("a<B>"), texts}).toDouble(), 0);
  EXPECT_EQ(PARSEARRAY(std::vector<Value>{Value::integer(1), texts, flags}).toDouble(), 0);

  FILECLOSE(std::vector<Value>{h, h});  // wrong count: nothing happens
  EXPECT_EQ(openFileCount(), 1);
  FILECLOSE(std::vector<Value>{h});
  EXPECT_EQ(openFileCount(), 0);
}

}  // namespace
}  // namespace kv::codegen
