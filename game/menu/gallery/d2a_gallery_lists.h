#pragma once
// The views beside the gallery's list windows, plain members of their
// pages, each showing the entry under the list cursor and carrying the
// completion badge (D2aGalleryPercentBadge) on "gallery_p_percent_00":
//
// - D2aGalleryEncyclopedia ("gallery_l_encyclopedia_00.d2b"): the entry's
//   title and text on the panel "gallery_p_encyclopedia_00"; a title with a
//   ruby tag ("<ruby/") shows on the ruby line, in language 0 only.
// - D2aGalleryEvent ("gallery_l_voice_00.d2b"): the stand picture of the
//   character of the event under the cursor on "com_g_charapic_menu_00".
//   Its layout shows from the moment it has loaded; open brings in only
//   the badge.
// - D2aGalleryMcode ("gallery_l_mcode_00.d2b"): the dress under the cursor:
//   its caption (name and icon) on "basecamp_g_craft_mcode_00" and the
//   dress panel "com_g_mcode_custom_00" of that caption.
// - D2aGalleryInstallSkill ("gallery_l_iskill_00.d2b"): the install skill
//   under the cursor on "basecamp_g_craft_iskill_result_00".
// Both hide the craft date "basecamp_p_craft_date_00" their layouts share
// with the workshop's screens.
//
// Construction starts loading; isLoaded answers false until the layout
// (and the event view's picture) have loaded, binding the parts on the
// way. A missing child leaves its part unbound and the view still loads.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_craft_cost.h"
#include "game/ui/d2a_craft_panels.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class CommonMenuHeroPicture;
struct DressInstance;

namespace d2a_states {
inline constexpr R kInLoopChangeOut[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}, {"change", R::kGo, 1},
                                         {"out", R::kClose, 0}};
}  // namespace d2a_states

// 0 "in", 1 "loop", 2 "change", 3 "out"; 0 to 2 go on to "loop"; "out"
// stops on its last frame and ends.
class D2aObjInLoopChangeOut : public D2aObjStateTable<d2a_states::kInLoopChangeOut> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kChange = 2, kOut = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aGalleryEncyclopedia {
public:
  static constexpr const char* kFile = "gallery_l_encyclopedia_00.d2b";

  D2aGalleryEncyclopedia();
  ~D2aGalleryEncyclopedia();
  D2aGalleryEncyclopedia(const D2aGalleryEncyclopedia&) = delete;
  D2aGalleryEncyclopedia& operator=(const D2aGalleryEncyclopedia&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();
  void setEntryText(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& text);
  void playChange();

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjInLoopChangeOut& entryPanel() const { return entryPanel_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleLoop2 rootAnim_;
  D2aObjInLoopChangeOut entryPanel_;
  D2aGalleryPercentBadge badge_;
  bool setupDone_ = false;
};

class D2aGalleryEvent {
public:
  static constexpr const char* kFile = "gallery_l_voice_00.d2b";

  D2aGalleryEvent();
  ~D2aGalleryEvent();
  D2aGalleryEvent(const D2aGalleryEvent&) = delete;
  D2aGalleryEvent& operator=(const D2aGalleryEvent&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();
  bool isClosed() const;
  // The character's picture comes in; -1 takes it out (at once when it is
  // not playing). The kind shown already changes nothing unless forced.
  void setHero(std::int32_t kind, bool force);

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }
  CommonMenuHeroPicture* picture() const { return picture_; }
  std::int32_t shownHero() const { return shownHero_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aGalleryPercentBadge badge_;
  CommonMenuHeroPicture* picture_ = nullptr;
  std::int32_t shownHero_ = -1;
  std::int32_t loadStep_ = 0;
};

class D2aGalleryMcode {
public:
  static constexpr const char* kFile = "gallery_l_mcode_00.d2b";

  D2aGalleryMcode();
  ~D2aGalleryMcode();
  D2aGalleryMcode(const D2aGalleryMcode&) = delete;
  D2aGalleryMcode& operator=(const D2aGalleryMcode&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();
  // The caption's name and icon (kind 0 to 4, -1 none; the dress's bonus
  // bit picks the plus variant). A locked row passes its locked text, -1
  // and a blank dress.
  void setDress(const char16_t* name, std::int32_t iconKind, const DressInstance& dress);

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjMcodePanel& caption() const { return caption_; }
  const D2aObjMcodeCustom& mcode() const { return mcode_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 rootAnim_;
  D2aObjMcodePanel caption_;
  D2aObjMcodeCustom mcode_;
  D2aGalleryPercentBadge badge_;
  bool setupDone_ = false;
};

class D2aGalleryInstallSkill {
public:
  static constexpr const char* kFile = "gallery_l_iskill_00.d2b";

  D2aGalleryInstallSkill();
  ~D2aGalleryInstallSkill();
  D2aGalleryInstallSkill(const D2aGalleryInstallSkill&) = delete;
  D2aGalleryInstallSkill& operator=(const D2aGalleryInstallSkill&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();
  void setSkill(const SkillEntryRecord& skill);

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aCraftSkillResult& skillPanel() const { return skillPanel_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 rootAnim_;
  D2aCraftSkillResult skillPanel_;
  D2aGalleryPercentBadge badge_;
  bool setupDone_ = false;
};

}  // namespace vask
