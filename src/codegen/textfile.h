// Text-mode file handles for templates and generated source: open, close, read
// one line, seek, tell, split a line into text and marker pieces, write one line.
// Reading drops every CR and stops at a Ctrl-Z; writing turns LF into CR LF.
// The module owns every handle it issued (buffers included) until it is closed.
// Positions are 64-bit byte offsets; lines and pieces have no length limit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace kv::codegen {

// Opens a file in text mode; -1 when the system refuses. No mode: the file must
// exist, read only. Mode 1: created empty and writable when missing, else opened
// unchanged read only. Any other mode: the file must exist and is truncated,
// write only.
int fileOpen(const std::string& name, std::optional<double> mode = std::nullopt);
// Closes a handle, writing what is buffered; false when that write failed or the
// handle is unknown.
bool fileClose(int handle);
// Reads the next line into `line` (never the LF): 1 when it ended with a LF, 0 at
// the end of the file (the text of a last line without LF is still stored), -1
// on a read error or a handle that cannot be read (line emptied).
int readLine(int handle, std::string& line);
// Sets the position from the start of the file; a negative position is ignored.
void fileSeek(int handle, int64_t position);
// The current position, -1 for an unknown handle.
int64_t fileTell(int handle);
// Writes the text and a line end (LF becomes CR LF); the text's byte count, or -1
// when the write failed (also on a read-only or unknown handle).
int64_t writeLine(int handle, std::string_view text);
// Appends the bytes writeLine writes for the text.
void appendTextLine(std::string& out, std::string_view text);

// One piece of a template line: a view into the line, marker or plain text.
struct Piece {
  std::string_view text;
  bool marker = false;
};
// Splits a line into alternating text and marker pieces ("<" opens a marker
// outside one, ">" closes it inside one; the first piece is always text and the
// line ends with the piece in progress). Returns the number of pieces.
size_t splitPieces(std::string_view line, std::vector<Piece>& pieces);

// The same operations called with the system's ordinary values, checking the
// number and kinds of their arguments first, as templates and scripts see them.
// Results follow the typed functions; a mismatched call touches no file:
// FILEOPEN gives NIL, FILECLOSE and FILESEEK do nothing, FILETELL gives NIL,
// PARSEARRAY gives 0, WRITELINE gives -1, READLINE gives -1.
Value FILEOPEN(std::span<const Value> args);
Value FILECLOSE(std::span<const Value> args);
// args[1] receives the line (it stands for the variable passed by reference).
Value READLINE(std::span<Value> args);
Value FILESEEK(std::span<const Value> args);
Value FILETELL(std::span<const Value> args);
// Fills element i of both lists (args[1] texts, args[2] marker flags) for piece i,
// growing the lists as needed; returns the number of pieces.
Value PARSEARRAY(std::span<const Value> args);
Value WRITELINE(std::span<const Value> args);

// Closes every open handle without writing pending output (for tests).
void resetFiles();
// Number of handles currently open.
int openFileCount();

}  // namespace kv::codegen
