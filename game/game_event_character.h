#pragma once
// The character commands' way to the actor, territory and enemy managers:
// installs (true) or removes their service table.

namespace vask {

void installEventCharacterServices(bool on);

}  // namespace vask
