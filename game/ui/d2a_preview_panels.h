#pragma once
// Small text panels that open, loop and close with a D2a layout part
// (D2aObjSimpleInLoopOut2: 0 "in" then "loop", 1 "loop", 2 "out", which
// stops at its end) and show one or two texts:
// - D2aObjPageCaption: the page caption of the network hero customisation
//   screen ("m_caption_page_00", in the outline font);
// - D2aObjPreviewRule, D2aObjPreviewStage, D2aObjPreviewTips: the rule,
//   stage and tips panels of the online stage introduction;
// - D2aObjPreviewUnlock: the unlock-condition panel of the another-battle
//   menu.
// A null text sets an empty one; without a task every operation does
// nothing.
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace ovn {
class SimpleStringWide;
}

namespace vask {

class D2aObjPageCaption : public D2aObjSimpleInLoopOut2 {
public:
  // The frame at the start of "in", applied; the caption emptied.
  explicit D2aObjPageCaption(ovn::D2aTask* task);
  ~D2aObjPageCaption() override = default;
  // "out" only while the panel plays another state; the others as asked.
  void setState(std::int32_t state, bool reverse, bool force) override;
  void setCaption(const char16_t* text);
  void clear();
};

class D2aObjPreviewRule : public D2aObjSimpleInLoopOut2 {
public:
  enum Kind : std::int32_t { kRegulation = 1, kRule = 2 };
  // A kind other than 0 applies setKind and setCaptionByKind.
  D2aObjPreviewRule(ovn::D2aTask* task, std::int32_t kind);
  ~D2aObjPreviewRule() override = default;
  // "m_regulation_00" shown exactly for kind 1, "m_rule_00" for kind 2.
  void setKind(std::int32_t kind);
  // "m_caption_00" from the kind's text key; empty for other kinds or
  // without the text database.
  void setCaptionByKind(std::int32_t kind);
  // The same text into out (out untouched for other kinds).
  static void getCaptionText(std::int32_t kind, ovn::SimpleStringWide& out);
  void setCaption(const char16_t* text);
  void setRuleText(const char16_t* text);
  void setRuleIconVisible(bool visible);
};

class D2aObjPreviewStage : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  ~D2aObjPreviewStage() override = default;
  void setStageText(const char16_t* text);
};

class D2aObjPreviewTips : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  ~D2aObjPreviewTips() override = default;
  void setTips(const char16_t* text);
};

class D2aObjPreviewUnlock : public D2aObjSimpleInLoopOut2 {
public:
  // withCaption: "m_unlock_caption_00" from its text key; "m_unlock_00" is
  // emptied in every case.
  D2aObjPreviewUnlock(ovn::D2aTask* task, bool withCaption);
  ~D2aObjPreviewUnlock() override = default;
  void setUnlockText(const char16_t* text);
  void clear();
  void setDefaultCaption();
};

}  // namespace vask
