#pragma once
// NetworkRanking: page 71 of the online menu, the battle ranking the
// session manager downloaded from the store's leaderboard before the page
// opened: the local player's own line (character icon, name, title, rank,
// points) on the ranking layout "multi_l_ranking_00.d2b" and below it the
// downloaded entries in a scrolling list (D2aRankingList) whose window is
// the overlay layout "multi_l_select_ai_chara_overlay_00.d2b"'s child
// "multi_g_select_player_00". Cancel returns to the top page (64).
//
// The own line: an unranked player (rank 0) shows "-", a negative score 0;
// a character outside 1 to 30 hides the icon. Without the session manager
// the list is empty and the own line shows nothing.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/resource/texture.h"
#include "game/flow/network_page_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_ranking_list.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class NetMatching;

class NetworkRanking final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 71;
  static constexpr const char* kOverlayFile = "multi_l_select_ai_chara_overlay_00.d2b";
  static constexpr const char* kRankingFile = "multi_l_ranking_00.d2b";

  explicit NetworkRanking(ovn::TaskBase* parent);
  ~NetworkRanking() override;

  // The rows of a session manager's downloaded entries (none without one).
  static std::vector<RankingRow> rowsOf(const NetMatching* session);
  // The own line's rank and points texts.
  static std::u16string rankText(std::int32_t rank);
  static std::u16string pointsText(std::int64_t score);

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void activate() override;
  void stepOpening(float dt) override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  void handleInput() override;
  std::int32_t cancelTarget() const override { return 64; }

  std::int32_t loadState() const { return loadState_; }
  ovn::D2aTask* rankingLayout() const { return ranking_; }
  ovn::D2aTask* overlayLayout() const { return overlay_; }
  D2aRankingList* list() const { return list_.get(); }
  std::int32_t ownChara() const { return ownChara_; }
  const std::vector<RankingRow>& rows() const { return rows_; }

private:
  void fillScreen();
  float animAlpha() const;

  std::int32_t loadState_ = 0;
  ovn::D2aTask* overlay_ = nullptr;
  ovn::D2aTask* ranking_ = nullptr;
  std::int32_t ownChara_ = -1;
  std::vector<RankingRow> rows_;
  std::unique_ptr<D2aRankingList> list_;
  D2aObjSimpleInLoopOut2 part_;
  float listDepth_ = 0.0f;
  ovn::Texture icon_;
  bool iconRequested_ = false;
};

}  // namespace vask
