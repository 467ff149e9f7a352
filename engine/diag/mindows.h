#pragma once
// Mindows: the on-screen debug menu. One window over the game, top right of
// the 1920 x 1080 screen, showing a tree of folders and value items that
// systems register at construction (pointing at their own variables) and
// remove at destruction with Mindows::deleteItem. The menu reads and writes
// those variables in place and calls the owner back when a value changes.
//
// Nothing in the engine or the game creates the menu: every registration
// site, the per-frame update (the MainThread swap step) and every deletion
// site test Mindows::getInstance() and do nothing without it. A host (the
// program's debug option) calls createInstance, installs the input table
// (MindowsInput: the pad layer and the keyboard, which sit above this
// library) and fills the drawing hooks (Mindows_Helper). The pad chord
// (PAD_SELECT pressed while PAD_R is held) then opens and closes it; while
// open it takes the pad (input owner 2) so the game does not see the same
// presses. A number item's edit is kept with Return or the pad's CIRCLE
// and undone with Escape or the pad's CROSS; the pad's directions and the
// arrow keys step it, typed digits write it.
//
// Ownership: items are allocated under the tag "MindowsItem" and belong to
// their folder; deleting a folder deletes its subtree. The values an item
// points at belong to the registrant and must outlive the item.
//
// Threads: the MainThread only (registration in constructors of tasks and
// managers, update in the swap step); no lock.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class MindowsFolder;
class MindowsCommon;

// Change callback: the user data given at registration and the address of
// the item's value-pointer member.
using MindowsCallback = void (*)(void* userData, void* valueAddress);

// What Mindows draws through; the host fills the three entries (null skips
// the draw). Depth -11000 for everything the menu draws.
struct Mindows_Helper {
  // Selects the render layer (by index: 32 "Debug", 27 "2D Object") of the
  // following draws.
  void (*setLayer)(std::int32_t layerIndex) = nullptr;
  // A filled rectangle; the colour is 0xAARRGGBB.
  void (*drawRect)(const float* x, const float* y, const float* depth, const float* width, const float* height,
                   const std::uint32_t* colour) = nullptr;
  // One line of text: position, depth, character size, the text, its
  // colour, six style values (flags, font, spacing, effect kind, effect
  // offset x, y) and the outline colour.
  void (*drawText)(float x, float y, float depth, float width, float height, const char* text, std::int32_t colour,
                   std::uint32_t flags, std::int32_t fontId, float spacing, std::int32_t effectKind, float dx,
                   float dy, std::uint32_t outline) = nullptr;
};

// The pad layer and the keyboard as the menu reads them; the host installs
// one over the engine's Controller and Keyboard. The pad words are the
// current pad's held, pressed-this-frame and repeat words (pad_buttons.h's
// bits); key codes are 0xF00 + the DirectInput scan code.
class MindowsInput {
public:
  virtual ~MindowsInput() = default;
  virtual bool hasController() = 0;
  // Pad slot 1 when any game pad is present, else slot 0.
  virtual void selectActivePad() = 0;
  virtual std::int32_t getOwner() = 0;
  virtual void setOwner(std::int32_t owner) = 0;
  virtual std::int32_t getReader() = 0;
  virtual void setReader(std::int32_t reader) = 0;
  virtual std::uint64_t padHeld() = 0;
  virtual std::uint64_t padPressed() = 0;
  virtual std::uint64_t padRepeat() = 0;
  virtual bool hasKeyboard() = 0;
  virtual bool isKeyboardActive() = 0;
  virtual bool isKeyHeld(std::uint16_t code) = 0;
  virtual bool isKeyPressed(std::uint16_t code) = 0;
  virtual bool isKeyRepeated(std::uint16_t code) = 0;
};

// Handed down the tree while drawing.
struct MindowsDrawContext {
  float x = 0.0f;      // top-left of the first row
  float y = 0.0f;
  float width = 0.0f;  // text area width
  std::int32_t firstRow = 0;
  std::int32_t endRow = 0;  // rows at or beyond are not drawn
  std::int32_t cursorRow = 0;
  bool editing = false;
};

