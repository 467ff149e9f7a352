/*
 * Runs one row of the option list. The row's own layout carries caption, underline and line
 * cursor, while the value sits in a widget with a second layout, chosen by kind_ and loaded over
 * several frames. Until that has loaded, entries, values and disabled flags are only stored;
 * update polls isLoaded, which hands them over through onWidgetLoaded. After that, update moves
 * the widget's layout along with the row and draw draws it after the row.
 */
#include "game/menu/option/d2a_option_list_item.h"

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_value_widgets.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr float kFocusDepthOffset = -10.0f;
constexpr std::int32_t kWidgetLayer = 30;
constexpr std::int32_t kWidgetDepthLevel = 8;

// Has to cover the same kinds as makeWidget: a kind with no file gets no widget at all. Kinds 0
// and 1 share a layout but not a widget class.
const char* widgetFile(std::int32_t kind) {
  switch (kind) {
    case 0:
    case 1:
      return "list_g_option_one_00.d2b";
    case 2:
      return "list_g_option_half_00.d2b";
    case 3:
      return "list_g_option_third_00.d2b";
    case 4:
      return "list_g_option_quarter_00.d2b";
    case 5:
      return "option_g_checkbar_00.d2b";
    case 6:
      return "option_g_floatbar_00.d2b";
    case 7:
      return "list_g_option_side_00.d2b";
    default:
      return nullptr;
  }
}

// The kind fixes the class, and the rest of the row relies on it: kind 0 is cast to OptionTextBox
// and kind 6 to OptionFloatBar without a check.
OptionWidgetBase* makeWidget(std::int32_t kind, ovn::D2aTask* layout) {
  ovn::memory::MemoryAllocator* heap = ovn::memory::getCurrentAllocator();
  switch (kind) {
    case 0:
      return ovn::memory::createTagged<OptionTextBox>("OptionTextBox", heap, layout);
    case 1:
    case 2:
    case 3:
    case 4:
      return ovn::memory::createTagged<OptionSelectCheckBox>("OptionSelectCheckBox", heap, layout, kind);
    case 5:
      return ovn::memory::createTagged<OptionCheckBar>("OptionCheckBar", heap, layout);
    case 6:
      return ovn::memory::createTagged<OptionFloatBar>("OptionFloatBar", heap, layout);
    case 7:
      return ovn::memory::createTagged<OptionCheckMore>("OptionCheckMore", heap, layout);
    default:
      return nullptr;
  }
}

void destroyWidget(OptionWidgetBase*& widget) {
  // Made by createTagged as its own class: destroyed through the virtual
  // destructor, the block released with it.
  if (!widget) return;
  widget->~OptionWidgetBase();
  ovn::memory::release(widget);
  widget = nullptr;
}

}  // namespace

D2aOptionListItem::D2aOptionListItem(ovn::D2aTask* row, std::int32_t kind) : D2aFrexibleListItem(row), kind_(kind) {}

D2aOptionListItem::~D2aOptionListItem() {
  destroyWidget(widget_);
  ovn::memory::destroyTagged(widgetLayout_);
}

void D2aOptionListItem::onInitItem() {
  if (task_) task_->flags_ |= ovn::D2aTask::kFlagLoop;
  underline_ = D2aObjStateTable<d2a_states::kOptionUnderline>(findD2aChild(task_, "option_p_underline_00", 0));
  underline_.setState(0, false, true);
  caption_ = D2aObjStateTable<d2a_states::kOptionCaption>(findD2aChild(task_, "option_g_list_caption_00", 0));
  // The icon is looked up below the caption's task, so the caption has to be found first.
  captionIcon_ = D2aObjStateTable<d2a_states::kOptionCaptionIcon>(
      findD2aChild(caption_.task(), "option_p_list_caption_icon_00", 0));
  captionYellow_ = 0;
  setCaptionState(0);
  lineCursor_ = D2aObjInOutActiveDisable(ovn::crc32String("option_p_linecursor_00"),
                                         findD2aChild(task_, "option_g_linecursor_00", 0));
  createWidget();
}

