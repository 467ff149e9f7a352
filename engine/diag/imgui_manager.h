#pragma once
// ImguiManager: the bridge between the debug tools and a tool-window UI.
//
// The viewers build their windows, lists, buttons and fields through it.
// Every widget call returns a node handle that the caller keeps in a slot of
// its own (ImguiNode*), and later calls show, hide, empty, size or colour the
// widget through that slot. Labels take the form text##id or text###id.
//
// No tool-window UI sits behind the bridge in this program: every widget
// call takes its arguments and returns a null handle, the node queries
// answer false or a zero size, and the node calls do nothing; no callback is
// ever called. Callers store the null handles and carry on. What the bridge
// keeps for real is its lifecycle, the current parent, the log of text
// lines, the tracked handle slots and a queue of node commands.
//
// The renderer's debug-UI draw asks the display size; the free camera asks
// whether the UI wants the mouse. Both are static values that no UI sets:
// the size stays 0 x 0 (the debug UI then draws nothing) and both flags
// stay clear.
//
// Threads: the widget, slot and parent calls run on the main thread (the
// viewers' tasks and the root task's phases). addLogLine may run on any
// thread (the application feeds it the error list's notices on the thread
// that reports them): the log is a ring under its own lock. The command
// queue is changed only under its lock. The static display and mouse values
// are set and read atomically.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"

namespace ovn {

struct ImguiAddCommand;

// A UI node. Nothing in this program creates one: the interface is what a
// UI behind the bridge offers to the node commands.
class ImguiNode {
public:
  virtual ~ImguiNode() = default;
  // Command kind 6: the node goes away.
  virtual void destroy() {}
  // Command kind 7.
  virtual void custom(ImguiAddCommand& /*command*/) {}
  virtual void removeChild(ImguiNode* /*child*/) {}
  virtual void addChild(ImguiNode* /*child*/) {}

  ImguiNode* previous = nullptr;
  ImguiNode* next = nullptr;
  ImguiNode* parent = nullptr;
  // Exchanged between two nodes by command kind 5.
  std::uint64_t block[2] = {};
};

// One queued node command (tag "ImguiAddCommand").
struct ImguiAddCommand {
  static constexpr const char* kTag = "ImguiAddCommand";
  enum Kind : std::int32_t {
    kAdd = 1,       // into the target, or into the root without one
    kBefore = 2,    // before the target
    kAfter = 3,     // after the target
    kInto = 4,      // into the target
    kExchange = 5,  // node and target exchange their blocks
    kDelete = 6,    // the node is destroyed
    kCustom = 7,    // the node's custom operation
  };
  ImguiNode* node = nullptr;
  std::int32_t kind = 0;
  ImguiNode* target = nullptr;
};

// A widget callback: called with the caller's user value on a click or a
// change (never, in this program).
using ImguiCallback = void (*)(void* user);

class ImguiManager {
public:
  static constexpr const char* kTag = "ImguiManager";
  static constexpr std::uint64_t kLogLines = 64;
  static constexpr std::uint64_t kLogLineLength = 254;

  struct LogLine {
    char text[256];  // NUL-terminated, at most kLogLineLength characters
    std::int32_t value;
  };

  struct Size {
    float width = 0.0f;
    float height = 0.0f;
  };

  // The one instance; null outside createInstance .. destroyInstance.
  static ImguiManager* instance_;

  // ---- Lifecycle (the application's constructor and destructor) ----
  // Makes the instance (tag "ImguiManager", heap 0) unless it exists.
  static void createInstance();
  // Releases the manager's own slot, frees the slot list, the queued
  // records and the queue, and nulls instance_.
  static void destroyInstance();
  // The per-frame and set-up hooks: empty.
  static void initialize() {}
  static void finalize() {}
  static void beginFrame() {}
  static void endFrame() {}
  static void render() {}

  // ---- Handle slots (free helpers, with or without the instance) ----
  // Writes node into the slot; a node with the instance tracks the slot.
  // Returns the slot.
  static ImguiNode** storeHandle(ImguiNode** slot, ImguiNode* node);
  // A slot that holds a node keeps it; otherwise storeHandle.
  static ImguiNode** storeHandleIfEmpty(ImguiNode** slot, ImguiNode* node);
  // With the instance: stops tracking the slot and writes null into it.
  // Without it the slot keeps its node.
  static void releaseHandle(ImguiNode** slot);

  // ---- Node calls on a slot: inert ----
  static void setNodeVisible(ImguiNode** slot, std::uint8_t visible);
  static void clearChildren(ImguiNode** slot);
  static void setSameLine(ImguiNode** slot, std::uint8_t on, float offset, float spacing);
  static void setNodeColor(ImguiNode** slot, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a);
  static void setNodeSize(ImguiNode** slot, const Size* size);
  // Writes 0 x 0 and returns out.
  static Size* getNodeSize(ImguiNode** slot, Size* out);
  // Always false.
  static bool isNodeVisible(ImguiNode** slot);

  // ---- Widget trace ----
  // Every widget call hands its label (or text) to the trace before it
  // returns its null handle: what a panel would show, for checks and tools.
  // Null (the default) for none. Main thread.
  using WidgetTrace = void (*)(const char* label);
  static void setWidgetTrace(WidgetTrace trace);