// The base of every item of the tree.
class MindowsCommon {
public:
  enum Kind : std::int32_t { kFolder = 0, kInt = 1, kUnsigned = 2, kFloat = 3, kBool = 4, kFlag = 5, kAngle = 6 };
  static constexpr std::uint64_t kNameCapacity = 64;
  static constexpr float kRowHeight = 32.0f;
  static constexpr float kDepth = -11000.0f;
  static constexpr std::uint32_t kHighlight = 0xFF40B040u;
  static constexpr std::uint32_t kEditHighlight = 0xFF808000u;

  // Copies at most 63 characters of name.
  MindowsCommon(const char* name, bool toggles, MindowsFolder* parent, Kind kind);
  virtual ~MindowsCommon() = default;
  MindowsCommon(const MindowsCommon&) = delete;
  MindowsCommon& operator=(const MindowsCommon&) = delete;

  // Decide on a toggling item; one edit step of a number being edited.
  virtual void activate() = 0;
  // Draws the row (and, for an open folder, the rows below) if it lies in
  // the context's rows; row counts the rows walked so far.
  virtual void draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) = 0;
  virtual std::int32_t countRows() { return 1; }
  // The item at row, walking in pre-order; row counts the rows walked.
  virtual MindowsCommon* findByRow(std::int32_t target, std::int32_t& row);
  virtual void beginEdit(bool clearText) { (void)clearText; }
  virtual void applyEdit() {}
  virtual void commitEdit() {}
  virtual void cancelEdit() {}
  virtual bool removeChild(MindowsCommon* item) {
    (void)item;
    return false;
  }
  virtual bool isFolder() const { return false; }
  void setCallback(MindowsCallback callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
  }
  // Copies the whole 64-byte name.
  void getName(char (&out)[kNameCapacity]) const;

  const char* name() const { return name_; }
  Kind kind() const { return kind_; }
  bool toggles() const { return toggles_; }
  MindowsFolder* getParent() const { return parent_; }
  MindowsCommon* getNext() const { return next_; }

protected:
  // Highlight and label of the row; false (nothing drawn, nothing counted)
  // past the end row. Counts the row.
  bool drawRowFrame(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row, const char* label,
                    bool editingHighlight, bool& isCursor, float& rowTop);
  // A value drawn right-aligned in the row at rowTop.
  static void drawValue(const MindowsDrawContext& context, float rowTop, const char* text);
  // Runs the callback; an item it deletes (this one included) is freed
  // only at the end of the menu's next update.
  void callBack(void* valueAddress);

  char name_[kNameCapacity] = {};
  MindowsCommon* next_ = nullptr;
  MindowsFolder* parent_ = nullptr;
  Kind kind_;
  bool toggles_;
  void* userData_ = nullptr;
  MindowsCallback callback_ = nullptr;

private:
  friend class MindowsFolder;
  friend class Mindows;
};

// A number item: the registrant's variable, its range and pad step (in
// shown units), the value when editing began, and the edit text.
template <class T>
class MindowsEditValue : public MindowsCommon {
public:
  MindowsEditValue(const char* name, MindowsFolder* parent, Kind kind, T* value, T minimum, T maximum, T step);

  void activate() override;
  void draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) override;
  void beginEdit(bool clearText) override;
  void applyEdit() override;
  void commitEdit() override { applyEdit(); }
  void cancelEdit() override;

  // The edit text of a value (shown units).
  virtual void formatEdit(char* buffer, std::uint64_t size, T value) const;
  virtual T parseText(const char* text) const;
  virtual T toDisplay(T value) const { return value; }
  virtual T fromDisplay(T value) const { return value; }
  // Steps of the pad's directions (while the pad is the menu's and no key
  // that the edit types is down) and of the keyboard's arrows: Up + step,
  // Left + 10 steps, Down - step, Right - 10 steps, bounded in shown units,
  // then applyEdit.
  virtual void adjust();
  virtual T getValue() const { return value_ ? *value_ : T{}; }
  // Sets the variable from text (no clamping); calls back only for a
  // toggling item with user data (never for numbers).
  virtual void setFromTextIfEnabled(const char* text);
  // Sets the variable from text (no clamping) and calls back.
  virtual void setFromText(const char* text);
  // The value as the row shows it.
  virtual void formatValue(char* buffer, std::uint64_t size) const = 0;

  const char* editText() const { return editText_; }
  T saved() const { return saved_; }
  T minimum() const { return min_; }
  T maximum() const { return max_; }
  T step() const { return step_; }

