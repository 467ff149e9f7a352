#pragma once
// D2aOptionListItem: one row of an option list: the item's title on a
// caption bar ("option_g_list_caption_00" with its icon
// "option_p_list_caption_icon_00"), an underline ("option_p_underline_00"),
// a line cursor ("option_g_linecursor_00", "option_p_linecursor_00" inside)
// marking the focused row, and the value widget of the item's widget type
// on a layout of its own:
//   -1 none (a button row), 0 text box "list_g_option_one_00.d2b",
//   1-4 choice buttons "list_g_option_one_00" / "_half_" / "_third_" /
//   "_quarter_", 5 check bar "option_g_checkbar_00.d2b", 6 float bar
//   "option_g_floatbar_00.d2b", 7 side selector "list_g_option_side_00.d2b";
//   any other type is a button row.
//
// Binding the row to an entry of the same widget type keeps the widget and
// re-applies the values; another type replaces it, the old layout going to
// the layout deleter (its drawing may still be queued). Until the new
// widget has loaded the row shows and takes nothing of it; a button row is
// loaded at once. A disabled item greys its caption, passes the flag to
// its widget and ignores input.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/render/draw/draw_helper.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class OptionWidgetBase;

namespace d2a_states {
inline constexpr R kOptionUnderline[] = {{"loop", R::kGo, 0}, {"loop_yellow", R::kGo, 1}, {"loop_short", R::kGo, 2},
                                         {"none", R::kGo, 3}};
inline constexpr R kOptionCaption[] = {{"loop", R::kGo, 0}, {"loop_disable", R::kGo, 1}};
inline constexpr R kOptionCaptionIcon[] = {{"loop_blue", R::kGo, 0}, {"loop_blue_grayout", R::kGo, 1},
                                           {"loop_yellow", R::kGo, 2}, {"loop_yellow_grayout", R::kGo, 3}};
}  // namespace d2a_states

class D2aOptionListItem final : public D2aFrexibleListItem {
public:
  static constexpr std::int32_t kButtonRow = -1;
  static constexpr std::int32_t kPadKeyItem = 43;
  static constexpr std::int32_t kKeyboardKeyItem = 44;
  // Item states of the list (setItemState).
  enum ItemState : std::int32_t { kStateFocus = 0, kStateLeave = 3, kStateUnfocus = 4, kStateUnfocusDisabled = 10 };

  // The row on its layout; no widget until setup.
  D2aOptionListItem(ovn::D2aTask* row, std::int32_t kind);
  // The widget and its layout go at once.
  ~D2aOptionListItem() override;

  // The parts bound, then the widget of the kind made.
  void onInitItem() override;
  void setKind(std::int32_t kind, bool disabled);
  void setEntry(const OptionListEntry& entry);
  // Integer, text and number of value go into the entry's copy and show.
  void setValue(const OptionListEntry& value);
  // The widget's value into out by kind: 6 the number, 0 the text, -1
  // nothing, others the integer.
  void getValue(OptionListEntry& out) const;
  void input(bool sound);
  void setItemState(std::int32_t state) override;
  void setPosition(float xOffset, bool fixed, float y);
  bool isLoaded();
  void resetValueWidget();
  void setDisplay(bool display) override;
  void setWidgetAlpha(float alpha);
  void setWidgetFocus(bool focus, bool animate);
  void setClip(const ovn::ClipRect& clip) { clip_ = clip; }
  void update(float dt) override;
  void draw() override;

  std::int32_t kind() const { return kind_; }
  bool isDisabled() const { return disabled_ != 0; }
  bool isWidgetLoaded() const { return widgetLoaded_ != 0; }
  const OptionListEntry& entry() const { return entry_; }
  ovn::D2aTask* widgetLayout() const { return widgetLayout_; }
  OptionWidgetBase* widget() const { return widget_; }
  const D2aObjStateTable<d2a_states::kOptionCaption>& caption() const { return caption_; }
  const D2aObjStateTable<d2a_states::kOptionCaptionIcon>& captionIcon() const { return captionIcon_; }
  float widgetX() const { return widgetX_; }

private:
  void createWidget();
  void onWidgetLoaded();
  void applyValue();
  void setCaptionState(std::int32_t state);
  void passDisabled();

  std::int32_t kind_;
  ovn::SimpleArray<std::uint8_t> choiceDisabled_;
  std::uint8_t disabled_ = 0;
  std::uint8_t widgetLoaded_ = 0;
  std::uint8_t hasFixedY_ = 0;
  float widgetX_ = 0.0f;
  float fixedY_ = 0.0f;
  ovn::ClipRect clip_;
  OptionListEntry entry_;
  ovn::D2aTask* widgetLayout_ = nullptr;
  OptionWidgetBase* widget_ = nullptr;
  D2aObjStateTable<d2a_states::kOptionUnderline> underline_;
  D2aObjStateTable<d2a_states::kOptionCaption> caption_;
  D2aObjStateTable<d2a_states::kOptionCaptionIcon> captionIcon_;
  std::int32_t captionYellow_ = 0;
  D2aObjInOutActiveDisable lineCursor_;
};

}  // namespace vask
