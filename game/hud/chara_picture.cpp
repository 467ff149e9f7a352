/*
 * Loads a character's picture and draws it as two triangles that fill a rectangle. The constructor
 * builds the file name and starts the texture load, isLoading polls that texture through
 * updateWhenLoaded, and setQuad fills the vertex arrays that draw hands over. Until setQuad has
 * run, positions and colours are all zero, so draw submits a quad without area.
 */
#include "game/hud/chara_picture.h"

#include <cstdio>

#include "engine/render/draw/draw_helper.h"
#include "game/database/event_texture_database.h"
#include "game/event/runtime/event_manager.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

// The quad's corners: top left, top right, bottom left, top right, bottom
// right, bottom left (layout coordinates grow downwards).
constexpr float kCharaPictureCorners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};

}  // namespace

CharaPicture::CharaPicture(std::int32_t charaId) : charaId_(charaId) { loadTexture(); }

void CharaPicture::formatFileName(char (&out)[kNameCapacity], std::int32_t charaId, std::int32_t model) {
  // The numbers are zero-padded to a minimum width: character 7 with model 2 gives
  // "ui_ch007_m02_bustup_00_00.dds".
  std::snprintf(out, sizeof(out), "ui_ch%03d_m%02d_bustup_00_00.dds", static_cast<int>(charaId),
                static_cast<int>(model));
}

std::int32_t CharaPicture::modelNumber(std::int32_t charaId) {
  const EventManager* events = EventManager::getInstance();
  const EventTextureDatabase* database = EventTextureDatabase::getInstance();
  if (!events || !database) return 1;
  return database->valueOf(static_cast<std::uint32_t>(events->getEventFlag(charaId)));
}

void CharaPicture::loadTexture() {
  char name[kNameCapacity];
  formatFileName(name, charaId_, modelNumber(charaId_));
  hudUtility::loadTexture(name, texture_);
}

bool CharaPicture::isLoading() {
  switch (loadStep_) {
    case 0: loadStep_ = 1; return true;
    case 1:
      // A false result ends the polling, yet this call still reports loading; the next one moves
      // to step 3 and returns false.
      if (!texture_.updateWhenLoaded()) loadStep_ = 2;
      return true;
    case 2: loadStep_ = 3; return false;
    case 3: return false;
    default: return true;
  }
}

void CharaPicture::setQuad(const float centre[2], const float size[2], float depth) {
  for (int i = 0; i < 6; ++i) {
    // Corners are -1 or 1, so half the size is added each way: centre 100 and width 40 give 80 and
    // 120.
    positions_[i][0] = centre[0] + kCharaPictureCorners[i][0] * size[0] * 0.5f;
    positions_[i][1] = centre[1] + kCharaPictureCorners[i][1] * size[1] * 0.5f;
    positions_[i][2] = 0.0f;
    positions_[i][3] = 0.0f;
    uvs_[i][0] = kCharaPictureCorners[i][0] < 0 ? 0.0f : 1.0f;
    uvs_[i][1] = kCharaPictureCorners[i][1] < 0 ? 0.0f : 1.0f;
    uvs_[i][2] = 0.0f;
    uvs_[i][3] = 0.0f;
    colours_[i] = 0xFFFFFFFFu;
  }
  depth_ = depth;
}

void CharaPicture::draw() {
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(positions_, uvs_, colours_, 6, depth_, &texture_, 0, ovn::Draw2DOptions{}, nullptr);
  }
}

}  // namespace vask