protected:
  void storeFromText(const char* text);

  T* value_;
  T min_;
  T max_;
  T step_;
  T saved_{};
  char editText_[64] = {};
  char setText_[64] = {};
};

class MindowsInt final : public MindowsEditValue<std::int32_t> {
public:
  MindowsInt(const char* name, MindowsFolder* parent, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
             std::int32_t step)
      : MindowsEditValue(name, parent, kInt, value, minimum, maximum, step) {}
  void formatValue(char* buffer, std::uint64_t size) const override;
};

class MindowsUInt final : public MindowsEditValue<std::uint32_t> {
public:
  MindowsUInt(const char* name, MindowsFolder* parent, std::uint32_t* value, std::uint32_t minimum,
              std::uint32_t maximum, std::uint32_t step)
      : MindowsEditValue(name, parent, kUnsigned, value, minimum, maximum, step) {}
  void formatValue(char* buffer, std::uint64_t size) const override;
};

// A 64-bit size; it shows and edits its low 32 bits as text, and an edit
// keeps the high word.
class MindowsSize final : public MindowsEditValue<std::uint64_t> {
public:
  MindowsSize(const char* name, MindowsFolder* parent, std::uint64_t* value, std::uint64_t minimum,
              std::uint64_t maximum, std::uint64_t step)
      : MindowsEditValue(name, parent, kUnsigned, value, minimum, maximum, step) {}
  void formatEdit(char* buffer, std::uint64_t size, std::uint64_t value) const override;
  std::uint64_t parseText(const char* text) const override;
  void formatValue(char* buffer, std::uint64_t size) const override;
};

class MindowsFloat : public MindowsEditValue<float> {
public:
  MindowsFloat(const char* name, MindowsFolder* parent, float* value, float minimum, float maximum, float step)
      : MindowsEditValue(name, parent, kFloat, value, minimum, maximum, step) {}
  void formatValue(char* buffer, std::uint64_t size) const override;

protected:
  MindowsFloat(const char* name, MindowsFolder* parent, Kind kind, float* value, float minimum, float maximum,
               float step)
      : MindowsEditValue(name, parent, kind, value, minimum, maximum, step) {}
};

// Stores radians and shows degrees; its range and step are in degrees.
class MindowsRadian final : public MindowsFloat {
public:
  MindowsRadian(const char* name, MindowsFolder* parent, float* value, float minimum, float maximum, float step)
      : MindowsFloat(name, parent, kAngle, value, minimum, maximum, step) {}
  float toDisplay(float value) const override;
  float fromDisplay(float value) const override;
  void formatValue(char* buffer, std::uint64_t size) const override;
};

// One byte, read and written as 0 or 1 (registrants may hand a u8 flag).
class Mindowsbool final : public MindowsCommon {
public:
  Mindowsbool(const char* name, MindowsFolder* parent, bool* value)
      : MindowsCommon(name, true, parent, kBool), value_(value) {}
  void activate() override;
  void draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) override;
  void formatValue(char* buffer, std::uint64_t size) const;
  void setFromTextIfEnabled(const char* text);
  void setFromText(const char* text);
  bool getValue() const;
  // The number read while a callback from a text set runs, else -1.
  std::int32_t lastParsed() const { return lastParsed_; }

private:
  void store(bool on);
  void setText(const char* text, bool always);
  bool* value_;
  std::int32_t lastParsed_ = -1;
};

