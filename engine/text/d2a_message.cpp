#include "engine/text/d2a_message.h"

#include "engine/text/d2a_data.h"

namespace ovn {

D2aMessage::D2aMessage(D2aData* owner_, std::int32_t uniqueId_, bool asMessageTag) : D2aCommon(owner_, uniqueId_) {
  type = asMessageTag ? kTypeMessageTag : kTypeMessage;
  if (asMessageTag) flags |= kFlagMessageTag;
}

template <class Visit>
void D2aMessage::forEachOwnGroup(Visit visit) {
  visit(&varString);
  for (D2aVarFloat* flow : {&flowPosTime, &flowPosOfsBase, &flowPosOfsMove, &flowPosScale, &flowAlphaTime,
                            &flowAlphaRange, &flowRotRange, &flowSizeRange}) {
    visit(flow);
  }
  visit(&appearanceType);
  visit(&msgSpeed);
  visit(&msgInterval);
  visit(&endFrame);
}

void D2aMessage::setup() {
  D2aCommon::setup();
  if (!owner) return;
  forEachOwnGroup([this](auto* group) { owner->variables.add(group); });
}

void D2aMessage::cleanup() {
  D2aCommon::cleanup();
  if (!owner) return;
  forEachOwnGroup([this](auto* group) { owner->variables.remove(group); });
}

}  // namespace ovn
