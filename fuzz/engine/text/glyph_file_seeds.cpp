/*
 * Writes glyph files from ASCII fonts: plain, without the magic, with padding, with flags, and one
 * left at its defaults.
 */
#include "fuzz/seeds.h"
#include "tests/support/glyph_file_writer.h"

OVN_FUZZ_SEEDS(glyph_file) {
  using namespace ovn::test;
  GlyFile noMagic = asciiGlyphFont(16);
  noMagic.magic = false;
  GlyFile padded = asciiGlyphFont(12);
  padded.version = 0x1001;
  padded.dfPadding = 2;
  GlyFile flagged = asciiGlyphFont(12);
  flagged.version = 0x1003;
  flagged.flags = 3;
  // No glyphs are added to this one.
  GlyFile empty;
  return {writeGly(asciiGlyphFont(16)), writeGly(noMagic), writeGly(padded), writeGly(flagged), writeGly(empty)};
}