// The bits of mask in a word: on when all are set; decide sets all or
// clears all.
class MindowsFlag final : public MindowsCommon {
public:
  MindowsFlag(const char* name, MindowsFolder* parent, std::uint32_t* value, std::uint32_t mask)
      : MindowsCommon(name, true, parent, kFlag), value_(value), mask_(mask) {}
  void activate() override;
  void draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) override;
  void formatValue(char* buffer, std::uint64_t size) const;
  void setFromTextIfEnabled(const char* text);
  void setFromText(const char* text);
  bool isOn() const;

private:
  void setText(const char* text, bool always);
  std::uint32_t* value_;
  std::uint32_t mask_;
  char setText_[64] = {};
};

// A folder: its children in order; decide (and Right) opens and closes it.
class MindowsFolder final : public MindowsCommon {
public:
  MindowsFolder(const char* name, MindowsFolder* parent) : MindowsCommon(name, true, parent, kFolder) {}
  // Deletes every child.
  ~MindowsFolder() override;

  void activate() override { open_ = !open_; }
  void draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) override;
  std::int32_t countRows() override;
  MindowsCommon* findByRow(std::int32_t target, std::int32_t& row) override;
  bool removeChild(MindowsCommon* item) override;
  bool isFolder() const override { return true; }
  void deleteChildren();

  // Each appends a new item (tag "MindowsItem") with the callback and user
  // data and returns it; null (nothing appended) when it cannot be
  // allocated. addFolder then returns the Temp folder, so callers can go
  // on adding.
  MindowsFolder* addFolder(const char* name);
  MindowsInt* addInt(const char* name, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t step, MindowsCallback callback = nullptr, void* userData = nullptr);
  MindowsUInt* addUInt(const char* name, std::uint32_t* value, std::uint32_t minimum, std::uint32_t maximum,
                       std::uint32_t step, MindowsCallback callback = nullptr, void* userData = nullptr);
  MindowsSize* addSize(const char* name, std::uint64_t* value, std::uint64_t minimum, std::uint64_t maximum,
                       std::uint64_t step, MindowsCallback callback = nullptr, void* userData = nullptr);
  MindowsFloat* addFloat(const char* name, float* value, float minimum, float maximum, float step,
                         MindowsCallback callback = nullptr, void* userData = nullptr);
  MindowsRadian* addRadian(const char* name, float* value, float minimum, float maximum, float step,
                           MindowsCallback callback = nullptr, void* userData = nullptr);
  Mindowsbool* addBool(const char* name, bool* value, MindowsCallback callback = nullptr, void* userData = nullptr);
  MindowsFlag* addFlag(const char* name, std::uint32_t* value, std::uint32_t mask, MindowsCallback callback = nullptr,
                       void* userData = nullptr);
  // A closed sub-folder of float items on consecutive floats: "x", "y"
  // (2), "z" (3), "w" (4); angle items "x", "y", "z"; "R", "G", "B" and
  // "A"; "H", "S", "V" and "A" when withAlpha. Every element gets the same
  // range, step, callback and user data.
  void addVector2(const char* name, float* value, float minimum, float maximum, float step,
                  MindowsCallback callback = nullptr, void* userData = nullptr);
  void addVector3(const char* name, float* value, float minimum, float maximum, float step,
                  MindowsCallback callback = nullptr, void* userData = nullptr);
  void addVector4(const char* name, float* value, float minimum, float maximum, float step,
                  MindowsCallback callback = nullptr, void* userData = nullptr);
  void addRadianVector3(const char* name, float* value, float minimum, float maximum, float step,
                        MindowsCallback callback = nullptr, void* userData = nullptr);
  void addColorRGBA(const char* name, float* value, float minimum, float maximum, float step,
                    MindowsCallback callback = nullptr, void* userData = nullptr);
  void addColorRGB(const char* name, float* value, float minimum, float maximum, float step,
                   MindowsCallback callback = nullptr, void* userData = nullptr);
  void addColorHSV(const char* name, float* value, float minimum, float maximum, float step,
                   MindowsCallback callback, bool withAlpha, void* userData = nullptr);
  // Plain list append.
  void appendItem(MindowsCommon* item);

  bool isOpen() const { return open_; }
  MindowsCommon* getHead() const { return head_; }
  MindowsCommon* getTail() const { return tail_; }

  // Test seam: the allocation of new items (null: the engine's tagged
  // allocation). A hook returning null stands for an exhausted heap.
  using Allocate = void* (*)(std::uint64_t size, const char* tag);
  static void setAllocate(Allocate allocate);

