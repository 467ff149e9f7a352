#pragma once
// D2ANowLoading: the loading screen itself, the child of the NowLoadingTask
// (which opens and closes it): the animated "now loading" panel of
// "startup_l_loading_00.d2b" on render layer 31, optionally a tip (an
// encyclopedia entry with a character picture) and optionally a 3D scene in
// which the camera unit "NowLoading" flies forward along -z through three
// rows of three effects ("xu_loading_000_00.efp", with the light
// "xu_loading_000_01.efp" at the origin) and can be steered with the sticks.
//
// Modes: 0 closed; 1 a scene loads (sequence bases, boot); 2 areas load;
// 3 the plain indicator of a black screen; 4 the basecamp. Close plays the
// layout's "out" and the mode returns to 0 once "out" has been played.
//
// The 3D flight: each row lies 80 units behind the one before it; once the
// camera passes the row after the current one, the current row (behind the
// camera) moves 240 units ahead and replays; past z -10000 everything starts
// again at the start. The sticks move the camera within x -80..80 and height
// 0..10 and turn the look by up to 45 degrees each way.
//
// The panel's parts (the square group, its "now loading" text and square,
// the tip picture and tip text) are the layout's child layouts; a part the
// layout does not hold leaves the layout's own labels to drive the panel.
// The tip's title and body go into the tip text part's message objects
// (kTipTitleText, kTipBodyText); its picture is loaded and not written into
// the layout. A layout that fails to load still opens and closes (the
// screen closes at once), so no scene waits for it.
//
// Threads: the task tree's thread; isOpen may be read from any thread.

#include <atomic>
#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_handle.h"
#include "engine/render/resource/texture.h"
#include "game/camera/camera_unit.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2ANowLoading final : public D2AManualBaseTask {
public:
  using Vector4 = ovn::math::Vector4;

  static constexpr const char* kLayoutFile = "startup_l_loading_00.d2b";
  static constexpr const char* kRowPackage = "xu_loading_000_00.efp";
  static constexpr const char* kLightPackage = "xu_loading_000_01.efp";
  static constexpr const char* kTipPicture = "ui_startup_ch%03d_m01_tips_00_00.dds";
  static constexpr const char* kNoTipNotice = "[D2ANowLoading] encyclopedia open count 0";
  // The "now loading" part's texts: the word, and "." repeated 1 to 3
  // times into the three dot objects, each in a glow of strength 6.
  static constexpr const char* kLoadingWordText = "SYS_MENU_0-9_preview_mes_2";
  static constexpr const char* kLoadingDotText = "SYS_COMMON_word_period_1";
  static constexpr const char* kLoadingWordObject = "m_loading_00";
  static constexpr const char* kLoadingDotObject = "m_dot_loading_%02d";
  static constexpr std::int32_t kLoadingGlow = 6;
  static constexpr const char* kSavingPart = "startup_g_msg_saving_00";
  // The node of the tip picture and text, hidden while no tips are wanted.
  static constexpr const char* kTipsNode = "n_top_tips";
  // The tip text part's message objects.
  static constexpr const char* kTipTitleText = "m_title_tips_00";
  static constexpr const char* kTipBodyText = "m_tips_00";
  static constexpr std::int32_t kLayer = 31;
  static constexpr float kRootDepth = 5000.0f;
  static constexpr std::int32_t kRowCount = 3;
  static constexpr std::int32_t kEffectCount = 9;
  static constexpr std::int32_t kLightId = 10;
  static constexpr float kRowSpacing = 80.0f;
  static constexpr float kRowSide = 80.0f;
  static constexpr float kForwardSpeed = 7.0f;
  static constexpr float kSideSpeed = 3.0f;
  static constexpr float kLookSpeed = 0.004f;
  static constexpr float kLookLimit = 0.7853982f;
  static constexpr float kSmoothing = 0.94f;
  static constexpr float kRestartZ = -10000.0f;
  static constexpr float kSideLimit = 80.0f;
  static constexpr float kHeightLimit = 10.0f;
  static constexpr float kCameraFov = 37.0f;
  static constexpr float kTipPanelX = 86.0f;
  static constexpr float kTipPanelY = 191.0f;
  static constexpr float kTipPanelWidth = 920.0f;

  enum Mode : std::int32_t { kClosed = 0, kSceneLoad = 1, kAreaLoad = 2, kIndicator = 3, kBasecamp = 4 };
  enum PanelState : std::int32_t { kPanelIn = 0, kPanelLoop = 1, kPanelOut = 2 };

  // One encyclopedia entry of the current user record, in the order of the
  // gallery's entries: whether it is open (and seen).
  struct EncyclopediaFlag {
    std::int32_t id = 0;
    bool open = false;
    bool seen = false;
  };

  // One effect of a row: its package and where it plays.
  struct EffectRow {
    ovn::EfpHandle package;
    Vector4 position;
  };

  // Allocated (tag "D2ANowLoading") by the NowLoadingTask's constructor.
  explicit D2ANowLoading(ovn::TaskBase* parent);
  ~D2ANowLoading() override;
  static D2ANowLoading* getInstance();

  // The set-up, once the layout, the texts and the packages have loaded.
  bool query() override;
  // The panel, the tip and the 3D flight while open; "out" while closing.
  void execute(float dt) override;
  void draw(float dt) override;

  // Nothing without a layout, or when already open in that mode.
  void open(std::int32_t mode, bool tips, bool scene3d);
  void close();
  bool isOpen() const { return mode_.load() != kClosed; }
  bool isClosed() const { return mode_.load() == kClosed; }
  std::int32_t mode() const { return mode_.load(); }
  // The look mode 1's loading look gives way to when it ends, in place of
  // the look it replaced (a battle's stage names its own); false, and
  // nothing kept, while the loading look is not on.
  bool setLookAfterLoading(std::int32_t look);
  void setEncyclopediaFlags(const ovn::SimpleVector<EncyclopediaFlag>& flags) { encyclopediaFlags_ = flags; }
  const ovn::SimpleVector<EncyclopediaFlag>& encyclopediaFlags() const { return encyclopediaFlags_; }

  // ---- Queries ----
  bool isSetUp() const { return setUp_; }
  std::int32_t panelState() const { return panelState_; }
  bool wantsTips() const { return tipsWanted_; }
  bool wants3d() const { return scene3dWanted_; }
  bool effectsPlaying() const { return effectsPlaying_; }
  std::int32_t chosenTip() const { return chosenTip_; }
  std::int32_t lastTip() const { return lastTip_; }
  std::int32_t tipCharacter() const { return tipCharacter_; }
  bool isTipShown() const { return tipShown_; }
  // The tip's backing panel is drawn: the tips show and a tip was ever
  // chosen (a record with no entry open has none, and no empty panel
  // shows between its stages).
  bool isTipPanelShown() const { return tipShown_ && chosenTip_ >= 0; }
  const ovn::SimpleString& tipPicturePath() const { return tipPicturePath_; }
  const ovn::SimpleStringWide& tipTitle() const { return tipTitle_; }
  const ovn::SimpleStringWide& tipBody() const { return tipBody_; }
  float tipPanelHeight() const { return tipPanelHeight_; }
  const Vector4& cameraPosition() const { return position_; }
  const Vector4& cameraTarget() const { return target_; }
  const Vector4& rowPosition(std::int32_t index) const { return rows_[index].position; }
  std::int32_t currentRow() const { return currentRow_; }
  const CameraUnitPtr& cameraUnit() const { return cameraUnit_; }
  ovn::D2aTask* layoutTask() const { return d2anime_; }

  // ---- The steps the task runs (public for the tests' fake clock) ----
  // Candidates: the gallery's entries, other than the last tip, whose
  // character is no hero or a listed one and whose flag is open.
  void chooseTip();
  void chooseTipCharacter();
  // One step of the 3D flight with the sticks' values.
  void updateFlight(float dt);
  // The smoothing of one stick axis.
  static float smoothInput(float previous, float input);

