#include "designer/designer.h"

#include "platform/widgets/alert.h"

namespace kv::designer {

namespace {
model::Design theDesign = model::newDesign();

// Esc / Quit: answers 27 only when the user confirms.
int confirmQuit() {
  int choice = kv::widgets::ALERT("Quit Kestrovane?", {"Yes", "No"});
  return choice == 1 ? 27 : 0;
}
}  // namespace

model::Design& design() { return theDesign; }
void resetDesign() { theDesign = model::newDesign(); }

int KESTROVANE(int code, std::optional<std::string>, std::optional<std::string>) {
  int result = code;
  switch (code) {
    case 27:
      result = confirmQuit();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace kv::designer
