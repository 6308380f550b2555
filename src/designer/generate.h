// "Generate Browse": lets the user pick a template (KV_BRO) and name the source
// file (KV_PRG), runs the expansion engine over a copy of the design with the
// generated lines shown on the screen, and replaces the named file only when the
// generation succeeds. The design, the current work area, the colour and the
// screen are as before afterwards.
#pragma once

#include <string>

#include "shell/model/model.h"

namespace kv::designer {

// Runs one generation of the design; returns nothing. The current browse number
// is not used: generation starts at the bottom-most window.
void CODEGEN(const kv::model::Design& design);

// The file name proposed for the generated source: window 1's source name (or
// ARRAYBRO for an array window or an empty design) with ".PRG".
std::string proposedFileName(const kv::model::Design& design);

}  // namespace kv::designer
