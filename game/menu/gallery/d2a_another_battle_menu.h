#pragma once
// D2aAnotherBattleMenu: the view beside the another-battle menu's stage
// list, on the layout "anotherbattle_l_top_00.d2b": the card of the stage
// under the cursor (title, stage number, level, the characters that take
// part, "new" and complete marks), its thumbnail, the place name, the rank
// per difficulty, the map background picture and, for a stage still
// locked, a panel with the unlock condition.
//
// A singleton task that the another-battle page creates under itself. Its
// ready test loads the layout, binds the parts (without the text database
// it binds none and shows the bare layout) and waits for the card's icons.
// It is updated and drawn only between open and closeEnd. A part the
// layout lacks stays null and is skipped.
//
// The map background: one picture at a time. The same path again only
// shows it; a new path hides the picture, hands the old one (even one
// still loading) to a DelayDeleteTask, and shows the new one once loaded,
// so only the newest ever reaches the layout and nothing drawn this frame
// is freed under it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aCommonDifficulityRecord;
class D2aObjPreviewUnlock;
class D2aObjSimpleInLoopOut2;
class D2aObjSimpleLoop2;
class D2aObjStageThumbnail;
class D2aStageButton;

// The stage card as the page fills it (texts not owned; read at once).
struct AnotherBattleStageCard {
  static constexpr std::int32_t kIcons = 3;
  const char16_t* title = u"";
  const char16_t* stageNumber = u"";
  const char16_t* recordNumber = u"";
  std::int32_t iconCount = 0;
  std::int32_t iconKinds[kIcons] = {-1, -1, -1};
  std::uint8_t isNew = 0;
  std::uint8_t complete = 0;
};

class D2aAnotherBattleMenu final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "anotherbattle_l_top_00.d2b";
  static constexpr std::int32_t kRankSlots = 4;

  // Creates the view under parent unless one exists or parent is null;
  // returns the instance.
  static D2aAnotherBattleMenu* createInstance(ovn::TaskBase* parent);
  static D2aAnotherBattleMenu* getInstance();

  ~D2aAnotherBattleMenu() override;

  // 0: the layout tree loaded; 1: the parts bound; 2: the card's icons
  // loaded; 3: ready.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // Active; the layout, header and thumbnail come in, the card is shown
  // (passive). locked: the unlock panel comes in after the layout's "in".
  void open(bool locked);
  void closeStart();
  void closeEnd();
  bool isOpened() const;
  bool isClosed() const;

  void setStageInfo(const AnotherBattleStageCard& card);
  void setThumbnail(const char* stageName, std::int32_t number);
  void setThumbnailDisplay(bool display);
  void setRank(std::int32_t rank, std::int32_t slot);
  void setPlaceName(const char16_t* text);
  // The text, and the panel back in when it is out (one coming in or
  // looping keeps playing).
  void setUnlockText(const char16_t* text);
  void hideUnlock();
  void setMapBackground(const char* path);
  void showMapBackground(bool show);
  // x and y of "n_attach_map"; (0, 0) without a layout.
  void getMinimapAttachPos(float& x, float& y);

  std::int32_t loadStep() const { return loadStep_; }
  bool isActive() const { return active_ != 0; }
  bool isBackgroundPending() const { return bgTexturePending_ != 0; }
  bool isUnlockInPending() const { return unlockInPending_ != 0; }
  const ovn::Texture* backgroundTexture() const { return bgTexture_; }
  const ovn::SimpleString& backgroundPath() const { return bgTexturePath_; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aObjPreviewUnlock* unlockPanel() const { return unlockPanel_; }
  D2aObjSimpleInLoopOut2* rootAnim() const { return rootAnim_; }
  D2aStageButton* stageInfo() const { return stageInfo_; }

private:
  explicit D2aAnotherBattleMenu(ovn::TaskBase* parent);
  void setup();

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2* rootAnim_ = nullptr;
  D2aObjPreviewUnlock* unlockPanel_ = nullptr;
  D2aObjSimpleLoop2* header_ = nullptr;
  D2aObjStageThumbnail* thumbnail_ = nullptr;
  D2aStageButton* stageInfo_ = nullptr;
  D2aCommonDifficulityRecord* record_ = nullptr;
  std::int32_t loadStep_ = 0;
  std::uint8_t unlockInPending_ = 0;
  std::uint8_t bgTexturePending_ = 0;
  std::uint8_t active_ = 0;
  ovn::Texture* bgTexture_ = nullptr;
  ovn::SimpleString bgTexturePath_;
};

}  // namespace vask
