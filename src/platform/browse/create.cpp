// Creation of browses and columns, and the adapters from runtime block values.
#include <algorithm>

#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/table/table.h"

namespace kv::browse {

TBColumn::TBColumn(std::string heading, DataBlock block)
    : heading_(std::move(heading)), block_(std::move(block)) {}

DataBlock dataBlockOf(const kv::Value& block) {
  if (!block.isBlock()) return {};
  return [block] { return block.call(); };
}

ColorBlock colorBlockOf(const kv::Value& block) {
  if (!block.isBlock()) return {};
  return [block](const kv::Value& v) {
    kv::Value arg[] = {v};
    return block.call(arg);
  };
}

SkipBlock skipBlockOf(const kv::Value& block) {
  if (!block.isBlock()) return {};
  return [block](long n) -> long {
    kv::Value arg[] = {kv::Value::integer(static_cast<double>(n))};
    kv::Value r = block.call(arg);
    if (!r.isNumber()) return 0;
    // The browse never asks for more than it can count; this only keeps an
    // absurd answer (huge, not a number) from overflowing the conversion.
    const double d = r.toDouble();
    return d == d ? static_cast<long>(std::clamp(d, -1e15, 1e15)) : 0;
  };
}

MoveBlock moveBlockOf(const kv::Value& block) {
  if (!block.isBlock()) return {};
  return [block] { block.call(); };
}

BrowseRef TBROWSENEW(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                     std::optional<int> right) {
  return std::make_shared<TBrowse>(top.value_or(0), left.value_or(0),
                                   bottom.value_or(console::maxRow()),
                                   right.value_or(console::maxCol()));
}

namespace {
// Moves the current work area by up to n records one step at a time, stopping on
// the first or last record, so that the pointer never rests on the phantom record
// while records exist. Returns the number of records moved.
long skipWorkArea(long n) {
  if (kv::LASTREC() == 0) return 0;
  if (n == 0) {
    kv::DBSKIP(0);
    return 0;
  }
  long moved = 0;
  if (n > 0) {
    if (kv::DBEOF()) return 0;
    while (moved < n) {
      kv::DBSKIP(1);
      if (kv::DBEOF()) {
        kv::DBSKIP(-1);
        break;
      }
      ++moved;
    }
  } else {
    while (moved > n) {
      kv::DBSKIP(-1);
      if (kv::BOF()) break;
      --moved;
    }
  }
  return moved;
}
}  // namespace

BrowseRef TBROWSEDB(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                    std::optional<int> right) {
  BrowseRef b = TBROWSENEW(top, left, bottom, right);
  b->setSkipBlock(skipWorkArea);
  b->setGoTopBlock([] { kv::DBGOTOP(); });
  b->setGoBottomBlock([] { kv::DBGOBOTTOM(); });
  return b;
}

ColumnRef TBCOLUMNNE(std::string heading, DataBlock block) {
  return std::make_shared<TBColumn>(std::move(heading), std::move(block));
}

ColumnRef TBCOLUMNNE(std::string heading, const kv::Value& block) {
  return TBCOLUMNNE(std::move(heading), dataBlockOf(block));
}

}  // namespace kv::browse
