// Saving and loading whole designs. SAVEFILE turns the live design into a design
// file (persist/designfile.h) and writes it whole through one replacing write, so
// a failed save leaves the previous file as it was. LOADFILE reads a design file,
// checks all of it (records, names, expressions, that every table and index
// opens) before it closes the open design, then reopens the tables and rebuilds
// the live browse objects. saveBrowse and loadBrowse are the designer's Save and
// Load steps around them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "persist/designfile.h"
#include "shell/model/model.h"

namespace kv::designer {

// Asks for the name (row 5, "Name for Kestrovane save file?"), appends ".KSV"
// when it has no ".", and writes the design to it in the design directory.
// Returns the name used, or d.cSaveFile when the user cancelled, the name was
// refused or the write failed (each failure shown in an alert).
std::string SAVEFILE(const model::Design& d);

// Writes a design file's bytes to path, replacing the old file only when every
// byte was written; throws kv::RuntimeError naming the reason otherwise.
void writeDesignFile(const std::string& path, std::string_view bytes);

// A design file that cannot be loaded; what() is the alert text. LoadRefused:
// found before the open design was closed (nothing changed); LoadFailed: after
// (the design's tables are closed and its lists empty).
class LoadRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class LoadFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The design file `name` (of the design directory, or the path itself when it
// has a directory part) decoded and its expressions compiled; throws LoadRefused.
kv::persist::SavedDesign readDesignFile(const std::string& name);

// A design file built into browse objects, not yet the design's windows.
struct LoadedDesign {
  std::vector<model::BrowseRef> browses;  // file order
  std::vector<int> freeze;                // each window's frozen-column count
};

// Reads, checks and builds the design file `name` (as readDesignFile) as LOADFILE does after its
// picker, with no alert: the design's lists are replaced and d.cSaveFile is the
// file's name. Throws LoadRefused or LoadFailed.
LoadedDesign loadDesignFile(model::Design& d, const std::string& name);

// Makes loaded browses the design's windows as the Load step does: array rows,
// array movement, frozen columns and filters set, each window drawn, window 1
// current and drawn last.
void installDesign(model::Design& d, LoadedDesign loaded);

// Lets the user pick a design file and loads it. Returns the new browse objects
// in file order, the design's lists replaced and `freeze` holding each window's
// frozen-column count; an empty list when nothing was picked or the file was
// refused (alert shown, nothing changed); nullopt only when a table failed to
// open after the previous design had been closed (alert shown, design empty).
std::optional<std::vector<model::BrowseRef>> LOADFILE(model::Design& d, std::vector<int>& freeze);

// The name a design is saved under when it has none yet: window 1's source name
// + ".KSV", "ARRAYBRO.KSV" when window 1 is an array. Needs a window.
std::string defaultSaveName(const model::Design& d);

// The designer's Save step: the default name when there is none yet, then SAVEFILE.
void saveBrowse(model::Design& d);

// The designer's Load step: LOADFILE, then the array rows, array movement,
// frozen columns and filters of every window, each window redrawn, window 1
// current and drawn last. Leaves aBrowses empty only after a failed load that had
// closed the previous design.
void loadBrowse(model::Design& d);

}  // namespace kv::designer
