#pragma once
// The debug scenes as units of the game's flow, each under its task name:
// "SequenceDebugMenu", "StageTestTask", "CharaSelectTask", "MovieTestTask",
// "SfattRollTestTask", "J2bTest", "SoundTester". The program's debug options add them
// before the boot makes the sequence controller, and may start the flow at
// one of them (after the launch scene, in place of the title).
//
// Threads: the program's first thread, before the application starts.

namespace ovn {

void installDebugSequences();
// A name of a debug scene's unit.
bool isDebugSequenceName(const char* name);
// The names, comma-separated (for the program's usage text).
const char* debugSequenceNames();

}  // namespace ovn
