#include "game/ui/basecamp_menu_parts.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

const std::uint32_t kIconTextureId = ovn::crc32String("t_icon_00_anim");
const std::uint32_t kBackgroundId = ovn::crc32String("t_bg_00");
const std::uint32_t kInnerEffectId = ovn::crc32String("com_p_eff_cyber_00");
// The sheet of item icons: 4 columns, 8 rows.
constexpr std::int32_t kIconColumns = 4;
constexpr std::int32_t kIconRows = 8;
// The tint of red 0, green 0.706, blue 1.0 at alpha 0.15, in 8 bits a
// channel with rounding, as 0xAARRGGBB.
constexpr std::uint32_t kBackTint = 0x2600B4FFu;

}  // namespace

void D2aObjCcastIcon::setIcon(std::int32_t skillId) {
  skillId_ = skillId;
  if (!task_) return;
  std::int32_t index = installSkillData().getItemIconIndex(skillId);
  if (index < 0 || index >= kIconColumns * kIconRows) index = 0;
  const float uv[4] = {static_cast<float>(index % kIconColumns) / kIconColumns,
                       static_cast<float>(index / kIconColumns) / kIconRows,
                       static_cast<float>(index % kIconColumns + 1) / kIconColumns,
                       static_cast<float>(index / kIconColumns + 1) / kIconRows};
  task_->setTextureUvByHash(kIconTextureId, uv, 0);
}

void D2aObjMcodeCustom::setBackColor() {
  if (task_) task_->setObjectColorU32(kBackgroundId, kBackTint);
}

RoomSelectEffectItem::RoomSelectEffectItem(ovn::D2aTask* task, bool flag0, bool flag1, bool flag2, bool flag3)
    : outer_(task), inner_(task ? task->findChildByHash(kInnerEffectId, 0) : nullptr),
      flags_{flag0, flag1, flag2, flag3} {}

void RoomSelectEffectItem::play(std::int32_t kind) {
  switch (kind) {
    case kIdle:
    case kBurst:
      outer_.setState(0, false, true);
      inner_.setState(0, false, true);
      rolled_ = false;
      break;
    case kStop:
      outer_.stop();
      inner_.stop();
      rolled_ = false;
      break;
    default:
      break;
  }
}

void RoomSelectEffectItem::update(float dt) {
  outer_.update(dt);
  inner_.update(dt);
}

bool RoomSelectEffectItem::randomTrigger() {
  if (!rolled_) {
    trigger_ = ovn::randomChance(50.0f);
    rolled_ = true;
  }
  return trigger_;
}

// ---- D2aObjPlayerResource ----

D2aObjPlayerResource::D2aObjPlayerResource(ovn::D2aTask* task) : D2aObjStateTable(task) {
  if (!task) return;
  stop();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String("SYS_COMMON_word_qp"), text, false);
  task->setText("m_qp_00", text.c_str() ? text.c_str() : u"");
  texts->getString(ovn::crc32String("SYS_COMMON_word_x"), text, false);
  for (int n = 0; n < 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "m_resource_x_%02d", n);
    task->setText(name, text.c_str() ? text.c_str() : u"");
  }
}

void D2aObjPlayerResource::onFinished(std::int32_t state) {
  if (state == 3) {
    stop();
    return;
  }
  D2aObjStateTable::onFinished(state);
}

void D2aObjPlayerResource::setAmounts(std::uint32_t qp, const ovn::SimpleVector<std::int32_t>& materials) {
  if (!task_ || !ovn::TextDatabaseSystem::instance()) return;
  auto amount = [&](std::uint32_t i) { return i < materials.count() ? materials[i] : 0; };
  task_->setTextNumber("m_qp_number_00", static_cast<std::int32_t>(qp > 0x7FFFFFFFu ? 0x7FFFFFFFu : qp), 0);
  task_->setTextNumber("m_resource_number_00", amount(2), 0);
  task_->setTextNumber("m_resource_number_01", amount(1), 0);
  task_->setTextNumber("m_resource_number_02", amount(0), 0);
}

bool D2aObjPlayerResource::isHostInEnding(const ovn::D2aTask* host) {
  if (!host) return true;
  return host->frame() >= host->getLabelEnd("in") - 5.0f;
}

}  // namespace vask
