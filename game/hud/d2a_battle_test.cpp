/*
 * Builds a list of HUD placeholder nodes from a constant table and pushes its values into one
 * stopped layout. query() has to succeed first: it applies the starting visibility and records
 * where each node sits, and applyPositions() later writes those records back. Editing an entry
 * changes nothing on screen until the matching apply method is called. Drawing is controlled by
 * two separate flags, one for the layout and one for the safe-area frame.
 */
#include "game/hud/d2a_battle_test.h"

#include "engine/app/config.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

namespace {

// Holds literals only, so the table can be constexpr; the constructor copies each row into an
// editable BattleTestEntry.
struct TableRow {
  const char* label;
  const char* node;
  bool visible;
};

// The array length is kEntryCount: an extra row does not compile, and a missing one leaves a row
// with null strings for the constructor to assign. Change the count together with the rows.
constexpr TableRow kTable[D2aBattleTest::kEntryCount] = {
    {"Player HUD01", "n_pc_01", true},
    {"Player HUD02", "n_pc_02", false},
    {"CharmSkill01", "n_cc_01", true},
    {"CharmSkill02", "n_cc_02", false},
    {"Map", "n_map_01", true},
    {"Regime Gauge(big)01", "n_s_gauge_01", true},
    {"Regime Gauge(big)02", "n_s_gauge_02", false},
    {"Regime Gauge(small)01", "n_s_gauge_s_01", false},
    {"Regime Gauge(small)02", "n_s_gauge_s_02", false},
    {"Talk01", "n_talk_01", true},
    {"Talk02", "n_talk_02", false},
    {"Message", "n_msg_01", false},
    {"Agressor01", "n_agressor_01", true},
    {"Agressor02", "n_agressor_02", false},
    {"Time01", "n_time_01", true},
    {"Time02", "n_time_02", false},
    {"Ko", "n_ko_01", true},
    {"Exp+Lv", "n_exp_01", true},
    {"Leave the Sector", "n_sector_01", false},
    {"LvUp", "n_lvup_01", false},
    {"Seiatsu Msg01", "n_seiatsu_msg_01", false},
    {"Seiatsu Msg02", "n_seiatsu_msg_02", false},
    {"Combo", "n_combo_01", false},
};

}  // namespace

D2aBattleTest::D2aBattleTest(ovn::TaskBase* parent) : InstanceTask(parent) {
  // Fractional frames (flag bit 0); the layout stays on its first frame.
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  if (d2anime_) stopD2aTree(d2anime_);
  entries_.reserve(kEntryCount);
  for (const TableRow& row : kTable) {
    BattleTestEntry entry;
    entry.visible = row.visible;
    entry.label.assignCStr(row.label);
    entry.nodeName.assignCStr(row.node);
    entries_.push(entry);
  }
}

D2aBattleTest::~D2aBattleTest() {
  entries_.freeItems();
  ovn::memory::destroyTagged(d2anime_);
}

void D2aBattleTest::applyVisibility() {
  if (!d2anime_) return;
  for (const BattleTestEntry& entry : entries_) d2anime_->setObjectVisible(entry.nodeName.c_str(), entry.visible);
}

// Call it after query() has recorded the nodes; before that the entries hold the defaults 0, 0 and
// 1, which would gather every node at the origin. One scale goes to both channels 2 and 3.
void D2aBattleTest::applyPositions() {
  if (!d2anime_) return;
  for (const BattleTestEntry& entry : entries_) {
    const char* node = entry.nodeName.c_str();
    d2anime_->setObjectPos(node, entry.x, 0, 0);
    d2anime_->setObjectPos(node, entry.y, 1, 0);
    d2anime_->setObjectPos(node, entry.scale, 2, 0);
    d2anime_->setObjectPos(node, entry.scale, 3, 0);
  }
}

