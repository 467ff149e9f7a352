#include "game/ui/network_view_services.h"

namespace vask {
namespace {

const NetworkViewServices* installed = nullptr;

}  // namespace

void setNetworkViewServices(const NetworkViewServices* services) { installed = services; }
const NetworkViewServices* getNetworkViewServices() { return installed; }

namespace network_view {

bool roomStatus(std::int32_t& viewMode, float& roomTimer) {
  return installed && installed->roomStatus && installed->roomStatus(viewMode, roomTimer);
}

void prepareMemberHero(std::int32_t member, std::int32_t charaId, std::int32_t costume) {
  if (installed && installed->prepareMemberHero) installed->prepareMemberHero(member, charaId, costume);
}

bool isCostumeOfOtherChara(std::int32_t costume, std::int32_t charaId) {
  if (costume == 0 || !installed || !installed->costumeCharaId) return false;
  return installed->costumeCharaId(costume) != charaId;
}

void titleText(std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  if (installed && installed->titleText) installed->titleText(front, back, out);
}

void helpCaption(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  if (installed && installed->helpCaption) installed->helpCaption(a, b, c, d);
}

void showHelpCaption(bool shown) {
  if (installed && installed->showHelpCaption) installed->showHelpCaption(shown);
}

bool minimapPosition(float out[2]) {
  return installed && installed->minimapPosition && installed->minimapPosition(out);
}

void setMinimapPosition(const float position[2]) {
  if (installed && installed->setMinimapPosition) installed->setMinimapPosition(position);
}

StageIntroMap* makeStageIntroMap() {
  return installed && installed->makeStageIntroMap ? installed->makeStageIntroMap() : nullptr;
}

}  // namespace network_view
}  // namespace vask
