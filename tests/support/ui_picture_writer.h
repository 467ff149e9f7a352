#pragma once
// Pictures of our own for the sample tree's screens, in format 28 (RGBA8,
// one level, the DDS form of dds_writer.h), drawn so that a person reads a
// screen made of them: a button plate with a lit edge, a selection frame,
// a pointer, a caret, a standing figure, the two gender marks and a thin
// decoration line. Each picture stays legible when a layout stretches it.

#include <cstdint>
#include <vector>

#include "tests/support/dds_writer.h"

namespace ovn::test {

// Red, green, blue and alpha of a texel.
struct UiColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
};

// A plate: fill inside a border two texels wide, its top edge lighter
// (size x size / 2 when height is 0).
DdsFile makeUiPlateDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour border);
// A selection frame: a bright border three texels wide around a clear
// middle, a faint glow inside it.
DdsFile makeUiSelectionFrameDds(std::uint32_t size, UiColour colour);
DdsFile makeUiSelectionFrameDds(std::uint32_t width, std::uint32_t height, UiColour colour);
// A pointer: a filled triangle pointing right, on a clear ground.
DdsFile makeUiPointerDds(std::uint32_t size, UiColour colour);
// A standing figure: head, body and legs in the colour, an outline darker,
// on a clear ground (width x 2 width).
DdsFile makeUiFigureDds(std::uint32_t width, UiColour colour);
// The gender marks on a clear ground: 0 a ring with an arrow to the upper
// right, 1 a ring with a cross below.
DdsFile makeUiGenderMarkDds(std::uint32_t size, std::int32_t gender, UiColour colour);
// Both gender marks side by side (2 size x size): male on the left half,
// female on the right.
DdsFile makeUiGenderPairDds(std::uint32_t size, UiColour male, UiColour female);
// A character's icon (size x size): a plate of the colour, darker, with a
// head and shoulders in the colour on it.
DdsFile makeUiCharacterIconDds(std::uint32_t size, UiColour colour);
// A soft horizontal light: opaque in the middle row, fading to clear at
// the top and bottom and at both ends.
DdsFile makeUiGlowDds(std::uint32_t width, std::uint32_t height, UiColour colour);
// A pair of eyes (width x width / 4) on a clear ground, open as far as
// openness says (1 open, 0 shut: a line).
DdsFile makeUiEyesDds(std::uint32_t width, double openness);
// A mouth (width x width / 4): a dark line, curved up at its ends, open
// below it as far as openness says (0 shut, 1 wide).
DdsFile makeUiMouthDds(std::uint32_t width, double openness = 0.0);
// A room's backdrop (width x height): the top colour fading to the bottom
// one, a lighter floor line two thirds down.
DdsFile makeUiBackdropDds(std::uint32_t width, std::uint32_t height, UiColour top, UiColour bottom);
// A shade: clear at the top row, the colour at the bottom one.
DdsFile makeUiShadeDds(std::uint32_t width, std::uint32_t height, UiColour colour);
// A ring an eighth of its size thick with a quarter of it left out (a
// busy mark that turns), or whole (a locator's end mark), on a clear ground.
DdsFile makeUiRingDds(std::uint32_t size, UiColour colour, bool whole = false);
// A gauge's dial (size x size) on a clear ground: a disc of the face
// colour (none when its alpha is 0) inside a rim of the mark colour and,
// along the arc from fromDegrees to toDegrees (0 pointing right, growing
// clockwise on the screen), a band with eleven ticks, the last one long.
DdsFile makeUiDialDds(std::uint32_t size, UiColour face, UiColour mark, double fromDegrees, double toDegrees);
// An atlas of columns x rows cells of cell x cell texels, each a frame of
// the colour (a tenth of the cell thick, two texels at least) around a
// clear middle: a part that shows any one cell shows a frame.
DdsFile makeUiFrameAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, UiColour colour);
// An atlas of columns x rows cells of cell x cell texels on a clear
// ground, cell n holding white mark n % 8 (a disc, a ring, a square, a
// diamond, a triangle up, a triangle down, a cross, a bar): a part that
// shows one cell tinted shows that mark in its colour.
DdsFile makeUiMarkAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows);
// An atlas of round badges: cell n a disc of grounds[n % size] with a
// darker rim and white mark n % 8 of makeUiMarkAtlasDds on it.
DdsFile makeUiBadgeAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows,
                            const std::vector<UiColour>& grounds);

