#pragma once
// NetworkPageBase: the base of every page of the online menu. It keeps the
// network status view on screen while the online menu is open (hidden as a
// page leaves toward no page or out of the menu), takes input only while the
// room sequence allows it for the page's id, reads the selected hero from
// the room's working data, and opens the name input window for renaming.
//
// NetworkMenuTop: the online top page (64), six buttons (quick match, custom
// match, hero customise, user info and record, options, ranking) whose
// decisions the room sequence reads, the first-visit tutorials 101 to 103
// posted as the page becomes active, and its cursor on the custom match
// button back from the room select page and on the room's button back from
// a room.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "game/flow/menu_task_base.h"

namespace vask {

class D2aObjMultiSetting;
class RoomSetupData;

// The header texts of the player's card.
struct PlayerCardTexts {
  std::u16string userTitle;
  std::u16string rulePresetName;
  std::u16string activePresetName;
  std::u16string installPresetName;
  std::u16string dressName;
  std::u16string costumeName;
  void build(const RoomSetupData& data);
  // The local player's card in header: name, title and hero, then these
  // texts (the rule preset's name, both skill presets, the dress and the
  // costume).
  void fillHeader(D2aObjMultiSetting& header, const char* name, const char16_t* title, std::int32_t hero) const;
};

// The text of a text id, or "SYS_COMMON_index_hidden"'s when the text
// database lacks it (empty without a text database).
std::u16string textOrHidden(std::uint32_t textId);
// The text of a text id (empty without it or without a text database).
std::u16string textOfKey(std::uint32_t keyId);
// The item name of the selected dress (text id 0 when none is selected).
std::u16string selectedDressName(const RoomSetupData& data);
// The name of a costume by the costume manager's name text.
std::u16string costumeNameText(std::int32_t costumeId);

class NetworkPageBase : public MenuPageBase {
public:
  NetworkPageBase(ovn::TaskBase* parent, const char* name, std::int32_t menuKind, std::int32_t pageId);

  // The selected hero's id, level (from its experience) and costume.
  virtual void readRoomSetup(RoomSetupData& data);
  virtual void writeRoomSetup(RoomSetupData&) {}
  // The match rooms' hooks [nothing, false].
  virtual void moveRemoteCursor(std::int32_t) {}
  virtual void decideRemoteCursor(std::int32_t) {}
  virtual void cancelRemoteCursor() {}
  virtual bool isRemoteCursorDecided() const { return false; }
  virtual bool isRoomPageOpen() const { return false; }
  // No page came before this one.
  virtual bool isFreshOpen() const { return previousPageId_ == -1; }
  // The name input window in its kind 3 (16 characters) with text.
  void openNameInput(const char16_t* text);
  // Where cancel leaves to.
  virtual std::int32_t cancelTarget() const { return 64; }
  std::int32_t getNextPage() override { return cancelTarget(); }

  void open() override;
  void startClose() override;
  // The help bar's parts go back to their start-up values.
  void close() override;
  // The menu page's test and the room sequence's permission for the page.
  bool isInputAllowed() override;

  std::int32_t heroId() const { return heroId_; }
  std::int32_t heroLevel() const { return heroLevel_; }
  std::int32_t costumeId() const { return costumeId_; }

protected:
  std::int32_t heroId_ = -1;
  std::int32_t heroLevel_ = 1;
  std::int32_t costumeId_ = 0;
};

class NetworkMenuTop final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 64;
  static constexpr std::int32_t kButtons = 6;
  static constexpr std::int32_t kTutorials[3] = {101, 102, 103};
  static constexpr std::int32_t kTutorialWaitLimit = 10;

  explicit NetworkMenuTop(ovn::TaskBase* parent);

  void startOpen() override;
  void open() override;
  void startClose() override;
  void activate() override;
  void setupItems() override;
  void handleInput() override;
  bool isInputAllowed() override;
  bool isTutorialDone() override;
  std::int32_t cancelTarget() const override { return -2; }
  void readRoomSetup(RoomSetupData& data) override;
  bool isFreshOpen() const override { return previousPageId_ == -1 || previousPageId_ == kPageId; }
  // The button the cursor starts on when the page opens after cameFrom.
  std::int32_t cursorForPage(std::int32_t cameFrom) const;
  const PlayerCardTexts& cardTexts() const { return cardTexts_; }

private:
  // The header's card: the player's name, title, hero and the card texts,
  // once the player's name is known.
  void showHeader();

  PlayerCardTexts cardTexts_;
};

}  // namespace vask
