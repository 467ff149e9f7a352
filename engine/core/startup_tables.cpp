#include "engine/core/startup_tables.h"

#include "engine/core/name_id.h"

namespace ovn {

// Ids fixed when the program is built (constant initialisation), so readers in
// other static initialisers never meet an unfilled table.
constinit const EffectFrameEntry SV0600_ACT002_EFFECT_TABLE[kSv0600Act002EffectCount] = {
    {crc32Constant("xb_sv0600_act_002_32"), 26.0f},
    {crc32Constant("xb_sv0600_act_002_33"), 29.0f},
    {crc32Constant("xb_sv0600_act_002_34"), 32.0f},
    {crc32Constant("xb_sv0600_act_002_35"), 35.0f},
};

const HudOffset CHALLENGE_HUD_OFFSET_A{380.0f, 0.0f};
const HudOffset CHALLENGE_HUD_OFFSET_B{166.0f, 21.0f};
const HudOffset CHALLENGE_HUD_OFFSET_C{13.0f, 69.0f};
const HudOffset CHALLENGE_HUD_OFFSET_D{110.0f, 34.0f};
const HudOffset CHALLENGE_HUD_OFFSET_E{212.0f, 34.0f};

const math::Vector4 ACTOR_DEFAULT_ZERO_VECTOR{};

}  // namespace ovn
