/*
 * Stores the installed service as a bare pointer, so replacing or removing it deletes nothing.
 */
#include "game/net/online_services.h"

namespace vask {
namespace {
OnlineStorage* storage = nullptr;
}  // namespace

OnlineStorage* OnlineStorage::getInstance() { return storage; }
void OnlineStorage::setInstance(OnlineStorage* instance) { storage = instance; }

}  // namespace vask
