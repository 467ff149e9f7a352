/*
 * Loads and runs the ranking page: two layouts, a scrolling list of results and the player's own
 * line. isLoaded builds them step by step through loadState_, taking the results from the
 * NetMatching session, and without a session the list is empty and the player's line mostly blank.
 * After that the list and part_ open and close side by side, and the page's own steps wait for
 * their animations. A layout that is not ready is treated as null, so the code goes on without it.
 */
#include "game/flow/network_ranking.h"

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_menu_task.h"
#include "game/net/net_matching.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"
#include "game/ui/network_view_services.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kDepthLayer = 8;
constexpr std::int32_t kNetworkRankingBackgroundPicture = 2;
// The briefing-room picture shows behind the ranking at the menus' depth,
// in the menus' background layer.
constexpr float kNetworkRankingBackgroundDepth = 5100.0f;
constexpr std::int32_t kNetworkRankingBackgroundLayer = 27;
constexpr std::int32_t kNetworkRankingCategoryTutorial = 32;
constexpr std::int32_t kNetworkRankingCodeTutorialRequest = 100013;
constexpr std::int32_t kRankingTutorial = 104;
// The object whose alpha the list follows while the page fades in and out.
constexpr std::uint32_t kAnim = ovn::crc32Constant("n_ranking_anim_a");
constexpr std::uint32_t kSelectPos = ovn::crc32Constant("n_pos_select_chara");

// Widens byte by byte, which is right for plain ASCII such as the digits printed below, but not
// for UTF-8 names.
std::u16string ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// The layout is a tagged object, so it has to be released with destroyTagged, as the destructor
// does.
ovn::D2aTask* makeLayout(const char* tag, const char* file) {
  return ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), file, 1);
}

ovn::D2aTask* networkRankingUsable(ovn::D2aTask* task) {
  return task && task->state() == ovn::D2aTask::kStateReady ? task : nullptr;
}

}  // namespace

NetworkRanking::NetworkRanking(ovn::TaskBase* parent) : NetworkPageBase(parent, "NetworkRanking", 2, kPageId) {}

// part_ and list_ were built over the layouts, so they are let go before the layouts are
// destroyed.
NetworkRanking::~NetworkRanking() {
  part_ = D2aObjSimpleInLoopOut2();
  list_.reset();
  ovn::memory::destroyTagged(ranking_);
  ovn::memory::destroyTagged(overlay_);
}

// Rank 0 shows as a dash. Other values print as unsigned, at most 10 digits, which fits the
// buffer.
std::u16string NetworkRanking::rankText(std::int32_t rank) {
  if (rank == 0) return u"-";
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<std::uint32_t>(rank));
  return ascii(text);
}

// A negative score shows as 0: -5 gives "0" and 1200 gives "1200".
std::u16string NetworkRanking::pointsText(std::int64_t score) {
  char text[24];
  std::snprintf(text, sizeof text, "%d", score < 0 ? 0 : static_cast<std::int32_t>(score));
  return ascii(text);
}

// The count is capped at kRankingEntries and the loop ends at the first missing result, so the
// rows have no gaps.
std::vector<RankingRow> NetworkRanking::rowsOf(const NetMatching* session) {
  std::vector<RankingRow> rows;
  if (!session) return rows;
  std::int32_t count = session->rankingResultCount();
  if (count > NetMatching::kRankingEntries) count = NetMatching::kRankingEntries;
  for (std::int32_t i = 0; i < count; ++i) {
    const NetMatching::RankingResult* result = session->getRankingResult(i);
    if (!result) break;
    RankingRow row;
    row.charaId = result->heroKind;
    row.rank = result->rank;
    row.shown = 1;
    // The low 32 bits of the score.
    row.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result->score)));
    row.shownRank = static_cast<std::uint32_t>(result->rank);
    row.titleIds[0] = result->firstTitle;
    row.titleIds[1] = result->secondTitle;
    // The field's size goes along with the name, so its end does not depend on a terminator.
    row.setName(result->name, sizeof result->name);
    rows.push_back(row);
  }
  return rows;
}

