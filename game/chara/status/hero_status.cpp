#include "game/chara/status/hero_status.h"

#include "engine/app/message/message_send.h"

namespace vask {

void HeroStatus::update(float dt) {
  CharaStatus::update(dt);
  if (!gaugeOwner_ || gaugeOwner_->getForm() == 0) return;
  const float drain = gaugeOwner_->formGaugeDrain() * dt;
  if (drain < 0.0f) addGauge(kGaugeDrive, drain);
}

void HeroStatus::setGaugeMax(std::int32_t index, float max) {
  if (!validGauge(index)) return;
  Gauge& gauge = gauges_[index];
  gauge.max = max;
  gauge.baseMax = max;
  if (gauge.value > max) gauge.value = max;
}

std::int32_t HeroStatus::addGauge(std::int32_t index, float amount) {
  if (!validGauge(index)) return kGaugeChanged;
  if (gaugeOwner_ && (index == kGaugeDrive || index == kGaugeUltimate)) {
    const HeroGaugeOwner::GaugeRates rates = gaugeOwner_->gaugeRates();
    if (index == kGaugeDrive) {
      if (amount > 0.0f && gaugeOwner_->gaugeOwnerNetworkDriven() && gaugeOwner_->getForm() != 0) amount = 0.0f;
      amount *= amount > 0.0f ? rates.driveGain : rates.driveLoss;
    } else {
      amount *= amount > 0.0f ? rates.ultimateGain : rates.ultimateLoss;
    }
  }
  Gauge& gauge = gauges_[index];
  const float old = gauge.value;
  const float sum = old + amount;
  if (sum >= gauge.max && old < gauge.max) {
    gauge.value = gauge.max;
    return kGaugeFilled;
  }
  gauge.value = sum < 0.0f ? 0.0f : (sum > gauge.max ? gauge.max : sum);
  return sum <= 0.0f ? kGaugeEmptied : kGaugeChanged;
}

void HeroStatus::fillGauge(std::int32_t index) {
  if (!validGauge(index)) return;
  gauges_[index].value = gauges_[index].max;
  if (index == kGaugeDrive && gaugeOwner_ && gaugeOwner_->gaugeOwnerIsPlayer()) {
    message::sendMessageData(message::MessageHeader{1 << (kMessageDriveGaugeFull / 20000), kMessageDriveGaugeFull, -1});
  }
}

}  // namespace vask
