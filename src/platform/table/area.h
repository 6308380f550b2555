// Internal to the table engine: the work areas and the engine-wide state shared
// by the files that implement table.h (opening, movement, indexes, fields).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"

namespace kv::table {

struct OpenIndex {
  NtxFile ntx;
  KeyFn key;
  NtxCursor cursor;
  bool synced = false;  // cursor stands on the area's current record
};

struct Relation {
  int child = 0;
  KeyFn key;
  std::string text;
};

struct Area {
  int number = 0;
  std::string alias;
  std::unique_ptr<DbfFile> dbf;
  std::vector<std::unique_ptr<OpenIndex>> indexes;
  int order = 0;  // 1-based into indexes, 0 = natural
  std::vector<Relation> relations;
  long recno = 0;
  bool eof = true, bof = true, found = false;
  bool loaded = false;
  std::string record;  // current record bytes once loaded
  std::function<bool()> locateFor;
  int64_t lastCheck = 0;

  OpenIndex* controlling() { return order > 0 ? indexes[size_t(order - 1)].get() : nullptr; }
};

struct EngineState {
  EngineState();
  std::vector<std::unique_ptr<Area>> areas;  // areas[n - 1] is area n
  int current = 1;
  Area* cur = nullptr;  // areas[current - 1], kept with `current`
  KeyCompiler compiler;
  uint64_t generation = 1;
  int checkMs = 50;
  size_t indexCachePages = kNtxCachePages;
};

extern EngineState gEngine;
inline EngineState& engine() { return gEngine; }
// Area n, created empty when needed.
Area& areaAt(int n);
inline Area& currentArea() { return *gEngine.cur; }
// Makes area n current.
void selectArea(int n);
// The current area, which must have a table open ("No table in use" otherwise).
Area& usedArea(const char* operation);

// Loads the current record bytes (blanks on the phantom record).
void loadRecord(Area& a);
// Re-reads the files of a shared table when they changed; force skips the timer.
void checkChanges(Area& a, bool force);
// Positions the children of a after a move of a.
void syncRelations(Area& a);
// Puts a on its phantom record.
void goPhantom(Area& a);

// The path DBCREATE writes for `file`: ".DBF" added when there is no extension,
// an existing file of another letter case replaced rather than duplicated.
std::string createPath(const std::string& file);

}  // namespace kv::table