// Does one step per call and is meant to be called until it returns true, at the earliest on the
// sixth call. Once state 6 is reached, further calls return true and do nothing.
bool NetworkRanking::isLoaded() {
  switch (loadState_) {
    case 0:
      overlay_ = makeLayout("NetworkRanking", kOverlayFile);
      ranking_ = makeLayout("NetworkRanking", kRankingFile);
      loadState_ = 1;
      return false;
    case 1: {
      // Both layouts must be loaded first, because the list is built from a child window of one
      // and from the other.
      if (!isD2aTreeLoaded(overlay_) || !isD2aTreeLoaded(ranking_)) return false;
      const float depth = getUiDepth(kDepthLayer);
      setD2aTreeDepth(networkRankingUsable(overlay_), depth);
      ovn::D2aTask* window =
          networkRankingUsable(findD2aChild(networkRankingUsable(overlay_), "multi_g_select_player_00", 0));
      list_ = std::make_unique<D2aRankingList>(window, networkRankingUsable(ranking_));
      listDepth_ = depth - 10.0f;
      // Read before the layout call, which needs the row count. The rows wait in rows_ until
      // fillScreen hands them to the loaded list.
      rows_ = rowsOf(NetMatching::getInstance());
      const float x = d2aPosKey(networkRankingUsable(overlay_), kSelectPos, 0);
      // The list starts 64 above the layout's marker: a marker at y 500 puts it at 436.
      const float y = d2aPosKey(networkRankingUsable(overlay_), kSelectPos, 1) - 64.0f;
      list_->layout(x, y, static_cast<std::int32_t>(rows_.size()));
      loadState_ = 2;
      return false;
    }
    case 2:
      if (!list_->load()) return false;
      loadState_ = 3;
      return false;
    case 3:
      loadState_ = 4;
      return false;
    case 4:
      // Runs after the list has loaded, since it sets the list's rows, and before step 5, which
      // waits for the icon requested here.
      fillScreen();
      loadState_ = 5;
      return false;
    case 5:
      // A true result keeps the page in this step, so the texture is not bound before the icon is
      // there.
      if (icon_.updateWhenLoaded()) return false;
      if (ovn::D2aTask* ranking = networkRankingUsable(ranking_); ranking && iconRequested_) {
        ranking->setTextureObject("t_charaicon_00", icon_);
      }
      loadState_ = 6;
      return true;
    default:
      return true;
  }
}

// Fills the player's own line. Each text is set even when it is empty, so nothing from the layout
// file stays visible.
void NetworkRanking::fillScreen() {
  ovn::D2aTask* ranking = networkRankingUsable(ranking_);
  const NetMatching* session = NetMatching::getInstance();
  NetMatching::RankingResult own;
  if (session) own = session->ownRankingResult();
  ownChara_ = session ? own.heroKind : -1;
  if (ranking) {
    // Only kinds 1 to 30 get an icon; kind 7 loads ui_ch007_m01_charaicon_00_00.dds. For others,
    // including the -1 used without a session, the icon object is hidden and none is requested.
    if (ownChara_ >= 1 && ownChara_ <= 30) {
      char name[48];
      std::snprintf(name, sizeof name, "ui_ch%03d_m01_charaicon_00_00.dds", ownChara_);
      hudUtility::loadTexture(name, icon_);
      iconRequested_ = true;
      ranking->setObjectVisible("t_charaicon_00", true);
    } else {
      ranking->setObjectVisible("t_charaicon_00", false);
    }
    ovn::SimpleStringWide name;
    if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_; unicode && session) {
      // The own name ends within its field.
      char held[sizeof own.name + 1] = {};
      // The buffer is zeroed and one byte longer than the field, so a name that fills the whole
      // field still ends in a zero.
      std::memcpy(held, own.name, sizeof own.name);
      unicode->convertStrBuff(name, held);
    }
    ranking->setText("m_psn_id_self_00", name.c_str() ? name.c_str() : u"");
    ovn::SimpleStringWide title;
    if (session) network_view::titleText(own.firstTitle, own.secondTitle, title);
    ranking->setText("m_title_self_00", title.c_str() ? title.c_str() : u"");
    ranking->setText("m_num_rank_self_00", session ? rankText(own.rank).c_str() : u"");
    ranking->setText("m_num_pt_self_00", session ? pointsText(own.score).c_str() : u"");
    ranking->setText("m_unit_pt_self_00", textOfKey(ovn::crc32Constant("SYS_COMMON_word_pts")).c_str());
  }
  part_ = D2aObjSimpleInLoopOut2(ranking);
  if (list_) list_->setRows(rows_);
}

