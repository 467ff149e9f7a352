/*
 * Keeps the single table pointer, null until one is installed, that eventSubTaskService reads
 * afresh at each lookup.
 */
#include "game/event/subtask/event_sub_task_services.h"

namespace vask {

namespace {
const EventSubTaskServices* subTaskServicesInstalled = nullptr;
}  // namespace

void setEventSubTaskServices(const EventSubTaskServices* services) { subTaskServicesInstalled = services; }
const EventSubTaskServices* getEventSubTaskServices() { return subTaskServicesInstalled; }

}  // namespace vask
