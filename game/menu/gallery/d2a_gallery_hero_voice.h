#pragma once
// D2aGalleryHeroVoice: the view of the gallery's hero voice page (17), a
// singleton task under its page (D2aGalleryBase) on "gallery_l_voice_00.d2b"
// with the common list window: the current hero's stand picture and its
// voice lines; decide plays the line under the cursor. While it is open
// the menu BGM is stopped: open keeps the name of the one that played
// (savedBgm_, unchanged when none plays) and close plays that name again.
// Once its picture has gone out it asks for the hero status page (15).
//
// Phases: 5 built, 1 waiting for the cue sheet, 2 list coming in, 3 input,
// 4 closing, 5 closed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_typed_lists.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class CommonMenuHeroPicture;
class MenuGallerySVTVoiceManager;

class D2aGalleryHeroVoice : public D2aGalleryBase {
public:
  static constexpr const char* kFile = "gallery_l_voice_00.d2b";
  static constexpr std::int32_t kStatusPage = 15;
  static constexpr std::int32_t kListLayer = 28;
  static constexpr std::uint32_t kBgmNameCapacity = 256;
  enum Phase : std::int32_t {
    kPhaseReset = 0, kPhaseSheet = 1, kPhaseListIn = 2, kPhaseInput = 3, kPhaseClosing = 4, kPhaseClosed = 5
  };

  static D2aGalleryHeroVoice* createInstance(ovn::TaskBase* parent);
  static D2aGalleryHeroVoice* getInstance();
  ~D2aGalleryHeroVoice() override;

  // Runs the load step: true once it has ended.
  bool query() override;
  void resetPhase() override { phase_ = kPhaseReset; }
  bool loadStep() override;
  void open() override;
  void close() override;
  void updateView(float dt) override;
  void drawView() override;
  bool isClosing() const override { return phase_ == kPhaseClosing; }
  bool isClosed() const override { return phase_ == kPhaseClosed; }

  std::int32_t phase() const { return phase_; }
  const char* savedBgm() const { return savedBgm_; }
  MenuGallerySVTVoiceManager& voiceManager() { return *voiceManager_; }
  D2aFlexibleListMenuImpl& listMenu() { return listMenu_; }
  CommonMenuHeroPicture* picture() const { return picture_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  explicit D2aGalleryHeroVoice(ovn::TaskBase* parent);

  std::int32_t phase_ = kPhaseClosed;
  std::int32_t loadStep_ = 0;
  MenuGallerySVTVoiceManager* voiceManager_ = nullptr;
  D2aFlexibleListMenuImpl listMenu_;
  FlexibleListRecords listItems_;
  ovn::D2aTask* layout_ = nullptr;
  CommonMenuHeroPicture* picture_ = nullptr;
  char savedBgm_[kBgmNameCapacity] = {};
};

}  // namespace vask
