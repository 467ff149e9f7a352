#pragma once
// What the HUD benchmarks share: the minimap's stage of sectors laid out on
// a four-column grid with their sector icons, and the peer's ImDrawList over
// Dear ImGui's default font, whose atlas and quads share one texture id.

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"

namespace vask::bench {

// count sectors (at most the stage's map slots) named by names, 50 x 60
// map units each on a four-column grid, turned by quarter turns and owned by
// sides 0, 1 and 2 in turn, on a 400 x 480 map.
inline void fillGridStage(StageData& stage, const char* const* names, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    StageMapData& map = stage.maps[i];
    map.resourceName_ = names[i];
    map.textureName_ = "";
    map.rot_ = 90.0f * static_cast<float>(i % 4);
    map.posX_ = 50.0f * static_cast<float>(i % 4);
    map.posY_ = 60.0f * static_cast<float>(i / 4);
    map.width = 50.0f;
    map.height = 60.0f;
    stage.areas[i].areaSide_ = static_cast<std::int32_t>(i % 3);
  }
  stage.mapCount_ = count;
  stage.areaCount_ = count;
  stage.meterWidth_ = 400.0f;
  stage.meterHeight_ = 480.0f;
}

// A sector icon over each of the minimap's sectors, every picture texture.
inline void addSectorIcons(MinimapHud& hud, const ovn::Texture& texture) {
  for (const MinimapSector& sector : hud.getSectors()) {
    IconSectorColorSetup setup;
    setup.baseTexture = setup.maskTexture = setup.outlineTexture = &texture;
    for (int k = 0; k < 2; ++k) {
      setup.mapPosition[k] = sector.mapPosition[k];
      setup.screenAnchor[k] = sector.screenAnchor[k];
      setup.sectorSize[k] = sector.size[k];
      setup.imageSize[k] = sector.size[k];
      setup.boundsExtent[k] = sector.size[k];
    }
    setup.rotation = sector.rotation * 3.14159265f / 180.0f;
    setup.sectorId = static_cast<std::int32_t>(sector.id);
    setup.owner = sector.owner;
    hud.addIcon(0, new IconSectorColor(setup));
  }
}

// The peer's draw list with the default font at 16 pixels.
struct ImDrawListPeer {
  ImDrawListPeer() {
    font = atlas.AddFontDefault();
    atlas.Build();
    atlas.TexID = texture;  // one texture for the quads and the glyphs
    shared.Font = font;
    shared.FontSize = 16.0f;
    shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared.TexUvLines = atlas.TexUvLines;
    shared.ClipRectFullscreen = ImVec4(-4096.0f, -4096.0f, 4096.0f, 4096.0f);
    list = new ImDrawList(&shared);
  }
  ~ImDrawListPeer() { delete list; }
  ImDrawListPeer(const ImDrawListPeer&) = delete;
  ImDrawListPeer& operator=(const ImDrawListPeer&) = delete;

  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
  ImFontAtlas atlas;
  ImFont* font = nullptr;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
};

}  // namespace vask::bench
