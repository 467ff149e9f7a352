#pragma once
// The small panels of the home base's crafting and customisation screens,
// each a state object over one layout whose text objects it fills from the
// text database and from the numbers its owner passes:
// - D2aObjQpCounter: the QP cost with the player's possession;
// - D2aObjResourceCounter: one material cost with its icon;
// - D2aObjCraftCost: a QP counter and three resource counters;
// - D2aObjMcodePanel: a talisman's name with its icon;
// - D2aObjDatePanel: a dated title whose background grows with the title.
// Numbers are plain decimals; a null text and an emptied number show the
// empty text. Without a layout every operation does nothing; without the
// text database the panels write none of the database's texts.
//
// Threads: the owning screen's phases.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"

namespace vask {

// The resource kinds a craft costs (0 to 2) and the kinds a possession
// table holds (the icon strip's four pictures).
inline constexpr std::int32_t kCraftResourceCount = 3;
inline constexpr std::int32_t kCraftResourceKinds = 4;

// What a craft costs: QP and the amount of each resource by index.
struct CraftNeeds {
  std::int32_t qp = 0;
  std::int32_t resources[kCraftResourceCount] = {};
};

// What the player holds: QP and the amount of each resource by kind.
struct CraftHaves {
  std::int32_t qp = 0;
  std::int32_t resources[kCraftResourceKinds] = {};
};

// 0 "loop", 1 "disable"; "m_qp_00", "m_qp_have_00", "m_qp_coron_00",
// "m_qp_number_00" (held) and "m_qp_need_number_00".
class D2aObjQpCounter : public D2aObjLoopDisable {
public:
  enum State : std::int32_t { kLoop = 0, kDisable = 1 };
  D2aObjQpCounter() = default;
  // With fillCaptions the three captions from the database; both numbers
  // emptied.
  D2aObjQpCounter(ovn::D2aTask* task, bool fillCaptions);

  void setQpNeed(std::int32_t n);
  void setQpHave(std::int32_t n);
  void clearQpNeed();
  void clearQpHave();
  void setQpLabel(const char16_t* text);
  void setQpHaveLabel(const char16_t* text);
  void setQpColon(const char16_t* text);
  // The held caption, its colon and the held number together.
  void setQpHaveVisible(bool visible);
};

// 0 "loop"; "m_resource_x_00", "m_resource_have_00", "m_resource_coron_00",
// "m_resource_number_00" (held), "m_resource_need_number_00" and the icon
// "t_icon_resource_craft_00", a strip of four pictures.
class D2aObjResourceCounter : public D2aObjSimpleLoop2 {
public:
  D2aObjResourceCounter() = default;
  // Kind -1; with fillCaptions the three captions from the database.
  D2aObjResourceCounter(ovn::D2aTask* task, bool fillCaptions);

  // Kinds 0 to 2 show their picture of the strip; any kind is recorded.
  void setResourceKind(std::int32_t kind);
  std::int32_t getResourceKind() const { return kind_; }
  void setResourceNeed(std::int32_t n);
  void setResourceHave(std::int32_t n);
  void setResourceLabel(const char16_t* text);
  void setResourceHaveLabel(const char16_t* text);
  void setResourceColon(const char16_t* text);

private:
  std::int32_t kind_ = -1;
};

// 0 "loop"; "m_caption_page_00", "m_caption_00", the QP counter on the
// child "basecamp_p_craft_item_qp_00" and one resource counter on each of
// the first three children "basecamp_p_craft_item_resource_00".
class D2aObjCraftCost : public D2aObjSimpleLoop2 {
public:
  D2aObjCraftCost() = default;
  // The counters built with their captions and playing "loop"; with
  // fillCaptions the panel's two captions from the database.
  D2aObjCraftCost(ovn::D2aTask* task, bool fillCaptions);

  // The panel, the QP counter, every resource counter.
  void update(float dt) override;
  void setCaptionPage(const char16_t* text);
  void setCaption(const char16_t* text);
  // The QP need; then the resource amounts from index 2 down to 0, each
  // above 0 on the next free counter (its need, its kind = the index,
  // shown); the counters left over hidden. Nothing with fewer than three
  // counters.
  void setNeeds(const CraftNeeds& needs);
  // The QP held; every shown counter the amount of its own kind (a kind
  // outside the table leaves its number).
  void setHaves(const CraftHaves& haves);
  // The QP need emptied, the QP held n, every resource counter hidden.
  void setQpOnly(std::int32_t n);

  const D2aObjQpCounter& qpCounter() const { return qp_; }
  const ovn::SimpleVector<D2aObjResourceCounter>& resourceCounters() const { return resources_; }

private:
  D2aObjQpCounter qp_;
  ovn::SimpleVector<D2aObjResourceCounter> resources_;
};

// 0 "loop"; "m_name_00", "m_caption_00" and the talisman icon on the child
// of the reference "com_g_icon_mcode_00" (hidden until a code is set).
class D2aObjMcodePanel : public D2aObjSimpleLoop2 {
public:
  D2aObjMcodePanel() = default;
  D2aObjMcodePanel(ovn::D2aTask* task, bool fillCaption);

  void update(float dt) override;
  void setName(const char16_t* text);
  void setCaption(const char16_t* text);
  // Shows the icon with the code.
  void setCode(std::int32_t kind, bool alternate);
  // The reference object alone.
  void setIconVisible(bool visible);
  const D2aObjTextureIcon& codeIcon() const { return icon_; }

private:
  D2aObjTextureIcon icon_;
};

// 0 "loop"; "m_date_title_00", "m_date_coron_00", "m_date_00" and the
// background "t_bg_00", which grows to the left by the width the title
// takes beyond 108 (and shrinks by the width a shorter one lacks).
class D2aObjDatePanel : public D2aObjSimpleLoop2 {
public:
  // The title width the layout's background is made for.
  static constexpr float kTitleWidth = 108.0f;

  D2aObjDatePanel() = default;
  // The background as the layout has it is kept for every fit; then
  // setTitleKind and the date emptied.
  D2aObjDatePanel(ovn::D2aTask* task, std::int32_t titleKind);

  // 0 sets nothing; 1 and 2 the title text ("SYS_MENU_2-1-3-1_preview_title_2",
  // "SYS_MENU_2-1-3-2_preview_title_2") and the fit; every kind but 0 the
  // colon.
  void setTitleKind(std::int32_t kind);
  void setTitle(const char16_t* text);
  // The date text of the database with "[year]", "[month]" and "[day]"
  // from the save data's 16-byte time stamp; null empties it.
  void setDate(const std::uint8_t* timeStamp);
  void clearDate();
  void setColon(const char16_t* text);

private:
  void fitBackground(const char16_t* title);

  float bgX_ = 0.0f;
  float bgW_ = 0.0f;
};

}  // namespace vask
