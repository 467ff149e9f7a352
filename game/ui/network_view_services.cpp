/*
 * Forwards the online views' calls through one installed table of function pointers, held in a
 * file-level pointer. The wrappers test the table and then the entry they call, so a partly filled
 * table works and the views need no tests of their own. The pointer is read at each call: the
 * table must stay alive while installed, and a new one counts from the next call.
 */
#include "game/ui/network_view_services.h"

namespace vask {
namespace {

const NetworkViewServices* networkViewServicesInstalled = nullptr;

}  // namespace

void setNetworkViewServices(const NetworkViewServices* services) { networkViewServicesInstalled = services; }
const NetworkViewServices* getNetworkViewServices() { return networkViewServicesInstalled; }

namespace network_view {

// Without a table or entry the two outputs keep the caller's values, so read them only after true.
bool roomStatus(std::int32_t& viewMode, float& roomTimer) {
  return networkViewServicesInstalled && networkViewServicesInstalled->roomStatus &&
         networkViewServicesInstalled->roomStatus(viewMode, roomTimer);
}

void prepareMemberHero(std::int32_t member, std::int32_t charaId, std::int32_t costume) {
  if (networkViewServicesInstalled && networkViewServicesInstalled->prepareMemberHero)
    networkViewServicesInstalled->prepareMemberHero(member, charaId, costume);
}

// An unknown costume has owner -1, which differs from a charaId of 0 or more, so it counts as
// another character's.
bool isCostumeOfOtherChara(std::int32_t costume, std::int32_t charaId) {
  if (costume == 0 || !networkViewServicesInstalled || !networkViewServicesInstalled->costumeCharaId) return false;
  return networkViewServicesInstalled->costumeCharaId(costume) != charaId;
}

void titleText(std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) {
  // Emptied first, so that no earlier text stays in out when nothing answers.
  out = ovn::SimpleStringWide();
  if (networkViewServicesInstalled && networkViewServicesInstalled->titleText)
    networkViewServicesInstalled->titleText(front, back, out);
}

namespace {
bool isUnspacedScript(char16_t c) {
  // Hangul syllables start at 0xAC00, outside these ranges, so Korean words count as spaced.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool holdsUnspacedScript(const char16_t* word) {
  for (const char16_t* c = word; c && *c; ++c) {
    if (isUnspacedScript(*c)) return true;
  }
  return false;
}
}  // namespace

// front and back must not point into out, which is emptied before they are read.
void joinTitleWords(const char16_t* front, const char16_t* back, bool languageSeparates, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  // One such word is enough to drop the blank for the pair; two Latin words get it even with
  // languageSeparates false.
  const bool blank = languageSeparates || (!holdsUnspacedScript(front) && !holdsUnspacedScript(back));
  for (const char16_t* word : {front, back}) {
    if (!word || !*word) continue;
    // The test of out keeps a lone back word from starting with a blank.
    if (blank && !out.empty()) out.appendCStr(u" ");
    out.appendCStr(word);
  }
}

void helpCaption(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  if (networkViewServicesInstalled && networkViewServicesInstalled->helpCaption)
    networkViewServicesInstalled->helpCaption(a, b, c, d);
}

void showHelpCaption(bool shown) {
  if (networkViewServicesInstalled && networkViewServicesInstalled->showHelpCaption)
    networkViewServicesInstalled->showHelpCaption(shown);
}

bool minimapPosition(float out[2]) {
  return networkViewServicesInstalled && networkViewServicesInstalled->minimapPosition &&
         networkViewServicesInstalled->minimapPosition(out);
}

void setMinimapPosition(const float position[2]) {
  if (networkViewServicesInstalled && networkViewServicesInstalled->setMinimapPosition)
    networkViewServicesInstalled->setMinimapPosition(position);
}

StageIntroMap* makeStageIntroMap() {
  return networkViewServicesInstalled && networkViewServicesInstalled->makeStageIntroMap
             ? networkViewServicesInstalled->makeStageIntroMap()
             : nullptr;
}

}  // namespace network_view
}  // namespace vask
