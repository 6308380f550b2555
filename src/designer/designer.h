// The designer: a command interpreter that owns the browse design for the whole
// run and carries out one key or menu command per call, leaving the current
// window stable and highlighted.
#pragma once

#include <optional>
#include <string>

#include "shell/model/model.h"

namespace kv::designer {

// Carries out one command: a console key code or a menu command code 500-522;
// table and index are used by 305 (Create Browse) only. Answers the code, 0 when
// the user declined to quit, or 27 when the program is to end.
int KESTROVANE(int code, std::optional<std::string> table = std::nullopt,
               std::optional<std::string> index = std::nullopt);

// The design the designer owns (for tests and for start-up's exit handling).
model::Design& design();
// Drops the design and starts a new empty one (tests).
void resetDesign();

}  // namespace kv::designer