void D2aOptionListItem::setCaptionState(std::int32_t state) {
  caption_.setState(state, false, true);
  // State 1 adds 1 and a yellow caption adds 2. A plain caption in state 1 gets icon 1, a yellow
  // one in state 0 gets icon 2.
  const std::int32_t icon = state == 1 ? (captionYellow_ ? 3 : 1) : (captionYellow_ ? 2 : 0);
  captionIcon_.setState(icon, false, true);
}

void D2aOptionListItem::createWidget() {
  if (widgetLayout_) {
    // This frame's drawing may still read the old layout.
    if (OptionD2aDelayDelete* deleter = OptionD2aDelayDelete::getInstance()) {
      deleter->add(widgetLayout_);
      widgetLayout_ = nullptr;
    } else {
      ovn::memory::destroyTagged(widgetLayout_);
    }
  }
  destroyWidget(widget_);
  widgetLoaded_ = 0;
  if (const char* file = widgetFile(kind_)) {
    widgetLayout_ = ovn::memory::createTagged<ovn::D2aTask>(file, ovn::memory::getHeap(0), file, 1);
    widget_ = makeWidget(kind_, widgetLayout_);
  }
  if (!widget_) {
    // A row without a widget counts as loaded, so nobody waits for it. This is why other methods
    // test widget_ as well as widgetLoaded_.
    widgetLoaded_ = 1;
    return;
  }
  const std::int32_t choices = widget_->choiceCount();
  // One cleared flag per choice of the new widget. Flags from an earlier setEntry are lost here,
  // so after a change of kind setEntry has to come after setKind.
  choiceDisabled_.resize(static_cast<std::uint32_t>(choices > 0 ? choices : 0));
  for (std::uint8_t& flag : choiceDisabled_) flag = 0;
}

void D2aOptionListItem::passDisabled() {
  if (widget_ && widgetLoaded_) widget_->setDisabled(choiceDisabled_, disabled_ != 0);
}

void D2aOptionListItem::setKind(std::int32_t kind, bool disabled) {
  // Stored before the branch, because passDisabled reads it now and, for a new kind,
  // onWidgetLoaded reads it once the widget is ready.
  disabled_ = disabled ? 1 : 0;
  if (kind != kind_) {
    widgetLoaded_ = 0;
    kind_ = kind;
    createWidget();
  } else {
    passDisabled();
  }
  setCaptionState(disabled ? 1 : 0);
}

void D2aOptionListItem::setEntry(const OptionListEntry& entry) {
  if (ovn::D2aTask* caption = caption_.task()) {
    ovn::SimpleStringWide title;
    if (entry.title != 0) {
      if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(entry.title, title, false);
    }
    // A title of 0 or a text that is not found blanks the caption, so a reused row does not keep
    // its former title.
    caption->setText("m_left_text_00", title.c_str() ? title.c_str() : u"");
  }
  // The widget's own count when it has fewer flags than the entry.
  const std::uint32_t flags = entry.choiceFlags.count();
  choiceDisabled_.resize(flags);
  // Only stored here; the widget receives the flags at the next passDisabled.
  for (std::uint32_t i = 0; i < flags; ++i) choiceDisabled_[i] = entry.choiceFlags[i];
  // The whole entry is kept, since applyValue also needs the item id and the choices, perhaps only
  // when the widget has loaded.
  entry_ = entry;
  if (widgetLoaded_) applyValue();
}

void D2aOptionListItem::setValue(const OptionListEntry& value) {
  // Drops what the widget shows before the new value goes in. The item id and the choices of
  // entry_ stay as setEntry left them.
  if (widgetLoaded_ && widget_) widget_->resetDisplay();
  entry_.value = value.value;
  entry_.text = value.text;
  entry_.number = value.number;
  applyValue();
}

