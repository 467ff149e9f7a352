#pragma once
// The dress detail window the dress screens (customise, page 26, and craft,
// page 28) open over their list: the dress's name and rank icon, its four
// charm skills with their descriptions (the cool-down written into the
// text) and its four install-skill slots with level, description and
// effect texts.
//
// D2aDressDetail is the view: a task owning "basecamp_l_mcode_detail_00.d2b"
// (root 0 "in", 1 "loop", 2 "out"; the rank icon "com_g_icon_mcode_00",
// four "list_g_item_detail_ccast_00" and four
// "list_g_item_detail_iskill_00"), one at a time, made by the page that
// needs it. It builds its parts once its layout tree has loaded, and
// updates and draws only between show and deactivate.
//
// DressDetailWindow is the page's controller (a MenuPopupBase: open plays
// UI sound 6 and dims, close sound 7), which turns a dress record into the
// view's texts. Opened from the craft page it shows the unknown text in
// place of the effect numbers (a crafted dress draws its levels). Without
// the view every window operation is harmless and opening and closing
// complete at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"
#include "game/ui/menu_popup_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct DressInstance;
class D2aObjCharmSkillEntry;
class D2aObjInstallSkillListItem;

// A charm skill as the view's item shows it (id 0: cleared).
struct DressCcastEntry {
  std::int32_t skillId = 0;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide description;
};

// An install skill as the view's item shows it (id 0 or below: hidden).
// The window passes no boost, so the item hides its boost number.
struct DressIskillEntry {
  std::int32_t skillId = 0;
  std::int32_t level = 0;
  std::int32_t boost = 0;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide description;
  ovn::SimpleStringWide effects[2];
};

class D2aDressDetail final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_mcode_detail_00.d2b";
  static constexpr std::int32_t kItemCount = 4;
  static constexpr std::int32_t kLayer = 30;

  // Makes the view under parent when none exists and a parent is given;
  // the instance.
  static D2aDressDetail* create(ovn::TaskBase* parent, float depth);
  static D2aDressDetail* getInstance();
  ~D2aDressDetail() override;

  bool query() override { return isReady(); }
  void execute(float dt) override { update(dt); }
  void draw(float dt) override;

  // False until the layout tree has loaded; then the parts are built (once).
  bool isReady();
  void update(float dt);

  // Active, the root plays "in".
  void show();
  // The root plays "out".
  void hide();
  void deactivate() { active_ = false; }
  // False while the root plays "in" (or "out").
  bool isOpened() const;
  bool isClosed() const;
  bool isActive() const { return active_; }

  // The rank icon shown in the rank's cell (plus: its plus variant) and
  // the name in "m_name_00".
  void setHeader(std::int32_t rank, bool plus, const char16_t* name);
  // Indices outside the items are ignored.
  void setCcast(std::int32_t index, const DressCcastEntry& entry);
  void setIskill(std::int32_t index, const DressIskillEntry& entry, bool craft, bool joinEffects);
  // The icon hidden, the hidden text as the name, every item cleared.
  void clear();

  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjSimpleInLoopOut2& root() const { return root_; }
  const D2aObjTextureIcon& rankIcon() const { return rankIcon_; }
  std::uint32_t ccastItemCount() const { return ccastItems_.count(); }
  const D2aObjCharmSkillEntry* ccastItem(std::int32_t index) const;
  std::uint32_t iskillItemCount() const { return iskillItems_.count(); }
  const D2aObjInstallSkillListItem* iskillItem(std::int32_t index) const;

private:
  D2aDressDetail(ovn::TaskBase* parent, float depth);
  void build();

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 root_;
  D2aObjTextureIcon rankIcon_;
  ovn::SimpleVector<D2aObjCharmSkillEntry*> ccastItems_;
  ovn::SimpleVector<D2aObjInstallSkillListItem*> iskillItems_;
  float depth_ = 0.0f;
  bool active_ = false;
  bool built_ = false;
};

class DressDetailWindow final : public MenuPopupBase {
public:
  static constexpr std::int32_t kCraftPage = 28;
  static constexpr std::int32_t kFilterLayer = 30;
  static constexpr std::int32_t kKeyHelpKind = 3;

  // The owning page's id (28 craft, 26 customise).
  explicit DressDetailWindow(std::int32_t pageId);
  ~DressDetailWindow() override;

  // The dress's texts into the view (nothing without the view or the text
  // database); a null record or one of id 0 clears the view.
  void setDress(const DressInstance* dress);

  void onOpen() override;
  bool open() override;
  void close() override;
  void onClosed() override;
  bool isOpenDone() override;
  bool isCloseDone() override;

  // Effect e (0 or 1) of install-skill slot s as setDress filled it: kind
  // first (-1 for none), then three values; null outside the table.
  const float* effect(std::int32_t slot, std::int32_t e) const;

private:
  float effects_[4][2][4] = {};
};

}  // namespace vask