void D2aBattleTest::toggleDrawUi() {
  ovn::Config* config = ovn::Config::getInstance();
  // Without a config nothing happens, and the menu flag keeps its value too.
  if (!config) return;
  config->setSwitch(ovn::Config::kDrawUI, !config->isOn(ovn::Config::kDrawUI));
  menuFlag_ = false;
}

bool D2aBattleTest::query() {
  // With no layout there is nothing to wait for, so the task reports ready and the other methods
  // skip their layout work.
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // Over the battle HUD (layer 27), so that every placeholder reads whole.
  setD2aTreeLayer(d2anime_, kLayer);
  // The frame is applied before the transforms are read, so the recorded values are those of the
  // layout's current frame.
  d2anime_->applyCurrentFrame();
  applyVisibility();
  for (BattleTestEntry& entry : entries_) {
    float transform[5];
    // Reading looks the node up by the CRC-32 of its name, whereas the setters take the name
    // itself.
    d2anime_->getObjectTransform(ovn::crc32String(entry.nodeName.c_str()), transform);
    entry.x = transform[0];
    entry.y = transform[1];
    entry.scale = transform[2];
  }
  return true;
}

void D2aBattleTest::draw(float) {
  if (drawLayout_ && d2anime_) d2anime_->draw();
  if (drawFrame_) drawSafeArea();
}

// For 1920 x 1080 the result is 1728 x 972 at left 960 - 864 = 96 and top 540 - 486 = 54. Each
// half is truncated separately, so an odd size can sit a pixel off exact centre.
D2aBattleTest::SafeArea D2aBattleTest::safeArea(std::uint32_t renderWidth, std::uint32_t renderHeight) {
  // trunc(0.9 x size), exactly: 9 x size / 10 in integers.
  const std::int64_t w = renderWidth;
  // Widened to 64 bits so that the multiplication by 9 cannot overflow for any 32-bit size.
  const std::int64_t h = renderHeight;
  SafeArea area;
  area.width = static_cast<std::int32_t>(w * 9 / 10);
  area.height = static_cast<std::int32_t>(h * 9 / 10);
  area.left = static_cast<std::int32_t>(w / 2 - area.width / 2);
  area.top = static_cast<std::int32_t>(h / 2 - area.height / 2);
  return area;
}

void D2aBattleTest::drawSafeArea() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  if (!helper || !graphics) return;
  // The frame is drawn in the 2D coordinates the HUD places itself in, which
  // span the screen at any render size (1920 x 1080 by default).
  const std::uint32_t w = graphics->width2D_;
  const std::uint32_t h = graphics->height2D_;
  const SafeArea area = safeArea(w, h);
  const auto left = static_cast<float>(area.left);
  const auto top = static_cast<float>(area.top);
  const auto right = static_cast<float>(area.left + area.width);
  const auto bottom = static_cast<float>(area.top + area.height);
  // The first corner is repeated at the end to close the rectangle: five points make the four
  // segments passed below.
  const float corners[5][4] = {
      {left, top, 0, 0}, {right, top, 0, 0}, {right, bottom, 0, 0}, {left, bottom, 0, 0}, {left, top, 0, 0}};
  const std::uint32_t segments = 4;
  const float key = kFrameDepth;
  const std::uint32_t color = kFrameColor;
  const ovn::Draw2DOptions options{};
  helper->drawPolyline(corners, &segments, &key, &color, options, nullptr);
  // Halved as floats, unlike in safeArea(): a width of 1921 puts the centre line at 960.5.
  const float centreX = static_cast<float>(w) / 2.0f;
  const float centreY = static_cast<float>(h) / 2.0f;
  const float zero = 0.0f;
  const auto fullWidth = static_cast<float>(w);
  const auto fullHeight = static_cast<float>(h);
  // The centre lines run across the whole 2D space, past the edges of the safe-area rectangle.
  helper->drawLine(&centreX, &zero, &centreX, &fullHeight, &key, &color, options, nullptr);
  helper->drawLine(&zero, &centreY, &fullWidth, &centreY, &key, &color, options, nullptr);
}

}  // namespace vask
