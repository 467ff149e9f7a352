#pragma once
// D2aDressCustomize: the screen of the dress customise page (26): the
// layout "basecamp_l_mcode_custom_00.d2b" (root 0 "in", 1 "loop", 2 "out")
// with the player's resources ("com_p_resource_player_00"), the equipped
// dress's panel ("basecamp_g_mcode_equip_00"), the preview of the dress
// under the cursor ("com_g_mcode_custom_00") and the owned dresses in a
// list window of eight rows. It holds the working copy of the 200 owned
// dresses and the equipped slot (-1 none) between the page's load and
// store.
//
// Rows are the slots of the dresses of an id above 0, sorted: always by
// ascending id first; sort mode 2 then puts the higher rank first and the
// plus variant before the plain one of a rank, mode 3 the newest first
// (dates by year, month, day, then the time of day). The tab keys step the
// mode 1, 2, 3, 1 (and back 1, 3, 2, 1), the list titled
// "SYS_MENU_2-1-2_list_title_1", "_3" or "_4".
//
// D2aObjMcodeEquip: the equipped dress's panel: "m_name_00", the rank icon
// "com_g_icon_mcode_00", the dress panel "com_g_mcode_custom_00" and the
// equip mark "t_icon_equip_00" of the language.
//
// The page makes the screen as a child of its menu task; phases are those
// of D2ABaseTask, driven by the page (1 on open, 3 on close).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/save/user_values.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"
#include "game/ui/install_skills.h"

namespace vask {

struct PlayerResources;

class D2aObjMcodeEquip : public D2aObjSimpleInLoop {
public:
  static constexpr const char* kLayoutName = "basecamp_g_mcode_equip_00";

  D2aObjMcodeEquip() = default;
  explicit D2aObjMcodeEquip(ovn::D2aTask* task);

  // The equip mark's file of a language (language 1's for one without its
  // own); null for none.
  static const char* equipMarkFile(std::int32_t language);

  void update(float dt) override;
  // The charm skills and the install skills with their levels.
  void setDress(const DressInstance& dress);
  void setName(const char16_t* text);
  void setRank(std::int32_t rank, bool plus);
  void showRank(bool shown) { rankIcon_.setDisplay(shown); }
  void setEquipMark(std::int32_t language);

  const D2aObjTextureIcon& rankIcon() const { return rankIcon_; }
  const D2aObjMcodeCustom& dress() const { return dress_; }

private:
  D2aObjTextureIcon rankIcon_;
  D2aObjMcodeCustom dress_;
};

class D2aDressCustomize final : public D2ABaseTask {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_mcode_custom_00.d2b";
  static constexpr std::int32_t kDressSlots = kDressInstanceCount;
  static constexpr std::int32_t kRows = 8;
  enum SortMode : std::int32_t { kSortById = 1, kSortByRank = 2, kSortByTime = 3 };

  explicit D2aDressCustomize(ovn::TaskBase* parent);
  ~D2aDressCustomize() override;

  // The layout loaded, the list window loaded and configured, the parts
  // bound and the list titled (once).
  bool query() override;
  void draw(float dt) override;

  // The dress of a slot (copied in), of a row (slot 0 for a row outside the
  // rows); null for a slot outside the dresses.
  void setDressRecord(std::int32_t slot, const DressInstance& dress);
  const DressInstance* getDressRecord(std::int32_t slot) const;
  const DressInstance* getRowDress(std::int32_t row) const;
  void setEquipped(std::int32_t slot) { equipped_ = slot; }
  std::int32_t getEquipped() const { return equipped_; }
  void setResources(const PlayerResources& resources);
  // The list's current row (0 without a list).
  std::int32_t currentRow() const;
  // The slot of a row; 0 for a row outside the rows.
  std::int32_t rowSlot(std::int32_t row) const;

  // The list's frame: a move shows the preview; a decision equips the row's
  // dress. True when it decided.
  bool handleList();
  void unequip();
  void prevSortMode();
  void nextSortMode();
  void showPreview();
  void showEquipped();
  // Rows whose new mark the list cleared (or the current row's) lose it,
  // in the dress too.
  void clearNewMarks();

  // The rows of the dresses, sorted by the mode.
  void rebuildOrder();
  static void sortOrder(ovn::SimpleVector<std::int32_t>& order, const ovn::SimpleVector<DressInstance>& dresses,
                        std::int32_t mode);
  static const char* listTitleKey(std::int32_t mode);

  std::int32_t sortMode() const { return sortMode_; }
  const ovn::SimpleVector<std::int32_t>& order() const { return order_; }
  const FlexibleListRecords& listItems() const { return listItems_; }
  const ovn::SimpleVector<DressInstance>& dresses() const { return dresses_; }
  D2aFlexibleListScrollMenu& list() { return list_; }
  const D2aObjMcodeEquip& equipPanel() const { return equipPanel_; }
  const D2aObjMcodeCustom& preview() const { return preview_; }
  const D2aObjPlayerResource& resourcePanel() const { return resourcePanel_; }
  const D2aObjSimpleInLoopOut2& root() const { return root_; }

protected:
  bool prepare() override;
  void enterPhaseIn() override;
  void enterPhaseOut() override;
  void onPhaseIn(float dt) override;
  void onPhaseOut(float dt) override;
  void onUpdate(float dt) override;

private:
  void buildListItems();
  void applyItems(std::int32_t cursor, bool rebuild);
  void setTitle();

  D2aObjSimpleInLoopOut2 root_;
  D2aObjPlayerResource resourcePanel_;
  D2aObjMcodeEquip equipPanel_;
  D2aObjMcodeCustom preview_;
  D2aObjSimpleInLoopOut2 listWindow_;
  D2aFlexibleListScrollMenu list_;
  FlexibleListRecords listItems_;
  ovn::SimpleVector<std::int32_t> order_;
  std::int32_t sortMode_ = kSortById;
  ovn::SimpleVector<DressInstance> dresses_;
  std::int32_t equipped_ = -1;
  DressInstance emptyDress_;
  bool ready_ = false;
  bool listConfigured_ = false;
};

}  // namespace vask
