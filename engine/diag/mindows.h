#pragma once
// Mindows: the on-screen debug menu's manager, and the folders and items of
// its settings tree.
//
// The game never creates the menu (createInstance has no caller outside
// tests), so getInstance is null: every system that would register debug
// items (folders, switches, tuning values) or remove them asks getInstance()
// first and skips the registration when it is null.
//
// The menu is its tree: folders hold items that point at the values they
// edit in place; this class neither draws nor edits them.
//
// Threads: the tree is built and changed on one thread at a time (the
// systems register while they are created and remove while they are
// destroyed); getInstance may be called from any thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class MindowsFolder;

// One entry of the tree: a folder, or a value it edits in place.
class MindowsItem {
public:
  enum Kind : std::int32_t { kFolder = 0, kBool = 1, kFloat = 2, kInt = 3 };
  static constexpr std::uint64_t kNameCapacity = 64;

  MindowsItem(Kind kind, const char* name);
  virtual ~MindowsItem() = default;
  MindowsItem(const MindowsItem&) = delete;
  MindowsItem& operator=(const MindowsItem&) = delete;

  Kind kind() const { return kind_; }
  // At most 63 characters of the name given.
  const char* name() const { return name_; }
  MindowsFolder* parent() const { return parent_; }

  // The value edited (kBool: bool*, kFloat: float*, kInt: std::int32_t*),
  // and a number's range and step.
  void* value = nullptr;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float step = 0.0f;

private:
  friend class MindowsFolder;
  Kind kind_;
  char name_[kNameCapacity] = {};
  MindowsFolder* parent_ = nullptr;
};

class MindowsFolder final : public MindowsItem {
public:
  explicit MindowsFolder(const char* name) : MindowsItem(kFolder, name) {}
  // Deletes every item below.
  ~MindowsFolder() override;

  // Appends a sub-folder, a bool item, a float or an int item (range
  // minimum to maximum, step) and returns it; null when it cannot be
  // allocated.
  MindowsFolder* addFolder(const char* name);
  MindowsItem* addBool(const char* name, bool* value);
  MindowsItem* addFloat(const char* name, float* value, float minimum, float maximum, float step);
  MindowsItem* addInt(const char* name, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                      std::int32_t step);

  std::uint32_t count() const { return children_.count(); }
  MindowsItem* at(std::uint32_t index) const { return children_[index]; }
  // The first item with that name, or null.
  MindowsItem* find(const char* name) const;

private:
  friend class Mindows;
  MindowsItem* adopt(MindowsItem* item);
  void detach(MindowsItem* item);

  SimpleVector<MindowsItem*> children_;
};

class Mindows {
public:
  // Makes the menu (tag "Mindows") unless it exists.
  static void createInstance();
  // Deletes the menu with its whole tree.
  static void destroyInstance();
  // The menu, or null while it does not exist (always, in the game).
  static Mindows* getInstance();

  // The top folder every system's folder hangs from.
  MindowsFolder* root() { return &root_; }
  // Detaches item from its folder and deletes it (a folder with everything
  // below it); nothing for null.
  static void deleteItem(MindowsItem* item);

private:
  Mindows() : root_("Mindows") {}
  MindowsFolder root_;
};

}  // namespace ovn