private:
  template <class T, class... Args>
  T* make(MindowsCallback callback, void* userData, Args... args);
  void addFloats(const char* name, float* value, std::int32_t count, const char* const* labels, bool angles,
                 float minimum, float maximum, float step, MindowsCallback callback, void* userData);

  MindowsCommon* head_ = nullptr;
  MindowsCommon* tail_ = nullptr;
  bool open_ = false;
};

class Mindows {
public:
  static constexpr float kInitialX = 1200.0f;
  static constexpr float kInitialY = 80.0f;
  static constexpr std::int32_t kDebugLayer = 32;
  static constexpr std::int32_t k2DObjectLayer = 27;

  // Makes the menu (tag "Mindows") unless it exists, then the helper
  // record (tag "Mindows_Helper") unless it exists.
  static void createInstance(bool chordEnabled);
  // Frees the helper record, then the menu with its whole tree.
  static void destroyInstance();
  // The menu, or null while it does not exist.
  static Mindows* getInstance();
  // The drawing hooks, for the host to fill; null without them.
  static Mindows_Helper* getHelper();
  static void createHelper();
  static void destroyHelper();
  // The input the menu reads; null (no update, no drawing) until the host
  // installs one. Kept, not copied.
  static void setInput(MindowsInput* input);
  static MindowsInput* getInput();

  // The root every system's folder hangs from (row 0), and the spare
  // folder outside the visible tree.
  MindowsFolder* getRootFolder() { return &root_; }
  MindowsFolder* getTempFolder() { return &temp_; }

  // Once per frame (the MainThread swap step): input, then drawing.
  void update();
  void draw();
  // Opens or closes the window; the input owner becomes 2 or 0.
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  // firstRow_ plus the whole rows that fit the height.
  std::int32_t getEndRow() const;
  // Every item of the tree (closed folders included, pre-order) named name.
  void findItems(const char* name, SimpleVector<MindowsCommon*>& out);
  // Takes the item out of its folder and deletes it with its subtree;
  // nothing for null, a root or the Temp folder. An item deleted while the
  // menu updates or an item's callback runs is taken out at once and freed
  // at the end of the (next) update; deleting the item being edited ends the
  // edit.
  static void deleteItem(MindowsCommon* item);

  std::int32_t cursor() const { return cursor_; }
  std::int32_t firstRow() const { return firstRow_; }
  bool isEditing() const { return editing_; }
  bool chordEnabled() const { return chordEnabled_; }
  const float* position() const { return position_; }
  const float* size() const { return size_; }
  void setCursor(std::int32_t cursor) { cursor_ = cursor; }
  void setFirstRow(std::int32_t row) { firstRow_ = row; }
  // The item under the cursor, or null.
  MindowsCommon* itemAtCursor();

private:
  friend class MindowsCommon;
  explicit Mindows(bool chordEnabled);
  ~Mindows();
  Mindows(const Mindows&) = delete;
  Mindows& operator=(const Mindows&) = delete;

  std::int32_t visibleRows() const;
  bool padOwned(MindowsInput& input) const;
  void navigate(MindowsInput& input, std::int32_t rows);
  void flushDeferred();

  bool open_ = false;
  MindowsFolder root_;
  MindowsFolder temp_;
  float position_[2];
  float size_[2];
  std::int32_t cursor_ = 0;
  bool editing_ = false;
  std::int32_t firstRow_ = 0;
  bool chordEnabled_;
  // While update runs, deletions wait here (see deleteItem).
  bool updating_ = false;
  std::int32_t callbackDepth_ = 0;
  SimpleVector<MindowsCommon*> deferred_;
  MindowsCommon* edited_ = nullptr;
};

}  // namespace ovn
