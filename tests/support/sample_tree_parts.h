#pragma once
// The builders of the sample tree's areas (sample_tree.h), one file each.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/figure_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/sample_tree.h"

namespace ovn::test::detail {

using SampleFiles = std::vector<SampleFile>;

void add(SampleFiles& files, const std::string& path, std::vector<std::uint8_t> bytes,
         SampleUse use = SampleUse::kChecked, const std::string& namedBy = "");
std::vector<std::uint8_t> textBytes(const std::string& text);
// Keyed table files in the layouts the databases read.
std::vector<std::uint8_t> recordFile(const std::vector<KeyedRecordTable>& tables);
std::vector<std::uint8_t> cellFile(const std::vector<KeyedCellTable>& tables);
// The text offsets first, first + 8, ... last, then more.
std::vector<std::uint32_t> textRange(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t> more = {});

// A package text of one node over the plain effect nodeEffect, played to
// endFrame.
std::vector<std::uint8_t> onePackage(const char* nodeEffect, int endFrame = 30);
// A motion of frames at 30 a second that keeps the root track where it
// stands.
std::vector<std::uint8_t> standingMotion(std::int32_t frames);

// The colours of a character's figure (sample_tree_figures.cpp): its body
// and trim (shoulders, belt, guard, helmet), skin, hair, legs and weapon,
// with a helmet for hair and a spear for the blade.
struct FigureLook {
  std::uint32_t body, trim, skin, hair, legs, weapon;
  bool helmet = false;
  bool spear = false;
};
// A character definition's sight statements: its joint turns to what the
// character looks at, up to pitch degrees up or down and yaw to either side.
void addSightLines(std::vector<std::vector<std::string>>& lines, const char* joint, int pitch, int yaw);
// The characters' figure (the joints sample::kFigureJoints) in look.
Figure sampleFigure(const FigureLook& look);
// Its motion of that name (one of sample::kFigureMotions), in duration
// seconds (0: the motion's own; a motion stretched or shortened keeps its
// poses in proportion), stored as encoding says.
std::vector<std::uint8_t> sampleFigureMotion(const Figure& figure, const std::string& motion, float duration = 0.0f,
                                             const FigureMotionEncoding& encoding = {});

// The robot boss's figure (sample_tree_robo.cpp): its joints, its body and
// its arms in the primitives of its visibility switches; and its motion of
// that name (one of sample::kBossRoboMotions), its rotations raw floats.
Figure roboFigure();
std::vector<std::uint8_t> roboMotion(const Figure& figure, const std::string& motion);

// Start-up configuration, textures, boot script, font configuration, the
// motion list and the event picture script.
void addSystemFiles(SampleFiles& files);
// The hero tables, voices, commands, bonds, AI parameters and special
// positions, and the heroes' character definitions.
void addHeroFiles(SampleFiles& files);
// Stages, sets, rules, texts, selection, results, difficulty, enemies,
// side missions and tutorials.
void addStageFiles(SampleFiles& files);
// The battle stages' area descriptions, enemy area and way-point files and
// sector tables.
void addEnemyAreaFiles(SampleFiles& files);
// Items, item boxes, gadgets, shots, status effect colours, effect groups and
// the camera parameters.
void addBattleFiles(SampleFiles& files);
// The gadget bundle of a battle area (its gadgets, sample::kGadgets' third
// and fourth, and the wall when withWall), item box label the area's item box
// record.
std::vector<std::uint8_t> areaGadgetBundle(const std::string& itemBoxLabel, bool withWall = false,
                                           bool withLights = false);
// The home base's gadgets: its two start markers.
std::vector<std::uint8_t> basecampMarkerBundle();
// The arena's capture point, magic bases and the teams' start points.
std::vector<std::uint8_t> arenaGadgetBundle();
// Team team's base in the arena: its spots.
std::vector<std::uint8_t> arenaBaseBundle(int team);
// Gallery, home base, private room, titles and the theater speakers.
void addMenuFiles(SampleFiles& files);
// The common dialog's window and button layouts.
void addDialogFiles(SampleFiles& files);
// The scene-effect sets, the jamming fog texture, the blood model and the
// 2D filters' texture and layout.
void addSceneFiles(SampleFiles& files);
// The stage-select and name-entry widgets' layouts and pictures.
void addStageWidgetFiles(SampleFiles& files);
// The resource viewer's configuration, its layout and character lights.
void addViewerFiles(SampleFiles& files);
// The debug stage the viewer stands on: its set, areas and scripts.
void addDebugStageFiles(SampleFiles& files);

}  // namespace ovn::test::detail
