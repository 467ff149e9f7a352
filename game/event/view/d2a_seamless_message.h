#pragma once
// D2aSeamlessMessage: the battle message window, in which the seamless
// message event (Event2DMessage) shows a line during play without stopping
// it. A message window of view kind 2 over three kinds of drawing:
//   - the window layout "hud_btl_msg_chara.d2b": the speaker area
//     "hud_message_name" (name text "m_message_name", face area
//     "hud_message_chara"), the animated marker "n_anim_msg", the message
//     anchor "n_message_01" and the text object "m_message_base_01";
//   - the caption "hud_btl_caption.d2b", whose sub-window
//     "hud_btl_msg_chara_sub" holds a verdict animation ("good"/"bad"),
//     the text "m_text", the marker "n_01" and the icon
//     "hud_msg_chara_sub_ico" with a second face area and the lines
//     "t_line_01" to "t_line_04";
//   - the message body's strips of tilted tiles with one character each
//     and the speaker's name plate, drawn as triangles and glyphs.
//
// At most one window, made by create and kept until its parent deletes
// it. Until every layout and texture has loaded it is not ready (the task
// tree neither steps nor draws it). Missing child layouts and objects are
// skipped: their state objects stay unbound and the operations on them do
// nothing. It draws only while shown_ is set and the pause menu's pause
// bit (32) is not held.
//
// Threads: the task tree's thread (execute and draw phases); the draws
// reach the render thread a frame later.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/event/view/d2a_message_base.h"
#include "game/event/view/d2a_seamless_states.h"
#include "game/event/view/seamless_strips.h"

namespace vask {

class D2aSeamlessMessage final : public D2aMessageBase {
public:
  static constexpr const char* kWindowFile = "hud_btl_msg_chara.d2b";
  static constexpr const char* kCaptionFile = "hud_btl_caption.d2b";
  static constexpr const char* kNameArea = "hud_message_name";
  static constexpr const char* kFaceArea = "hud_message_chara";
  static constexpr const char* kSubWindow = "hud_btl_msg_chara_sub";
  static constexpr const char* kSubIcon = "hud_msg_chara_sub_ico";
  static constexpr const char* kNameText = "m_message_name";
  static constexpr const char* kSubText = "m_text";
  static constexpr const char* kSubMarker = "n_01";
  static constexpr const char* kAnimMarker = "n_anim_msg";
  static constexpr const char* kMessageAnchor = "n_message_01";
  static constexpr const char* kTextObject = "m_message_base_01";
  static constexpr const char* kFaceObject = "t_chara";
  static constexpr const char* kDefaultFaceFile = "hud_fm_icon_99.gxt";
  static constexpr const char* kCubeFile = "hud_cube.gxt";
  static constexpr const char* kFrameFile = "hud_btl_msg01_waku.gxt";
  static constexpr const char* kArrowFile = "hud_arrowicon_2.gxt";
  // The pause menu's pause bit: nothing is drawn while it is held.
  static constexpr std::uint32_t kPauseMenuBit = 32;
  // The caption's root is stretched to these scales when drawn.
  static constexpr float kCaptionScaleX = 2.0f;
  static constexpr float kCaptionScaleY = 1.9852941f;
  // The sub-icon's lines stand at this depth.
  static constexpr float kLineDepth = -2.0f;
  // The strips' vertex buffers: the single-line strip, the two lines of
  // the double-line strip, the name strip.
  static constexpr std::uint32_t kBufferCount = 4;
  static constexpr std::uint32_t kBufferVertices[kBufferCount] = {
      SeamlessSingleLineStrip::kVertices, SeamlessDoubleLineStrip::kVerticesPerLine,
      SeamlessDoubleLineStrip::kVerticesPerLine, SeamlessNameStrip::kVertices};

  // The window; without one, a new window under parent (tag
  // "D2aSeamlessMessage::instance_"), or null for a null parent.
  static D2aSeamlessMessage* create(ovn::TaskBase* parent);
  static D2aSeamlessMessage* getInstance() { return instance_; }
  ~D2aSeamlessMessage() override;