private:
  void setUp();
  void writeLoadingText();
  void showTipText();
  void drawTipPanel() const;
  void startCamera();
  void stopCamera();
  void placeRows();
  void playRows();
  void playEffect(std::int32_t index);
  void stopEffects();
  void sendCameraRecord();
  void reapplySceneEffect();
  // "out" played (or none to play): the tree rewound and stopped, the
  // vignette off, mode 0.
  void finishClose();

  std::atomic<std::int32_t> mode_{kClosed};
  bool open_ = false;
  std::int32_t panelState_ = kPanelOut;
  bool tipPictureStarted_ = false;
  std::int32_t tipCharacter_ = 4;
  std::int32_t lastTip_ = -1;
  bool tipShown_ = false;
  bool tipsWanted_ = false;
  float tipPanelWidth_ = kTipPanelWidth;
  float tipPanelHeight_ = 264.0f;
  EffectRow rows_[kEffectCount];
  ovn::EfpHandle light_;
  std::int32_t currentRow_ = 0;
  ovn::SimpleVector<EncyclopediaFlag> encyclopediaFlags_;
  std::int32_t chosenTip_ = -1;
  ovn::Texture tipPicture_;
  // The panel's parts, bound at set-up (null when the layout lacks them).
  ovn::D2aTask* squareGroup_ = nullptr;
  ovn::D2aTask* loadingText_ = nullptr;
  ovn::D2aTask* squarePart_ = nullptr;
  D2aObjSimpleInLoopOut2 tipPictureState_;
  D2aObjSimpleInLoopOut2 tipTextState_;
  ovn::SimpleString tipPicturePath_;
  ovn::SimpleStringWide tipTitle_;
  ovn::SimpleStringWide tipBody_;

  // The flight camera.
  Vector4 position_;
  Vector4 target_;
  Vector4 up_{0.0f, 1.0f, 0.0f, 0.0f};
  float fov_[2] = {45.0f, 45.0f};
  float near_ = 0.2f;
  float far_ = 1500.0f;
  CameraUnitPtr cameraUnit_;
  float look_[2] = {0.0f, 0.0f};
  float move_[2] = {0.0f, 0.0f};
  float lookInput_[2] = {0.0f, 0.0f};
  // The scene-effect look that mode 1's loading look replaced; -1 none.
  std::int32_t savedLook_ = -1;
  bool scene3dWanted_ = false;
  bool effectsPlaying_ = false;
  bool setUp_ = false;
};

}  // namespace vask
