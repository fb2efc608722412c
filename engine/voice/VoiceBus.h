#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/voice/VoiceEngine.h"

namespace vorzel
{

// One sample of the voice bus, shared by the voice-by-voice and the lane renderers.
VORZEL_ALWAYS_INLINE StereoSample VoiceEngine::busSample (StereoSample bus) noexcept
{
    const auto& s = settings;
    if (s.noiseLevel > 0.0f)
    {
        bus.left += (2.0f * random.uniform() - 1.0f) * s.noiseLevel * 0.25f;
        bus.right += (2.0f * random.uniform() - 1.0f) * s.noiseLevel * 0.25f;
    }

    bus.left = softClip (bus.left);
    bus.right = softClip (bus.right);

    if (s.globalFilter)
    {
        bus = processStereo (globalFilter, bus);
    }
    return bus;
}

} // namespace vorzel
