#pragma once
// MinimapResourcePool: the textures the minimap's icons share: sixteen base
// icons by index, one face icon per character of the character id table and
// a default texture answered for every lookup that finds nothing. Icons,
// markers and panels copy the pointers; the pool owns the textures (each
// allocated under "MinimapResourcePool") and keeps them until release. The
// default texture is the pool's own, so a second pool never replaces or
// frees the first one's.
//
// The loads are asynchronous: the textures are usable once isLoading has
// reported false. A file that fails to load stays an unloaded texture in its
// slot (the loader reports it).
//
// Threads: the minimap's (the task tree's thread); lookups from any thread
// that the minimap's draws run on, while the pool lives.

#include <cstdint>

#include "engine/core/simple_array.h"

namespace ovn {
class Texture;
}

namespace vask {

class MinimapResourcePool {
public:
  static constexpr std::uint32_t kBaseIconCount = 16;
  static constexpr std::uint32_t kCharaIconCount = 29;
  static constexpr const char* kBaseIconNames[kBaseIconCount] = {
      "ui_hud_icon_map_00_00.dds",         "ui_hud_line_map_invasion_00_00.dds", "ui_hud_margin_info_00_00.dds",
      "ui_hud_line_margin_info_00_00.dds", "ui_ch291_m00_charaicon_00_10.dds",   "ui_ch292_m00_charaicon_00_10.dds",
      "ui_ch293_m00_charaicon_00_10.dds",  "ui_ch294_m00_charaicon_00_10.dds",   "ui_hud_map_sonar_00_00.dds",
      "ui_hud_eff_zoc_00_00.dds",          "ui_com_eff_pointer_00_00.dds",       "ui_hud_frame_map_accent_00_00.dds",
      "ui_hud_frame_map_accent_01_00.dds", "ui_hud_map_vs_00_00.dds",            "ui_com_square_00_00.dds",
      "ui_multi_capture_point_00_00.dds"};
  // The characters with a face icon, in slot order.
  static constexpr std::int32_t kCharaIds[kCharaIconCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                              11, 12, 13, 14, 15, 16, 17, 21, 22, 23,
                                                              24, 25, 26, 27, 28, 29, 30, 301, 302};
  static constexpr const char* kCharaIconPattern = "ui_ch%03d_m01_charaicon_00_10.dds";
  static constexpr const char* kDefaultTextureName = "test_ui_com_dummy_00_00.dds";

  // Starts every load.
  MinimapResourcePool();
  virtual ~MinimapResourcePool();
  MinimapResourcePool(const MinimapResourcePool&) = delete;
  MinimapResourcePool& operator=(const MinimapResourcePool&) = delete;

  // Releases what the pool holds, then allocates and starts loading the 16
  // base icons, the 29 face icons and the default texture.
  void load();
  // True while any of them still loads (each is polled every call).
  bool isLoading();
  void update() {}
  // Base icon 0..15; the default texture for any larger index.
  ovn::Texture* getIconTexture(std::uint32_t index) const;
  // Shadow heroes 291 to 294: base icons 4 to 7; a character of the id
  // table: its face icon; any other id: the default texture.
  ovn::Texture* getCharaIconTexture(std::int32_t charaId) const;
  std::uint32_t getCharaIconCount() const { return kCharaIconCount; }
  // Deletes every texture and clears the pointers (lookups then answer null).
  void release();

private:
  ovn::SimpleArray<ovn::Texture*> baseIcons_;
  ovn::SimpleArray<ovn::Texture*> charaIcons_;
  ovn::Texture* defaultTexture_ = nullptr;
};

}  // namespace vask