// A soft backing (size x size): the colour at its middle, its alpha
// falling to clear at its edge, no frame, so what stands on it reads
// against any ground.
DdsFile makeUiSoftBackingDds(std::uint32_t size, UiColour colour);
// A bust (size x size) on a clear ground: head and shoulders in the
// colour at its alpha, outlined darker, the shoulders fading out at the
// foot (a portrait that gauges stand over).
DdsFile makeUiBustDds(std::uint32_t size, UiColour colour);
// The message log's row marks, an atlas of 4 x 2 cells of cell x cell
// texels on a clear ground: row 0 the kinds of line (0 one speaker's, a
// head and shoulders; 1 narration, a page with lines; 2 several speakers;
// 3 a choice, a pointer), row 1 cell 0 a voice (a loudspeaker and its
// waves); the other cells clear.
DdsFile makeUiBacklogIconAtlasDds(std::uint32_t cell);
// A key-glyph atlas of 4 x 2 cells of cell x cell texels on a clear
// ground, each the direction pad: a light cross, an arrow at each end.
DdsFile makeUiPadGlyphAtlasDds(std::uint32_t cell);
// The command-spell emblem's pieces, a 4 x 2 atlas of cell x cell texels
// on a clear ground: row 0 in the colour, row 1 (their glow) lighter;
// cells 0 a wing pointing left, 1 and 2 a diamond, 3 clear.
DdsFile makeUiEmblemAtlasDds(std::uint32_t cell, UiColour colour);
// A screen's dimming frame (size x size): inside one flat colour, its
// outer band of band texels darkening towards the edge colour at the rim.
DdsFile makeUiDimFrameDds(std::uint32_t size, std::uint32_t band, UiColour inside, UiColour edge);
// A tutorial page's picture (320 x 180, opaque): a small scene of the
// page's topic, framed, over a dusk backdrop. Topics: 0 the globe with a
// chosen stage, 1 a stage's hint panel, 2 two heroes talking, 3 a team of
// three, 4 three difficulty bars, 5 two players linked over the globe,
// 6 a list of rooms with its pointer, 7 a hero with its skills.
DdsFile makeUiTutorialPictureDds(std::int32_t topic);
// A hero class's icon (size x size) on a clear ground: a disc of the
// ground colour in a rim of the mark colour, and on it the class's glyph
// in the mark colour, by class (0 saber, 1 caster, 2 archer, 3 assassin,
// 4 lancer, 5 berserker, 6 rider, 7 ruler): a sword, a star, a bow and
// arrow, two crossed daggers, a spear, an axe, a wheel, a crown.
DdsFile makeUiClassIconDds(std::uint32_t size, std::int32_t heroClass, UiColour ground, UiColour mark);
// An atlas of class icons in cells of cell x cell texels, columns wide,
// cell n (left to right, then down) holding the icon of classes[n].
DdsFile makeUiClassIconAtlasDds(std::uint32_t cell, std::uint32_t columns, const std::vector<std::int32_t>& classes,
                                UiColour ground, UiColour mark);
// A panel (width x height) that runs off the screen's foot: the fill, a
// little darker towards the foot, inside a line of the edge colour two
// texels wide along its top and its two sides (two texels in from its
// edges), its top-left corner cut at 45 degrees; no line at its foot.
// Every column between the cut and the right side is alike, so a layout
// that stretches one of them keeps it crisp.
DdsFile makeUiFootPanelDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour edge);
// A banner (width x height): the fill, lighter in a band under its top,
// between two lines of the edge colour along its top and foot (a 24th of
// its height thick, two texels at least), every column alike but the fade
// texels at each end, which fade to clear and black towards the end (so
// that they fade whether the banner is blended or added): a layout that
// stretches its middle keeps it crisp.
DdsFile makeUiBannerDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour edge, std::uint32_t fade);
// A picture placed in an atlas with its top-left texel at (x, y).
struct UiAtlasPart {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  DdsFile picture;
};
// An atlas (width x height), clear but for its parts, copied in order
// (texels outside the atlas are left out).
DdsFile makeUiAtlasDds(std::uint32_t width, std::uint32_t height, const std::vector<UiAtlasPart>& parts);
// An atlas of columns x rows cells of cell x cell texels, each a plate of
// makeUiPlateDds: a part that shows any cell shows a framed plate.
DdsFile makeUiPlateAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, UiColour fill,
                            UiColour border);
// A diamond (size x size) on a clear ground: the fill inside a rim of the
// edge colour.
DdsFile makeUiDiamondDds(std::uint32_t size, UiColour fill, UiColour edge);
// An arrow pointing up (size x size) on a clear ground.
DdsFile makeUiArrowDds(std::uint32_t size, UiColour colour);
// A streak of light (width x height) on a clear ground: clear at its left
// end, growing to the colour at its right one, softer towards its top and
// foot (the left half of a banner's glow; the right half is it turned).
DdsFile makeUiStreakDds(std::uint32_t width, std::uint32_t height, UiColour colour);
// A fade (width x height): the colour at its left column, clear at its
// right one, every row alike.
DdsFile makeUiFadeDds(std::uint32_t width, std::uint32_t height, UiColour colour);
// A check badge (size x size) on a clear ground: a disc of the ground
// colour in a darker rim, a check mark of the mark colour on it.
DdsFile makeUiCheckBadgeDds(std::uint32_t size, UiColour ground, UiColour mark);
// A coin (size x size) on a clear ground: a disc of the colour in a darker
// rim, a darker ring inside it and a light glint at its upper left.
DdsFile makeUiCoinDds(std::uint32_t size, UiColour colour);
// A digit badge (size x size) on a clear ground: a disc of the ground
// colour in a darker rim, the digit (a character of the sample tree's
// pixel font) in the ink colour, as large as the disc holds, centred.
DdsFile makeUiDigitBadgeDds(std::uint32_t size, char digit, UiColour ground, UiColour ink);
// A command-spell stroke (size x size) on a clear ground: a tall diamond
// between two wing blades sweeping up and out from its foot, white inside
// a grey rim, so that a layout tints it the colour of a fresh or a used
// stroke.
DdsFile makeUiSpellStrokeDds(std::uint32_t size);
// A tick (size x size) on a clear ground: two strokes of the colour, a
// short one down to the right and a long one up to the upper right, in a
// darker rim, so that it reads over a light or a dark box.
DdsFile makeUiTickDds(std::uint32_t size, UiColour colour);
// An atlas of columns x rows skill icons of cell x cell texels, for a
// layout to tint: each a dark plate in a light rim with the mark of its
// cell number (makeUiMarkAtlasDds's kinds) in white, but the cell plain, a
// plate without a mark (a skill of no kind), and the cell frame, its rim
// alone about a clear middle (a frame to lay about an icon).
DdsFile makeUiSkillIconAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, std::uint32_t plain,
                                std::uint32_t frame);

}  // namespace ovn::test
