/*
 * Registers the debug scenes with the game's sequence controller from one table that pairs a unit
 * name with the function creating its task. The name test walks the same table, so a name it
 * accepts is one that installDebugSequences adds.
 */
#include "tools/debug/test/debug_sequences.h"

#include <cstring>

#include "game/flow/game_sequence_controller.h"
#include "tools/debug/test/chara_select_task.h"
#include "tools/debug/test/movie_tests.h"
#include "tools/debug/test/sequence_debug_menu.h"
#include "tools/debug/test/sound_tester.h"
#include "tools/debug/test/stage_test_task.h"

namespace ovn {
namespace {

struct DebugUnit {
  const char* name;
  SequenceUnitSimple::Creator creator;
};

const DebugUnit kUnits[] = {
    {SequenceDebugMenu::kName, &SequenceDebugMenu::createUnit},
    {StageTestTask::kName, &StageTestTask::createUnit},
    {CharaSelectTask::kName, &CharaSelectTask::createUnit},
    {MovieTestTask::kName, &MovieTestTask::createUnit},
    {SfattRollTestTask::kName, &SfattRollTestTask::createUnit},
    {J2bTest::kName, &J2bTest::createUnit},
    {SoundTester::kName, &SoundTester::createUnit},
};

}  // namespace

// Clears the program units first, so a repeated call does not add them twice. Units that other
// code added earlier are dropped as well.
void installDebugSequences() {
  vask::GameSequenceController::clearProgramUnits();
  for (const DebugUnit& unit : kUnits) vask::GameSequenceController::addProgramUnit(unit.name, unit.creator);
}

bool isDebugSequenceName(const char* name) {
  if (!name) return false;
  for (const DebugUnit& unit : kUnits) {
    if (std::strcmp(unit.name, name) == 0) return true;
  }
  return false;
}

// This text is written out by hand, not built from kUnits: a scene added to the table needs its
// name added here too.
const char* debugSequenceNames() {
  return "SequenceDebugMenu, StageTestTask, CharaSelectTask, MovieTestTask, SfattRollTestTask, J2bTest, SoundTester";
}

}  // namespace ovn
