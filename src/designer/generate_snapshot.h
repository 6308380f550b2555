// Takes the generator's copy of the live design: browse settings and columns read
// from the browse objects, the records and lists copied whole, each column's
// natural width measured at the current record of its window's table and the
// field names of every listed table read from its work area. The current work
// area is the same afterwards.
#pragma once

#include "codegen/gendesign.h"
#include "shell/model/model.h"

namespace kv::designer {

kv::codegen::GenDesign snapshotDesign(const kv::model::Design& design, int screenRows);

}  // namespace kv::designer
