#pragma once
// The menus' background pictures.
//
// BackgroundTask: a full-screen picture chosen by id (1 my room, 2 briefing
// room, 3 dormitory, 4 and 5 private room) or by path. It keeps two
// textures: a new picture loads into the other one (the flip) while the old
// one stays drawn until the new one shows, and the old one is released five
// frames after the flip. States: 0 idle, 1 loading, 2 loaded, 3 showing.
// While it exists, the end of a theater scene (100005) flips it unless a
// flip is still under way (its release countdown not yet at 0).
//
// Background2dWeaponTextureManager: the character picture drawn on the
// private-room pictures at the attach point of that character in the room
// layout ("basecamp_l_dormitory_room_bg_00.d2b").
//
// Both are tasks with one global instance each, set by their creator and
// cleared by their destructor; users check the pointer.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"

namespace vask {

class BackgroundTask final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kPictureCount = 5;
  static constexpr std::int32_t kDefaultLayer = 27;
  // The depth the menu pages show the picture at (show), behind their
  // layouts.
  static constexpr float kPageDepth = 5100.0f;
  // Frames between a flip and the release of the old picture.
  static constexpr std::int32_t kReleaseDelay = 5;

  enum State : std::int32_t { kStateIdle = 0, kStateLoading = 1, kStateLoaded = 2, kStateShowing = 3 };

  // Creates the instance (tag "BackgroundTask::instance__") under parent
  // unless one exists; returns it (null without a parent).
  static BackgroundTask* create(ovn::TaskBase* parent);
  static BackgroundTask* getInstance();
  // The file of picture id 1 to 5; null for other ids.
  static const char* getPicturePath(std::int32_t id);

  ~BackgroundTask() override;
  bool query() override { return true; }
  void execute(float dt) override;
  void draw(float dt) override;

  // Nothing for the shown id. Otherwise flips when a picture is shown and
  // loads the id's picture (an id outside the table loads nothing).
  void setBackground(std::int32_t id);
  // Flips and loads path (its extension made "dds"); the decide key may then
  // skip the picture when skipEnabled.
  void setBackgroundPath(const char* path, bool skipEnabled);
  void show(float depth, std::int32_t layer);
  void flip();
  void reset();
  bool isLoading() const { return state_ == kStateLoading; }
  bool isReady() const;
  bool isPrivateRoom() const { return pictureId_ == 4 || pictureId_ == 5; }
  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

  std::int32_t state() const { return state_; }
  std::int32_t pictureId() const { return pictureId_; }
  std::int32_t front() const { return front_; }
  std::int32_t releaseCountdown() const { return releaseCountdown_; }
  std::int32_t layer() const { return layer_; }
  float depth() const { return depth_; }
  bool skipPressed() const { return skipPressed_; }
  const ovn::SimpleString& path() const { return path_; }
  const ovn::Texture& texture(std::int32_t index) const { return textures_[index & 1]; }

private:
  explicit BackgroundTask(ovn::TaskBase* parent);
  void loadFront(const char* file);

  ovn::Texture textures_[2];
  std::int32_t front_ = 0;
  std::int32_t pictureId_ = 0;
  std::int32_t state_ = kStateIdle;
  std::int32_t layer_ = kDefaultLayer;
  float depth_ = 0.0f;
  bool showRequested_ = false;
  bool visible_ = true;
  bool skipEnabled_ = false;
  bool skipPressed_ = false;
  ovn::SimpleString path_;
  std::int32_t releaseCountdown_ = 0;
};

class Background2dWeaponTextureManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kAttachCount = 26;
  static constexpr const char* kLayoutFile = "basecamp_l_dormitory_room_bg_00.d2b";

  enum State : std::int32_t { kStateLoading = 1, kStateIdle = 2 };

  struct Attach {
    std::int32_t characterId;
    std::uint32_t nodeId;  // the attach object of the room layout
    float width;
    float height;
  };

  // Creates the instance (tag "BackgroundTask::instance__") under parent
  // unless one exists; returns it (null without a parent).
  static Background2dWeaponTextureManager* create(ovn::TaskBase* parent);
  static Background2dWeaponTextureManager* getInstance();
  // The attach row of a character id; null when it has none.
  static const Attach* findAttach(std::int32_t characterId);

  ~Background2dWeaponTextureManager() override;
  bool query() override { return true; }
  void execute(float dt) override;
  using ovn::TaskBase::draw;

  // 11 hides the picture; the current id does nothing; others load
  // "ui_bg_privateroom_ch%03d_00_00.dds" (17 shows the picture of 3).
  void setCharacter(std::int32_t id);
  void hide();
  // Draws the picture at its attach point (layer, depth - 1) while visible.
  void draw(float depth, std::int32_t layer);
  bool isLoading() const { return state_ == kStateLoading; }

  bool isVisible() const { return visible_; }
  std::int32_t state() const { return state_; }
  std::int32_t characterId() const { return characterId_; }
  const ovn::SimpleString& path() const { return path_; }
  ovn::D2aTask& layout() { return layout_; }

private:
  explicit Background2dWeaponTextureManager(ovn::TaskBase* parent);

  ovn::Texture texture_;
  bool visible_ = false;
  std::int32_t state_ = kStateIdle;
  std::int32_t characterId_ = -1;
  ovn::SimpleString path_;
  ovn::D2aTask layout_;
};

}  // namespace vask
