#pragma once

namespace vorzel
{

/** Block-rate filter LFO: advances its phase over n samples and returns the block's value (-1..1). */
float advanceFilterLfo (double& phase, int numSamples, float rateHz, double sampleRate) noexcept;

/** Octaves the cutoff moves: up to +-3 from the LFO, up to +-6 from the filter envelope. */
float cutoffOctaves (float lfoDepth, float lfoValue, float envAmount, float envLevel) noexcept;

/** Cutoff of a voice's own filter: velocity scales it between 0.3 and 1 of the moved cutoff. */
float voiceCutoff (float octaves, float velocity, float filterFreq) noexcept;

/** Cutoff of the global filter (no velocity). */
float globalCutoff (float octaves, float filterFreq) noexcept;

} // namespace vorzel
