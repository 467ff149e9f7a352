#pragma once
// The outer-info panels that show a message from a fixed table (a
// character's, a shadow hero's and an area's) and the bases of the panel
// kinds (character, area and gadget).
//
// A message has a priority, a text and a display time (-1: until replaced
// or closed); a message of lower priority does not replace the one shown,
// and a replacing message shows at once at full alpha and starts its own
// time. A character panel whose reinforcement or boss message (18 to 20)
// runs out falls back to the character's name for 5 s; the other messages
// close the panel when they run out. Shadow and area panels count their
// time only once shown.
//
// The gadget base keeps its gadget's icon id and reads the gadget's record
// through the minimap's icons every frame: the record lives in a list that
// grows, so no pointer into it is kept; a gadget that has gone closes the
// panel.
//
// Threads: the minimap's passes; the tables are filled before any panel
// exists and read only after.

#include <cstdint>

#include "game/hud/minimap/minimap_outer_info_panel.h"

namespace vask {

struct GadgetStateRecord;

// The character's short name as a panel title, and its text id: the name of
// "SYS_PN_char_name_short_1004" while the minimap reports the key's
// character 605 in state 200, else the short-name key of the character id;
// with prefixName the prefix text first, then a space in US English and
// Korean. Nothing without the text database.
void formatOuterInfoCharaName(std::int32_t key, std::int32_t charaId, bool prefixName, ovn::SimpleStringWide& title,
                              std::uint32_t& textId);

class MinimapOuterInfoCharaPanel : public MinimapOuterInfoPanel {
public:
  MinimapOuterInfoCharaPanel(const float anchor[2], const float target[2], std::int32_t key, std::int32_t row,
                             std::int32_t message, bool friendly, bool autoClose, bool quickOpen,
                             std::int32_t charaId, bool prefixName);
  static const OuterInfoMessageTable& table();

  void update(float dt) override;
  void draw(float dt) override;
  const OuterInfoMessageTable& getMessageTable() const override { return table(); }
  void enterShown() override;
  void updateShown(float) override {}
  std::int32_t getMessage() const override { return message_; }
  void setMessage(std::int32_t message) override;
  // The title becomes the character's short name (message 0).
  void showNameTitle();

  std::int32_t getCharaId() const { return charaId_; }
  std::int32_t getInitialMessage() const { return initialMessage_; }
  bool isFriendly() const { return friendly_ != 0; }

private:
  const ovn::Texture* charaIcon_ = nullptr;
  std::uint8_t friendly_;
  std::uint8_t prefixName_;
  std::int32_t charaId_;
  std::int32_t initialMessage_;
  std::int32_t message_;
};

class MinimapOuterInfoShadowPanel : public MinimapOuterInfoPanel {
public:
  MinimapOuterInfoShadowPanel(const float anchor[2], const float target[2], std::int32_t key, std::int32_t row,
                              std::int32_t message, bool autoClose, bool quickOpen, std::int32_t charaId);
  static const OuterInfoMessageTable& table();

  void update(float dt) override;
  void draw(float dt) override;
  const OuterInfoMessageTable& getMessageTable() const override { return table(); }
  void enterShown() override;
  void updateShown(float) override {}
  std::int32_t getMessage() const override { return message_; }
  void setMessage(std::int32_t message) override;
  std::int32_t getCharaId() const { return charaId_; }

private:
  const ovn::Texture* charaIcon_ = nullptr;
  std::int32_t charaId_;
  std::int32_t message_;
};

class MinimapOuterInfoAreaPanel : public MinimapOuterInfoPanel {
public:
  MinimapOuterInfoAreaPanel(const float anchor[2], const float target[2], std::int32_t key, std::int32_t row,
                            std::int32_t message, bool autoClose, bool persistent, bool quickOpen);
  static const OuterInfoMessageTable& table();

  void update(float dt) override;
  void draw(float dt) override;
  void setPersistent(bool persistent) override;
  bool isPersistent() const override { return persistent_ != 0; }
  const OuterInfoMessageTable& getMessageTable() const override { return table(); }
  void enterShown() override;
  void updateShown(float) override {}
  std::int32_t getMessage() const override { return message_; }
  void setMessage(std::int32_t message) override;

private:
  std::int32_t message_;
  std::uint8_t persistent_;
};

class MinimapOuterInfoCharaBase : public MinimapOuterInfoPanel {
public:
  MinimapOuterInfoCharaBase(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                            bool pictureFlag, bool autoClose, bool quickOpen, std::int32_t charaId);
  void draw(float dt) override;
  std::int32_t getCharaId() const { return charaId_; }
  bool getPictureFlag() const { return pictureFlag_ != 0; }

protected:
  const ovn::Texture* charaIcon_ = nullptr;
  std::uint8_t pictureFlag_;
  std::int32_t charaId_;
};

class MinimapOuterInfoAreaBase : public MinimapOuterInfoPanel {
public:
  MinimapOuterInfoAreaBase(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                           bool autoClose, bool quickOpen);
  void draw(float dt) override;
  // Hides the frame, title, badge and gauge when an auto-closing panel's
  // time is up, instead of closing.
  void updateShown(float dt) override;
  std::int32_t getDrawMode() const { return drawMode_; }
  void setDrawMode(std::int32_t mode) { drawMode_ = mode; }

private:
  std::int32_t drawMode_ = 1;
};

class MinimapOuterInfoGadgetBase : public MinimapOuterInfoPanel {
public:
  // key: the gadget's icon id (its unit handle).
  MinimapOuterInfoGadgetBase(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                             bool autoClose, bool quickOpen);
  void update(float dt) override;
  void draw(float dt) override;
  // Packed colours of the owner's colour 0 (plain, dark, plain).
  virtual std::uint32_t getOwnerColor() const;
  virtual std::uint32_t getOwnerDarkColor() const;
  virtual std::uint32_t getOwnerAccentColor() const;
  // The per-frame colour refresh: scheme 5 without an owner, 0 for the
  // player's side, 1 for another side (unchanged without a player).
  virtual void updateOwnerColors();
  // The per-frame title refresh of the kinds.
  virtual void updateTitle() {}

  // The gadget's record through the minimap's icon of the key; null when
  // the icon or its record is gone.
  const GadgetStateRecord* gadgetInfo() const;
  bool isPictureShown() const { return showPicture_ != 0; }

protected:
  std::uint8_t showPicture_ = 1;
};

}  // namespace vask
