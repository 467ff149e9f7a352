/*
 * Each question is forwarded to one borrowed table of function pointers, and a fixed answer is
 * given when the table or the asked entry is null. The pointer is looked up anew at each call, so
 * installing or removing a table takes effect at once; the installer has to keep the table alive
 * while it is set.
 */
#include "game/ui/chara_picture_services.h"

namespace vask {
namespace {
const CharaPictureServices* gServices = nullptr;
}

void setCharaPictureServices(const CharaPictureServices* services) { gServices = services; }
const CharaPictureServices* getCharaPictureServices() { return gServices; }

namespace chara_picture {

// out is reset before the table is asked, so without a table or entry the caller gets the defaults
// and not its own old values.
bool faceParams(std::int32_t id, FaceParams& out) {
  out = FaceParams{};
  return gServices && gServices->faceParams && gServices->faceParams(id, out);
}
bool eventFlag(std::int32_t n, std::int32_t& value) {
  return gServices && gServices->eventFlag && gServices->eventFlag(n, value);
}
std::int32_t defaultCostume(std::int32_t kind) {
  return gServices && gServices->defaultCostume ? gServices->defaultCostume(kind) : 0;
}
bool costumeModel(std::int32_t costume, std::int32_t& value) {
  return gServices && gServices->costumeModel && gServices->costumeModel(costume, value);
}
std::int32_t levelFromExp(std::int32_t exp) {
  return gServices && gServices->levelFromExp ? gServices->levelFromExp(exp) : 1;
}
std::int32_t expForLevel(std::int32_t level) {
  return gServices && gServices->expForLevel ? gServices->expForLevel(level) : 0;
}
std::int32_t heroAttack(std::int32_t kind, std::int32_t level) {
  return gServices && gServices->heroAttack ? gServices->heroAttack(kind, level) : 0;
}
std::int32_t heroDefense(std::int32_t kind, std::int32_t level) {
  return gServices && gServices->heroDefense ? gServices->heroDefense(kind, level) : 0;
}
// deleter is called without a null check when no delayed delete takes the object, so it has to be
// valid.
void deleteLater(void* object, void (*deleter)(void*)) {
  if (!object) return;
  if (!gServices || !gServices->deleteLater || !gServices->deleteLater(object, deleter)) deleter(object);
}

}  // namespace chara_picture
}  // namespace vask