  // ---- The static display size and mouse state ----
  // The UI's display size in its own pixels: 0 x 0 (no UI sets it).
  static void getDisplaySize(float& width, float& height);
  static void setDisplaySize(float width, float height);
  static bool wantsMouse();
  static bool isMouseOverWindow();
  static void setMouseFlags(bool wantsMouse, bool overWindow);

  ImguiManager() = default;
  ~ImguiManager();
  ImguiManager(const ImguiManager&) = delete;
  ImguiManager& operator=(const ImguiManager&) = delete;

  // ---- Manager state ----
  // A slot holding a node makes it the current parent; a null or empty
  // slot changes nothing.
  void setCurrentParent(ImguiNode** slot);
  ImguiNode* getCurrentParent() const { return currentParent_; }
  std::int32_t getMode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  void setScale(float /*scale*/) {}

  // ---- The log ----
  // Stores the text's first 254 characters (a null text as an empty line)
  // with value in the next line of the ring; the 65th line replaces the
  // oldest. Any thread.
  void addLogLine(const char* text, std::uint32_t ignored, std::int32_t value);
  // The next addLogLine empties the log first.
  void requestLogClear();
  // Lines written since the last clear (it keeps counting past 64).
  std::uint64_t logCount() const;
  // Copies line i of the kept lines, 0 the oldest, into out; false when
  // fewer lines are kept.
  bool getLogLine(std::uint64_t i, LogLine& out) const;

  // ---- Tracked slots ----
  void trackSlot(ImguiNode** slot);
  // Removes the first equal address (later ones move down).
  void untrackSlot(ImguiNode** slot);
  std::uint32_t trackedSlotCount() const { return trackedSlots_.count(); }

  // ---- Node commands ----
  // Queues {node, kind 1, current parent} and returns node.
  ImguiNode* addCommand(ImguiNode* node);
  // The same, then node becomes the current parent.
  ImguiNode* addCommandAndEnter(ImguiNode* node);
  std::uint32_t queuedCommandCount() const;
  // Applies one command to the nodes it names.
  void executeCommand(ImguiAddCommand& command);

  // ---- Widget calls: each returns a null handle ----
  ImguiNode* addWindow(const char* title, std::int32_t width, std::int32_t height, float x, float y,
                       std::int32_t flags, std::uint8_t flagByte, float value);
  ImguiNode* addChildRegion(const char* name, std::int32_t width, std::int32_t height, std::uint8_t flagByte,
                            std::int32_t flags, void* first, void* second);
  ImguiNode* addHeader(const char* label);
  ImguiNode* addListBox(const char* label, float width, float height);
  ImguiNode* addText(const char* text);
  ImguiNode* addFloatValue(const char* label, float* value, float first, float second);
  ImguiNode* addListItem(const char* text, std::int32_t* selection, std::int32_t number, float width, float height,
                         ImguiCallback callback, void* user, void* extra);
  ImguiNode* addButton(const char* label, float width, float height, ImguiCallback callback, void* user, void* extra);
  ImguiNode* addInputText(const char* label, char* buffer, std::int32_t size, float width, float height,
                          ImguiCallback callback, void* user);
  ImguiNode* addCheckbox(const char* label, std::uint8_t* value, ImguiCallback callback, void* user);
  ImguiNode* addRadioButton(const char* label, std::int32_t* value, std::int32_t buttonValue, ImguiCallback callback,
                            void* user);
  ImguiNode* addCombo(const char* label, std::int32_t* selection, const char* const* items, std::int32_t count,
                      std::int32_t rows, ImguiCallback callback, void* user);
  ImguiNode* addListSelect(const char* label, std::int32_t* selection, const char* const* items, std::int32_t count,
                           std::int32_t rows, ImguiCallback callback, void* user);
  ImguiNode* addDragInt(const char* label, std::int32_t* value, std::int32_t upper, std::int32_t lower, std::int32_t step,
                        ImguiCallback callback, void* user);
  ImguiNode* addDragFloat(const char* label, float* value, float upper, float lower, float step, ImguiCallback callback,
                          void* user);
  ImguiNode* addSliderInt(const char* label, std::int32_t* value, std::int32_t upper, std::int32_t lower,
                          const char* format, ImguiCallback callback, void* user);
  ImguiNode* addSliderFloat(const char* label, float* value, float upper, float lower, const char* format,
                            ImguiCallback callback, void* user);

private:
  ImguiNode* currentParent_ = nullptr;
  ImguiNode* rootNode_ = nullptr;  // never set: no UI
  std::int32_t mode_ = 1;
  std::uint8_t clearLogPending_ = 0;
  std::uint64_t logCount_ = 0;
  LogLine logLines_[kLogLines] = {};
  mutable thread::Mutex commandLock_;
  SimpleVector<ImguiNode**> trackedSlots_;
  SimpleVector<ImguiAddCommand*> commands_;
  // Guards clearLogPending_, logCount_ and logLines_.
  mutable thread::Mutex logLock_;
  ImguiNode* ownSlot_ = nullptr;
};

}  // namespace ovn