// The layouts, the part and the list advance before the page's own update, so the tests in
// stepOpening and stepWaitClose see this frame's animation. The update itself runs in any state.
void NetworkRanking::execute(float dt) {
  if (running_ && state_ >= kStateOpening && state_ <= kStateClosing) {
    if (overlay_) overlay_->update(dt);
    if (ranking_) ranking_->update(dt);
    part_.update(dt);
    if (list_) list_->update(dt);
  }
  update(dt);
}

void NetworkRanking::draw(float) {
  if (!running_ || state_ < kStateOpening || state_ > kStateClosing) return;
  if (ovn::D2aTask* ranking = networkRankingUsable(ranking_)) ranking->draw();
  if (list_) list_->draw();
}

// Open dialogs are closed before the page comes up. The background picture is only chosen here;
// open() shows it.
void NetworkRanking::startOpen() {
  if (isAnyDialogOpen()) closeAllDialogs();
  if (auto* menu = dynamic_cast<NetworkMenuTask*>(parent())) menu->noteNetworkPage(kPageId);
  MenuPageBase::startOpen();
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->setBackground(kNetworkRankingBackgroundPicture);
}

void NetworkRanking::open() {
  NetworkPageBase::open();
  if (list_) {
    // Starts invisible, so the list does not flash at full strength before stepOpening begins to
    // follow the animation.
    list_->setAlpha(0.0f);
    list_->openWindow();
  }
  part_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->show(kNetworkRankingBackgroundDepth, kNetworkRankingBackgroundLayer);
}

// Requested on each activation, as the page keeps no record of earlier ones. handleInput then
// holds input back while the tutorial is busy.
void NetworkRanking::activate() {
  NetworkPageBase::activate();
  message::postMessageFloatBool({kNetworkRankingCategoryTutorial, kNetworkRankingCodeTutorialRequest, 0}, 1, false,
                                kRankingTutorial, 0);
}

// Without the layout or its animation object the answer is 1, so the list shows in full instead of
// staying hidden.
float NetworkRanking::animAlpha() const {
  ovn::D2aTask* ranking = networkRankingUsable(ranking_);
  if (!ranking || !ranking->data().findObjectByHash(kAnim)) return 1.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  ranking->getObjectColor(kAnim, colour);
  return colour[3];
}

// The list copies the animation's alpha each frame until the part has finished coming in, and is
// then set to exactly 1.
void NetworkRanking::stepOpening(float dt) {
  if (list_) list_->setAlpha(animAlpha());
  if (part_.isState(D2aObjSimpleInLoopOut2::kIn)) return;
  MenuPageBase::stepOpening(dt);
  if (list_) list_->setAlpha(1.0f);
}

void NetworkRanking::startClose() {
  if (list_) list_->closeWindow();
  part_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  NetworkPageBase::startClose();
}

// Waits for both the list's window and the part's way out, whichever takes longer, and only then
// lets the base finish.
void NetworkRanking::stepWaitClose(float dt) {
  if (list_) list_->setAlpha(animAlpha());
  if ((list_ && !list_->windowClosed()) || part_.isState(D2aObjSimpleInLoopOut2::kOut)) return;
  MenuPageBase::stepWaitClose(dt);
  if (list_) list_->setAlpha(0.0f);
}

void NetworkRanking::close() {
  NetworkPageBase::close();
  if (list_) list_->hideItems();
}

// A busy tutorial blocks cancel as well, so the player cannot leave the page from under it.
void NetworkRanking::handleInput() {
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isBusy()) return;
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (list_) list_->scrollInput();
}

}  // namespace vask
