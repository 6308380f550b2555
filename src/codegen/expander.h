// Internal to the engine: the generation state of one run and the three jobs
// that share it, the line driver (engine.cpp), the value and block markers
// (tags.cpp) and the conditions and directive lines (directives.cpp).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/engine.h"
#include "codegen/textfile.h"

namespace kv::codegen::detail {

enum class CondKind { None, If, IfKey };
enum class BlockKind { Browse, Columns, Dbf, Keys, Relations, Array };

// Result of one marker: nothing, or a text (a view valid until the next marker).
struct Expansion {
  bool present = false;
  std::string_view text;
  bool rescan = false;  // an action text: its markers are expanded in turn
};

struct Expander {
  Expander(const GenDesign& d, LineSource& s, GenHost& h, std::string name);

  const GenDesign& design;
  LineSource& source;
  GenHost& host;
  std::string fileName;

  // Browse and element positions; window and column numbers are 0-based, -1 = none.
  std::vector<int> layerOrder;
  int current = -1;
  int browseCounter = 0;
  bool insideBrowse = false;
  int columnCounter = 0;
  int currentColumn = -1;
  int tableCounter = 0, keyCounter = 0, relationCounter = 0, arrayCounter = 0;
  std::vector<std::pair<int64_t, BlockKind>> positions;

  // Template variables by marker ("<NAME>"): texts from "$" lines and $ACCEPT,
  // yes/no answers from $ASKYN.
  std::map<std::string, std::string, std::less<>> textVars;
  std::map<std::string, bool, std::less<>> yesNoVars;

  CondKind pending = CondKind::None;
  bool saved = false;
  CondKind lastKind = CondKind::None;
  std::vector<bool> conds{true};
  int falseEntries = 0;

  bool error = false;
  std::string reason;
  bool exitFlag = false;
  bool skip = false;
  bool repositioned = false;  // a closing marker of this line rewound the template

  long lineNo = 0;  // template lines read, for error reasons
  int depth = 0;
  std::vector<std::vector<Piece>> pieceBuffers;
  std::string scratch;

  void fail(std::string why);
  void pushCond(bool value);
  void popCond();

  // The expansion of one line appended to out (DOTOKEN).
  void expandLine(std::string_view line, std::string& out);
  // One marker piece (PARSE with the directive flag false).
  Expansion parseMarker(std::string_view piece);
  // Steps 1-7 of the condition markers; true when the marker was consumed.
  bool conditionMarker(std::string_view marker);
  // The value of a condition name.
  bool conditionValue(std::string_view marker);
  // A "$" line (PARSE with the directive flag true).
  void directive(std::string_view line);
  // The markers of the design; nothing for an unknown name.
  Expansion tag(std::string_view marker);
  Expansion variable(std::string_view marker, std::string_view piece);
  bool hasTextVar(std::string_view marker) const;

  const GenWindow* window() const;
  const GenColumn* column() const;
  void selectLayer(int position);
  void openBlock(BlockKind kind);
  bool blockMarkerAllowed(std::string_view marker);
  // True when the closing marker matches the innermost open block; else an error.
  bool closeBlockMatches(BlockKind kind, std::string_view marker);
  void repeatOrClose(bool repeat);
  // At the end of the template: a block or condition still open is an error.
  void checkAllClosed();
  void checkBlocksClosed();
};

bool isEmptyText(std::string_view s);
// A text as a source literal: in double quotes, or in another of the language's
// delimiters when it holds a double quote.
std::string quoteText(std::string_view s);

}  // namespace kv::codegen::detail
