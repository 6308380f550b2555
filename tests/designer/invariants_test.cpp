/*
 * Runs up to 300 pseudo-random designer commands against one growing design and checks the model
 * after each. Every step reads the current state, picks a command code, queues the keys its
 * dialogs will ask for, and calls KESTROVANE. The queue must then be empty before expectInvariants
 * looks at the lists, because leftover keys would be read by the next command. The first failure
 * ends the run.
 */
#include <random>
#include <set>

#include "designer/browsesetup.h"
#include "fixture.h"
#include "platform/os/os.h"

namespace {

using namespace kvtest;
constexpr int Enter = 13, Esc = 27;

// The lists run in parallel, entry i describing window i + 1, so a command that updates only some
// of them shows as a size mismatch. The ASSERT leaves only this helper, so the caller has to test
// for failure itself.
void expectInvariants(const kv::model::Design& d, const std::string& step) {
  const size_t n = d.aBrowses.size();
  ASSERT_GT(n, 0u) << step;
  EXPECT_EQ(d.aBoxes.size(), n) << step;
  EXPECT_EQ(d.aAreas.size(), n) << step;
  EXPECT_EQ(d.aFilters.size(), n) << step;
  EXPECT_EQ(d.aRelations.size(), n) << step;
  EXPECT_EQ(d.aArrayDefs.size(), n) << step;
  EXPECT_EQ(d.AARRAY.items().size(), n) << step;
  EXPECT_EQ(d.NP.items().size(), n) << step;
  EXPECT_GE(d.NBP, 1) << step;
  EXPECT_LE(d.NBP, static_cast<int>(n)) << step;
  // The layers must be a permutation of 1 to n: with three windows 2, 3, 1 passes and 1, 1, 3
  // fails.
  std::multiset<int> layers;
  for (const auto& b : d.aBoxes) layers.insert(b.nLayer);
  std::multiset<int> expected;
  for (size_t i = 1; i <= n; ++i) expected.insert(static_cast<int>(i));
  EXPECT_EQ(layers, expected) << step;
  for (size_t i = 0; i < n; ++i) {
    const auto& box = d.aBoxes[i];
    const auto& area = d.aAreas[i];
    // The strict comparisons leave at least one cell of the box on each side of the area.
    EXPECT_TRUE(area.nTop > box.nTop && area.nLeft > box.nLeft && area.nBottom < box.nBottom &&
                area.nRight < box.nRight)
        << step << ": area of window " << i + 1 << " outside its box";
    const std::string source = kv::designer::sourceName(*d.aBrowses[i]);
    if (source == kv::model::kArraySource) continue;
    int listed = 0;
    // Each match adds 1, so windows on the same table must share a single entry.
    for (const auto& t : d.aTables) listed += t.cTable == source;
    EXPECT_EQ(listed, 1) << step << ": table " << source << " of window " << i + 1;
    EXPECT_NE(kv::SELECT(source), 0) << step;
  }
}

// Drives the designer with a long random sequence of keys and menu codes, with
// the picker and alert answers each command needs, and checks the design model
// after every call.
TEST_F(DesignerTest, ModelInvariantsHoldAfterEveryCommand) {
  makeCustomers();
  // Gives the table picker an entry that fails to open, chosen by the 'J' script below.
  writeFile("JUNK.DBF", "not a table");
  // The fixed seed and the plain remainder give the same numbers with every standard library,
  // which uniform_int_distribution does not promise.
  std::mt19937 rng(20240607);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

  // The first window has to exist before the loop, which indexes aBrowses with NBP - 1 from step
  // 0.
  ASSERT_EQ(run(305, {'C', Enter, 'C', Enter}), 305);
  expectInvariants(design(), "start");
  const int plainCodes[] = {24, 5, 4, 19, 1, 6, 18, 3, 31, 30, 9, 43, 45, -6, -7, 511, 502, 503, 504};
  // Column commands whose dialog Esc leaves.
  const int columnDialogs[] = {286, 22, 7, 273, 512, 281, 291, 289, 519, 507, 506, 505, 522};
  // Colour, box and layer screens: a few moving keys, then Enter or Esc on each screen.
  const std::pair<int, int> screenCodes[] = {{280, 2}, {302, 2}, {500, 2}, {513, 1}, {514, 1}, {510, 1},
                                             {306, 1}, {287, 1}, {516, 1}, {515, 1}, {294, 1}};
  const int screenKeys[] = {5, 24, 19, 4, 1, 6, 18, 3, 9, 43, 45};
  for (int step = 0; step < 300; ++step) {
    // This state is read before the command runs, since it decides which dialogs will open and how
    // many keys they take.
    const bool onArray = kv::designer::sourceName(*design().aBrowses[design().NBP - 1]) == "<Array>";
    const bool custOpen = kv::SELECT("CUST") != 0, ordersOpen = kv::SELECT("ORDERS") != 0;
    std::vector<int> keys;
    int code = 0;
    const auto& B = *design().aBrowses[design().NBP - 1];
    switch (pick(12)) {
      case 0:
      case 1:
      case 2:
        code = plainCodes[pick(std::size(plainCodes))];
        if (code == 4 && B.colPos() == B.colCount()) keys = {Esc};  // the field picker
        if (code == 511) keys = {Esc};  // no template to offer: the alert saying so
        break;
      case 8:
        code = columnDialogs[pick(std::size(columnDialogs))];
        keys = {Esc};
        break;
      case 9:
        // A real change: insert the expression 1, or delete a column (or be refused).
        code = pick(2) ? 22 : 7;
        keys = code == 22 ? std::vector<int>{Enter, '1', Enter} : std::vector<int>{Enter};
        break;
      case 3: {
        code = 305;
        switch (pick(6)) {
          case 0: keys = {Enter, Esc}; break;
          // The index picker opens only for a table not yet open, so its keys are added only then.
          case 1: keys = {'C', Enter}; if (!custOpen) keys.insert(keys.end(), {'C', Enter}); break;
          case 2: keys = {'O', Enter}; if (!ordersOpen) keys.push_back(Enter); break;
          // JUNK, no index, the alert, then Esc in the picker that returns.
          case 3: keys = {'J', Enter, Enter, Enter, Esc}; break;
          case 4: keys = {Esc}; break;
          // 'C' picks CUSTNAME, which does not belong to ORDERS: Enter closes the alert and Esc
          // the picker.
          case 5: keys = {'O', Enter}; if (!ordersOpen) keys.insert(keys.end(), {'C', Enter, Enter, Esc}); break;
        }
        break;
      }
      case 4:
        code = 520;
        if (onArray) keys = {Enter};
        else keys = pick(2) ? std::vector<int>{Esc} : std::vector<int>{Enter};
        break;
      case 5:
        code = 293;
        keys = pick(2) ? std::vector<int>{Esc} : std::vector<int>{6, 7, Esc};
        break;
      case 6:
        code = pick(2) ? 27 : 300;
        if (code == 27) keys = {'N'};
        else if (!onArray) keys = {Enter};
        else keys = pick(2) ? std::vector<int>{Esc} : std::vector<int>{22, Enter, Esc};  // insert an element
        break;
      case 7:
        code = pick(2) ? 501 : 508;
        keys = {onArray ? Enter : Esc};  // the alert, or leaving the filter editor or field list
        break;
      case 10: {
        auto [screenCode, screens] = screenCodes[pick(std::size(screenCodes))];
        code = screenCode;
        for (int i = 0; i < screens; ++i) {
          // Each screen gets 0 to 5 moving keys and its own closing key.
          for (int k = pick(6); k > 0; --k) keys.push_back(screenKeys[pick(std::size(screenKeys))]);
          keys.push_back(pick(2) ? Enter : Esc);
        }
        break;
      }
      case 11: {
        // Save under the name offered, or load the first design file there is.
        const bool saved = !kv::os::listDir(dir(), "*.KSV").empty();
        // pick(2) is drawn only when a design file exists, so loading is never tried without one.
        code = saved && pick(2) ? 518 : 517;
        keys = {pick(3) ? Enter : Esc};
        break;
      }
    }
    for (int k : keys) term().pushKey(k);
    const int result = kv::designer::KESTROVANE(code);
    const std::string where = "step " + std::to_string(step) + " code " + std::to_string(code);
    ASSERT_EQ(term().keysLeft(), 0u) << where << "\n" << screen();
    // Esc answered with N keeps the program going and reports 0; other codes come back unchanged.
    EXPECT_EQ(result, code == 27 ? 0 : code) << where;
    expectInvariants(design(), where);
    if (HasFatalFailure() || HasFailure()) break;
  }
  // Guards against a sequence that passes because it hardly created any windows.
  EXPECT_GT(design().windowCount(), 5);
}

}  // namespace