  // The base readiness, the four textures and the caption loaded; then,
  // once: the caption on layer 30 at UI depth 11, a fresh message body
  // whose strips take the textures, the buffers and the angle of -12
  // degrees, the state objects bound to the parts that exist, and the
  // anchor's place at frame 0 kept.
  bool query() override;
  // The base's step, the caption's, the body's, then the five formatted
  // state objects and the window's own.
  void execute(float dt) override;
  // Only while canDraw: the window, the caption at its stretched scale,
  // then the body's strips on render layer 30 (the DrawHelper's layer
  // restored after them).
  void draw(float dt) override;
  // shown_, and the pause task (when there is one) does not hold bit 32.
  bool canDraw() const override;
  std::int32_t getViewKind() const override { return kViewSeamless; }
  std::uint32_t getTextObjectId() const override;
  // The base's open; the body's opening sequence; the name face and the
  // sub face play their loops, the speaker area, the sub-window and the
  // sub-icon "in".
  void open() override;
  // The base's close; the body's closing sequence; the speaker area, the
  // sub-window and the sub-icon play "out", the faces keep looping.
  void close() override;
  // The base's reset; the caption back on its first frame, stopped.
  void reset() override;
  void setDefaultFace() override { setFace(defaultFace_); }
  // False for a null name; else the name into "m_message_name" of the
  // speaker area (when bound) and true.
  bool setName(const ovn::SimpleStringWide& name) override;
  // The texture on "t_chara" of the name face (when bound); true.
  bool setFace(const ovn::Texture& face) override;
  const float* getMessagePos() const override { return messagePos_; }
  // The anchor "n_message_01" to (x, y) at key 0, its scales and depth as
  // at frame 0.
  void setMessagePos(const float* position) override;

  // ---- What the message event fills ----
  // The visible flags of the single-line and double-line strips, of the
  // name strip.
  void setLinesVisible(bool visible);
  void setNameStripVisible(bool visible);
  // The five: the marker, both line strips, the name strip, the sub-icon
  // and the sub-window's marker.
  void setAllVisible(bool visible);
  // The body's message replaced by the texts, which its strips copy
  // (colour set 1 for mode 1, else 0; empty texts for none).
  void setSingleLineMessage(std::int32_t mode, const ovn::SimpleStringWide& line, const ovn::SimpleStringWide& name);
  void setDoubleLineMessage(std::int32_t mode, const ovn::SimpleStringWide& line1, const ovn::SimpleStringWide& line2,
                            const ovn::SimpleStringWide& name);
  void setAnimMsgVisible(bool visible);
  void setSubIconVisible(bool visible);
  void setSubTextVisible(bool visible);
  // The verdict (0 good, 1 bad) of the sub-window and its text (a null
  // text clears it).
  void setSubText(std::int32_t verdict, const ovn::SimpleStringWide& text);
  void setSubFace(const ovn::Texture& face);
  // The side bytes are the negation of isEnemy, the not-lost byte notLost.
  void setNameFaceState(bool isEnemy, bool notLost);
  void setSubFaceState(bool isEnemy, bool notLost);
  void setNameSide(bool isEnemy);

  const D2aObjSideLoop& nameFaceState() const { return nameFaceState_; }
  const D2aObjSideInLoopOut& nameState() const { return nameState_; }
  const D2aObjBase& windowState() const { return windowState_; }
  const D2aObjGoodBadInLoopOut& subWindowState() const { return subWindowState_; }
  const D2aObjSideLoop& subFaceState() const { return subFaceState_; }
  const D2aObjSideInLoopOut& subIconState() const { return subIconState_; }
  ovn::D2aTask* caption() const { return caption_; }
  const SeamlessMessageBody& body() const { return body_; }
  const BoxDrawParam& boxDrawParam(std::uint32_t i) const { return boxDrawParam_[i]; }
  const ovn::Texture& defaultFace() const { return defaultFace_; }

private:
  explicit D2aSeamlessMessage(ovn::TaskBase* parent);
  void onLoaded();

  static D2aSeamlessMessage* instance_;

  ovn::D2aTask* caption_ = nullptr;  // owned
  SeamlessMessageBody body_;
  D2aObjSideLoop nameFaceState_;
  D2aObjSideInLoopOut nameState_;
  D2aObjBase windowState_;
  D2aObjGoodBadInLoopOut subWindowState_;
  D2aObjSideLoop subFaceState_;
  D2aObjSideInLoopOut subIconState_;
  ovn::Texture defaultFace_;
  ovn::Texture cubeTexture_;
  ovn::Texture frameTexture_;
  ovn::Texture arrowTexture_;
  BoxDrawParam boxDrawParam_[kBufferCount];
  float messagePos_[2] = {0.0f, 0.0f};
  bool loaded_ = false;
};

}  // namespace vask
