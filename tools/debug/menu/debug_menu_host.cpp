/*
 * Connects the debug menu to the engine: pads and keyboard as its input, the debug draw functions
 * as its output, and the render configuration's window hooks as a source of folders and items.
 * Installing creates the menu first and then hands it these connections; removing takes them away
 * before the menu is destroyed. Separately, a poll compares the menu with what it saw last time
 * and reports opening, closing, switch changes and finished number edits as text lines. That
 * comparison rests on file-level state, so it sees only what differs between two polls.
 */
#include "tools/debug/menu/debug_menu_host.h"

#include <cstdint>
#include <string>

#include "engine/app/debug_draw.h"
#include "engine/diag/mindows.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/render/config/render_config.h"

namespace ovn {
namespace {

// The pad layer's current pad and the keyboard, as the menu reads them.
class EngineInput final : public MindowsInput {
public:
  bool hasController() override { return Controller::getInstance() != nullptr; }
  void selectActivePad() override {
    if (Controller* pad = Controller::getInstance()) pad->selectCurrentPad();
  }
  std::int32_t getOwner() override {
    const Controller* pad = Controller::getInstance();
    return pad ? pad->focusOwner_ : 0;
  }
  void setOwner(std::int32_t owner) override {
    if (Controller* pad = Controller::getInstance()) pad->setFocusOwner(owner);
  }
  std::int32_t getReader() override {
    const Controller* pad = Controller::getInstance();
    return pad ? pad->reader_ : 0;
  }
  void setReader(std::int32_t reader) override {
    if (Controller* pad = Controller::getInstance()) pad->setReader(reader);
  }
  // Without a controller the three button masks read 0, so the menu sees no buttons rather than
  // needing its own check.
  std::uint64_t padHeld() override { return current() ? current()->held : 0; }
  std::uint64_t padPressed() override { return current() ? current()->pressed : 0; }
  std::uint64_t padRepeat() override { return current() ? current()->repeat : 0; }
  bool hasKeyboard() override { return Keyboard::getInstance() != nullptr; }
  bool isKeyboardActive() override {
    const Keyboard* keys = Keyboard::getInstance();
    return keys && keys->isEnabled();
  }
  bool isKeyHeld(std::uint16_t code) override { return keyDown(Keyboard::kHeld, code); }
  bool isKeyPressed(std::uint16_t code) override { return keyDown(Keyboard::kPressed, code); }
  bool isKeyRepeated(std::uint16_t code) override { return keyDown(Keyboard::kRepeat, code); }

private:
  // Looks the slot up anew on every call, so a change of the current pad takes effect at the next
  // read.
  static const Controller::PadSlot* current() {
    const Controller* pad = Controller::getInstance();
    return pad ? &pad->slot(static_cast<std::int32_t>(pad->getCurrentPad())) : nullptr;
  }
  static bool keyDown(std::int32_t table, std::uint16_t code) {
    const Keyboard* keys = Keyboard::getInstance();
    return keys && keys->isDown(table, code);
  }
};

// The menu is given this object's address, so it has static lifetime and is detached in remove.
EngineInput engineInput;
bool installed = false;

// The render configuration's folder operations over the menu's tree.
MindowsFolder* addFolder(MindowsFolder* parent, const char* name) {
  Mindows* menu = Mindows::getInstance();
  if (!menu) return nullptr;
  // A null parent means the top level of the menu.
  MindowsFolder* folder = (parent ? parent : menu->getRootFolder())->addFolder(name);
  // The menu's temporary folder is not passed on as a real one. The caller gets null instead,
  // which addItem and clearFolder ignore.
  return folder == menu->getTempFolder() ? nullptr : folder;
}

std::uint32_t toUnsigned(float value) {
  // Written as a negated comparison so that NaN gives 0 as well as negative values: -1 becomes 0,
  // 2.7 becomes 2.
  if (!(value > 0.0f)) return 0;
  // The literal rounds to 2 to the power 32 as a float, so each value that reaches the cast is
  // below that and fits. Larger ones are clamped, since converting them would be undefined.
  return value >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

void addItem(MindowsFolder* folder, const DebugItem& item) {
  if (!folder || !item.value) return;
  // Only the float-based kinds use this pointer. The kind must match what value really points to,
  // because nothing here can check it.
  float* floats = static_cast<float*>(item.value);
  switch (item.kind) {
    case kDebugItemBool:
      folder->addBool(item.label, static_cast<bool*>(item.value), item.callback, item.userData);
      break;
    case kDebugItemFloat:
      folder->addFloat(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
    case kDebugItemInt:
      // Limits and step are converted without the clamping the unsigned case has, so they must lie
      // within the int32 range.
      folder->addInt(item.label, static_cast<std::int32_t*>(item.value), static_cast<std::int32_t>(item.minimum),
                     static_cast<std::int32_t>(item.maximum), static_cast<std::int32_t>(item.step), item.callback,
                     item.userData);
      break;
    case kDebugItemUInt:
      folder->addUInt(item.label, static_cast<std::uint32_t*>(item.value), toUnsigned(item.minimum),
                      toUnsigned(item.maximum), toUnsigned(item.step), item.callback, item.userData);
      break;
    case kDebugItemVector2:
      folder->addVector2(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
    case kDebugItemVector3:
      folder->addVector3(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
    case kDebugItemVector4:
      folder->addVector4(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
    case kDebugItemColorRGB:
      folder->addColorRGB(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
    case kDebugItemColorRGBA:
      folder->addColorRGBA(item.label, floats, item.minimum, item.maximum, item.step, item.callback, item.userData);
      break;
  }
}

void deleteFolder(MindowsFolder* folder) {
  if (Mindows::getInstance()) Mindows::deleteItem(folder);
}

// Empties the folder but keeps the folder itself. The head is read again on each turn because the
// previous child is gone; the loop ends once deletion has unlinked the last one.
void clearFolder(MindowsFolder* folder) {
  if (!folder || !Mindows::getInstance()) return;
  // One by one through the menu, which ends an edit of a deleted item.
  while (MindowsCommon* child = folder->getHead()) Mindows::deleteItem(child);
}

}  // namespace

void DebugMenuHost::install() {
  // Must come first: the helper fetched next and the input set below belong to the menu.
  Mindows::createInstance(true);
  if (Mindows_Helper* helper = Mindows::getHelper()) {
    helper->setLayer = &debugSetLayer;
    helper->drawRect = &debugDrawRect;
    helper->drawText = &debugDrawText;
  }
  Mindows::setInput(&engineInput);
  RenderConfig::Hooks::DebugWindow& window = RenderConfig::hooks.debugWindow;
  window.addFolder = &addFolder;
  window.addItem = &addItem;
  window.deleteFolder = &deleteFolder;
  window.clearFolder = &clearFolder;
  installed = true;
}

void DebugMenuHost::remove() {
  // The hooks go first, so the render configuration can no longer call into a menu that is being
  // taken down. The echo function is left set; poll does nothing while there is no menu.
  RenderConfig::hooks.debugWindow = {};
  Mindows::setInput(nullptr);
  Mindows::destroyInstance();
  installed = false;
}

bool DebugMenuHost::isInstalled() { return installed; }

namespace {
void (*echoLine)(const char* line) = nullptr;
// Starts as closed, so a menu that is closed at the first poll produces no line.
bool echoedOpen = false;
// The switch under the cursor at the last poll, and its state.
std::string echoedPath;
// Meaningful only while echoedPath is not empty.
bool echoedOn = false;
// The number item being edited at the last poll.
std::string editedPath;

// Builds the path from the item upwards and stops at the folder without a parent, so the root's
// name is left out. An item "Bias" in "Shadow" in "Render" below the root becomes "Shadow/Bias",
// then "Render/Shadow/Bias"; an item directly in the root is just its name.
std::string pathOf(const MindowsCommon* item) {
  std::string path = item->name();
  for (const MindowsFolder* at = item->getParent(); at && at->getParent(); at = at->getParent()) {
    path = std::string(at->name()) + "/" + path;
  }
  return path;
}

// The value a number item's row shows; false for any other item.
bool formatNumber(const MindowsCommon* item, char* text, std::uint64_t size) {
  // The value type is known only at run time, so each supported one is tried in turn. On false the
  // text is left unwritten and must not be read.
  if (const auto* value = dynamic_cast<const MindowsEditValue<std::int32_t>*>(item)) {
    value->formatValue(text, size);
  } else if (const auto* value32 = dynamic_cast<const MindowsEditValue<std::uint32_t>*>(item)) {
    value32->formatValue(text, size);
  } else if (const auto* value64 = dynamic_cast<const MindowsEditValue<std::uint64_t>*>(item)) {
    value64->formatValue(text, size);
  } else if (const auto* real = dynamic_cast<const MindowsEditValue<float>*>(item)) {
    real->formatValue(text, size);
  } else {
    return false;
  }
  return true;
}
}  // namespace

// Null turns the reports off. The remembered state is kept, so after switching on again the first
// poll compares with the last one that ran.
void DebugMenuHost::setEcho(void (*echo)(const char* line)) { echoLine = echo; }

void DebugMenuHost::poll() {
  Mindows* menu = Mindows::getInstance();
  if (!menu || !echoLine) return;
  if (menu->isOpen() != echoedOpen) {
    echoedOpen = menu->isOpen();
    echoLine(echoedOpen ? "debug menu: open" : "debug menu: closed");
  }
  // The menu turns the switch under its cursor: a change of that item's
  // state since the last poll is the menu's.
  MindowsCommon* item = menu->isOpen() ? menu->itemAtCursor() : nullptr;
  // A number's edit ends (committed or cancelled) with the value it leaves.
  char number[64];
  // While an edit runs only its path is noted. An edit that starts and ends between two polls is
  // therefore not reported.
  if (item && menu->isEditing() && formatNumber(item, number, sizeof number)) {
    editedPath = pathOf(item);
  } else if (!editedPath.empty()) {
    // The line is written only if the cursor still rests on the edited item. If the menu closed or
    // the cursor moved on, the edit is forgotten silently, since the value at hand would be
    // missing or another item's.
    if (item && !menu->isEditing() && formatNumber(item, number, sizeof number) && pathOf(item) == editedPath) {
      echoLine(("debug menu: " + editedPath + " " + number).c_str());
    }
    editedPath.clear();
  }
  const bool toggle = item && (item->kind() == MindowsCommon::kBool || item->kind() == MindowsCommon::kFlag);
  if (!toggle) {
    // Forgetting the switch when the cursor leaves it means that a change made elsewhere in the
    // meantime is not reported on return.
    echoedPath.clear();
    return;
  }
  const bool on = item->kind() == MindowsCommon::kBool ? static_cast<Mindowsbool*>(item)->getValue()
                                                       : static_cast<MindowsFlag*>(item)->isOn();
  std::string path = pathOf(item);
  // The first poll on a switch only records it. With "Render/Fog" recorded as off, a later poll
  // that finds it on writes "debug menu: Render/Fog TRUE". Comparing paths instead of pointers
  // means an item deleted since the last poll is never touched.
  if (path == echoedPath && on != echoedOn) echoLine(("debug menu: " + path + (on ? " TRUE" : " FALSE")).c_str());
  echoedPath = std::move(path);
  echoedOn = on;
}

}  // namespace ovn
