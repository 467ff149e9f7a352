#include "game/basecamp/pages/basecamp_page_base.h"

#include "game/basecamp/data/basecamp_data.h"
#include "game/database/difficulty_db.h"

namespace vask {

BasecampPageBase::BasecampPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuPageBase(parent, name, 0) {
  pageId_ = pageId;
}

void BasecampPageBase::loadFromUserData(BasecampData& data) {
  heroId_ = data.menuData.partner;
  const MenuHeroRecord& hero = data.menuData.findHero(heroId_);
  if (hero.id == heroId_) heroLevel_ = getLevelFromExp(hero.experience);
}

}  // namespace vask