// Reads the widget, not entry_, which does not follow the player's input. Only the field that
// belongs to the kind is written, and nothing before the widget has loaded, so the caller should
// fill out beforehand.
void D2aOptionListItem::getValue(OptionListEntry& out) const {
  if (!widgetLoaded_ || !widget_) return;
  switch (kind_) {
    case 6:
      out.number = static_cast<const OptionFloatBar*>(widget_)->value();
      break;
    case 0:
      out.text = static_cast<const OptionTextBox*>(widget_)->text();
      break;
    default:
      out.value = static_cast<std::uint32_t>(widget_->index());
      break;
  }
}

void D2aOptionListItem::applyValue() {
  if (!widget_ || !widgetLoaded_) return;
  const auto index = static_cast<std::int32_t>(entry_.value);
  switch (kind_) {
    case 0:
      widget_->setText(entry_.text.c_str(), index);
      return;
    case 6:
      widget_->setFloat(entry_.number);
      return;
    case 5:
      widget_->setChoices(entry_.choiceIds, index);
      return;
    default:
      break;
  }
  // Tested before the ids below, because here choiceIds[0] is a button or key number and would
  // otherwise be taken for a text id.
  if (entry_.itemId == kPadKeyItem || entry_.itemId == kKeyboardKeyItem) {
    // The first choice names the assigned button or key by its number.
    ovn::SimpleArray<ovn::SimpleStringWide> texts = entry_.choiceTexts;
    if (texts.count() == 0) texts.resize(1);
    const auto number = static_cast<std::int32_t>(entry_.choiceIds.count() ? entry_.choiceIds[0] : 0);
    texts[0].assignCStr(entry_.itemId == kPadKeyItem ? OptionListItemData::padEmoticonText(number)
                                                     : OptionListItemData::keyEmoticonText(number));
    widget_->setChoicesText(texts, index);
    return;
  }
  bool anyHash = false;
  // One id other than 0 is enough to use the ids: {0, 5} goes through setChoices, while {0, 0} or
  // an empty list falls back to the literal texts.
  for (std::uint32_t id : entry_.choiceIds) anyHash = anyHash || id != 0;
  if (anyHash) {
    widget_->setChoices(entry_.choiceIds, index);
  } else {
    widget_->setChoicesText(entry_.choiceTexts, index);
  }
}

void D2aOptionListItem::input(bool sound) {
  if (widgetLoaded_ && widget_ && !disabled_) widget_->input(sound);
}

// More than a query: the first call that finds the widget ready also sets it up, and later calls
// return at once, so the setup runs once per widget.
bool D2aOptionListItem::isLoaded() {
  if (widgetLoaded_) return true;
  if (!widget_) {
    widgetLoaded_ = 1;
    return true;
  }
  if (!widget_->isLoaded()) return false;
  // Set before onWidgetLoaded, because applyValue and passDisabled do nothing while it is 0.
  widgetLoaded_ = 1;
  onWidgetLoaded();
  return true;
}

void D2aOptionListItem::onWidgetLoaded() {
  widget_->setup();
  applyValue();
  widget_->setClip(clip_);
  // The float bar takes the x offset as it stands now, so setPosition should have run before the
  // widget finishes loading.
  if (kind_ == 6) static_cast<OptionFloatBar*>(widget_)->setOffsetX(widgetX_);
  setD2aTreeLayer(widgetLayout_, kWidgetLayer);
  setD2aTreeDepth(widgetLayout_, getUiDepth(kWidgetDepthLevel));
  widget_->setFocusLook(false);
  passDisabled();
}

