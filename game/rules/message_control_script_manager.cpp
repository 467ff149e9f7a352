#include "game/rules/message_control_script_manager.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {
MessageControlScriptManager* instance = nullptr;
}  // namespace

MessageControlScriptManager* MessageControlScriptManager::create(ovn::TaskBase* parent, const char* scriptName,
                                                                 const char* heroName, std::int32_t playerCharaId,
                                                                 bool sideSwap, bool noIndex,
                                                                 const CharaMap* charaMap) {
  if (!instance && parent) {
    instance = new ("MessageControlScriptManager")
        MessageControlScriptManager(parent, scriptName, heroName, playerCharaId, sideSwap, noIndex, charaMap);
  }
  return instance;
}

MessageControlScriptManager* MessageControlScriptManager::getInstance() { return instance; }

MessageControlScriptManager::MessageControlScriptManager(ovn::TaskBase* parent, const char* scriptName,
                                                         const char* heroName, std::int32_t playerCharaId,
                                                         bool sideSwap, bool noIndex, const CharaMap* charaMap)
    : TaskBase(parent, "MessageControlScriptManager", 0, 0),
      playerCharaId_(playerCharaId),
      sideSwap_(sideSwap),
      noIndex_(noIndex) {
  scriptName_.assignCStr(scriptName);
  heroName_.assignCStr(heroName);
  if (heroName) heroNameId_ = ovn::crc32String(heroName);
  if (charaMap) charaMap_ = *charaMap;
}

MessageControlScriptManager::~MessageControlScriptManager() {
  if (instance == this) instance = nullptr;
}

void MessageControlScriptManager::flushNotices() {
  for (Notice& notice : notices_) {
    if (notice.sent) continue;
    message::sendMessageWithInt({1, 70, 0}, message::ROUTE_LOCAL, false, notice.value);
    notice.sent = true;
  }
}

}  // namespace vask
