/*
 * Passes tuning tables on to the Handover with this object's own epoch; AudioRead enters that
 * epoch before it fetches the pointer and leaves it on destruction.
 */
#include "engine/play/TuningHandover.h"

#include <utility>

namespace vorzel
{

TuningHandover::AudioRead::AudioRead (TuningHandover& handover) noexcept : epoch (handover.epoch)
{
    epoch.enter();
    published = handover.handover.forAudio();
}

TuningHandover::AudioRead::~AudioRead()
{
    epoch.leave();
}

void TuningHandover::publish (const TuningTable& table)
{
    auto fresh = std::make_unique<Published>();
    fresh->table = table;
    // Kept because fresh is moved into the handover, while the callback still has to set the
    // version on that object.
    auto* numbered = fresh.get();
    handover.publish (std::move (fresh), epoch,
                      [this, numbered]
                      {
                          numbered->version = nextVersion++; // in publishing order
                          return true;
                      });
}

void TuningHandover::releaseRetired()
{
    handover.releaseRetired (epoch);
}

size_t TuningHandover::retiredCount() const
{
    return handover.retiredCount();
}

} // namespace vorzel
