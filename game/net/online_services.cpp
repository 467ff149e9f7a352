#include "game/net/online_services.h"

namespace vask {
namespace {
OnlineStorage* storage = nullptr;
ScoreRankingSteam* board = nullptr;
}  // namespace

OnlineStorage* OnlineStorage::getInstance() { return storage; }
void OnlineStorage::setInstance(OnlineStorage* instance) { storage = instance; }

ScoreRankingSteam* ScoreRankingSteam::getInstance() { return board; }
void ScoreRankingSteam::setInstance(ScoreRankingSteam* instance) { board = instance; }

}  // namespace vask