void D2aOptionListItem::setItemState(std::int32_t state) {
  itemState_ = state;
  // Back to the base depth first, so that a state without an offset of its own undoes the focus
  // depth. With a base of 50 a focused row lies at 40, and focusing it again gives 40, not 30.
  setD2aTreeDepth(task_, baseDepth_);
  switch (state) {
    case kStateFocus:
      setD2aTreeDepth(task_, baseDepth_ + kFocusDepthOffset);
      if (widget_) widget_->setFocused(true);
      if (widget_ && widgetLoaded_) widget_->setFocusLook(false);
      lineCursor_.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
      break;
    // These two states share the focused depth but leave the widget's focus and the line cursor as
    // they were.
    case 1:
    case 2:
      setD2aTreeDepth(task_, baseDepth_ + kFocusDepthOffset);
      break;
    case kStateLeave:
      if (widget_) widget_->setFocused(false);
      // Leaving is the one state that passes true, the argument setWidgetFocus calls animate; the
      // other states pass false.
      if (widget_ && widgetLoaded_) widget_->setFocusLook(true);
      lineCursor_.setState(D2aObjInOutActiveDisable::kClose, false, true);
      break;
    case kStateUnfocus:
    case kStateUnfocusDisabled:
      if (widget_) widget_->setFocused(false);
      if (widget_ && widgetLoaded_) widget_->setFocusLook(false);
      lineCursor_.setState(D2aObjInOutActiveDisable::kShowDisabled, false, true);
      break;
    default:
      break;
  }
  passDisabled();
}

void D2aOptionListItem::setPosition(float xOffset, bool fixed, float y) {
  // The pattern node's x plus the offset: 400 and 20 give 420. It is read once here, while y is
  // followed in update.
  widgetX_ = d2aPosKey(task_, ovn::crc32String("n_pos_pattern"), 0) + xOffset;
  // Once given, a fixed y stays: a later call with fixed false changes only x.
  if (fixed) {
    fixedY_ = y;
    hasFixedY_ = 1;
  }
}

void D2aOptionListItem::resetValueWidget() {
  if (widgetLoaded_ && widget_) widget_->resetDisplay();
}

void D2aOptionListItem::setDisplay(bool display) {
  D2aFrexibleListItem::setDisplay(display);
  if (widgetLoaded_ && widget_) widget_->setVisible(display);
}

void D2aOptionListItem::setWidgetAlpha(float alpha) {
  // Takes alpha as a fraction and scales it to the colour range, so 0.5 becomes 127.5.
  if (widgetLoaded_ && widgetLayout_) widgetLayout_->setObjectColorChannel("_root_", alpha * 255.0f, 0);
}

void D2aOptionListItem::setWidgetFocus(bool focus, bool animate) {
  if (!widget_) return;
  // The focus itself is passed on even while loading; only the look has to wait for the layout.
  widget_->setFocused(focus);
  if (widgetLoaded_) widget_->setFocusLook(animate);
}

void D2aOptionListItem::update(float dt) {
  D2aFrexibleListItem::update(dt);
  underline_.update(dt);
  lineCursor_.update(dt);
  caption_.update(dt);
  captionIcon_.update(dt);
  if (!widgetLayout_ || !widget_) return;
  // While loading, the row's own parts above still run, but the widget is neither placed nor
  // updated.
  if (!widgetLoaded_) {
    isLoaded();
    return;
  }
  // Without a fixed y the widget takes the row's root y each frame and so scrolls with it.
  // Component 0 is x and 1 is y, both set before the layout's update.
  const float y = hasFixedY_ ? fixedY_ : d2aPosKey(task_, ovn::crc32String("_root_"), 1);
  widgetLayout_->setObjectPos("_root_", widgetX_, 0, 0);
  widgetLayout_->setObjectPos("_root_", y, 1, 0);
  if (kind_ == 6) static_cast<OptionFloatBar*>(widget_)->setRowY(y);
  widgetLayout_->update(dt);
  widget_->update(dt);
}

void D2aOptionListItem::draw() {
  D2aFrexibleListItem::draw();
  if (!widgetLoaded_ || !widgetLayout_) return;
  widgetLayout_->draw();
  // The float bar's box is a layout of its own that the widget layout's draw does not cover.
  if (kind_ == 6) {
    if (ovn::D2aTask* box = static_cast<OptionFloatBar*>(widget_)->boxLayout()) box->draw();
  }
}

}  // namespace vask
