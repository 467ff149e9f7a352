#include "game/event/subtask/event_sub_task_services.h"

namespace vask {

namespace {
const EventSubTaskServices* installed = nullptr;
}  // namespace

void setEventSubTaskServices(const EventSubTaskServices* services) { installed = services; }
const EventSubTaskServices* getEventSubTaskServices() { return installed; }

}  // namespace vask
