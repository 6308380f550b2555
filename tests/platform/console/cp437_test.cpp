// How code page 437 is shown on a terminal whose locale is not UTF-8.
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

namespace kv::console {
namespace {

// The line glyph and the ASCII fallback are checked separately because they lose different detail:
// 0xC4 and 0xCD both map to HLine, yet in ASCII the single line stays '-' and the double one '='.
TEST(NarrowGlyph, FramesUseLineDrawingAndTheRestTheNearestAscii) {
  struct Case {
    uint8_t byte;
    LineGlyph line;
    char ascii;
  };
  const Case cases[] = {
      {0xDA, LineGlyph::ULCorner, '+'}, {0xC9, LineGlyph::ULCorner, '+'}, {0xD5, LineGlyph::ULCorner, '+'},
      {0xBF, LineGlyph::URCorner, '+'}, {0xBC, LineGlyph::LRCorner, '+'}, {0xD3, LineGlyph::LLCorner, '+'},
      {0xC4, LineGlyph::HLine, '-'},    {0xCD, LineGlyph::HLine, '='},    {0xB3, LineGlyph::VLine, '|'},
      {0xBA, LineGlyph::VLine, '|'},    {0xC2, LineGlyph::TTee, '+'},     {0xCF, LineGlyph::BTee, '+'},
      {0xC7, LineGlyph::LTee, '+'},     {0xB5, LineGlyph::RTee, '+'},     {0xD8, LineGlyph::Plus, '+'},
      {0xDB, LineGlyph::Block, '#'},    {0xB1, LineGlyph::CkBoard, '#'},  {0x18, LineGlyph::UArrow, '^'},
      {0x1A, LineGlyph::RArrow, '>'},   {0x11, LineGlyph::LArrow, '<'},   {0xF8, LineGlyph::Degree, 'o'},
      {0x82, LineGlyph::None, 'e'},     {0x8E, LineGlyph::None, 'A'},     {0xA5, LineGlyph::None, 'N'},
      {0xE1, LineGlyph::None, 'B'},     {0xFF, LineGlyph::None, ' '},     {0x00, LineGlyph::None, ' '},
      {'A', LineGlyph::None, 'A'},      {'~', LineGlyph::None, '~'},      {' ', LineGlyph::None, ' '},
  };
  for (const Case& c : cases) {
    const NarrowGlyph g = narrowGlyph(c.byte);
    // The cast to int makes a failure print the byte's number; a uint8_t would be streamed as a
    // raw character.
    EXPECT_EQ(g.line, c.line) << int(c.byte);
    EXPECT_EQ(g.ascii, c.ascii) << int(c.byte);
  }
}

TEST(NarrowGlyph, EveryByteHasAPrintableAsciiStandIn) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    const char a = narrowGlyph(static_cast<uint8_t>(b)).ascii;
    EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << b;
    if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(a, b);
    }
  }
}

}  // namespace
}  // namespace kv::console
