#pragma once

#include "engine/voice/RenderContext.h"

namespace vorzel
{

// The three ways of rendering a block's voices, each giving the same bits: n samples of every sounding voice,
// each sample's voice sum (from +0, the voices in index order) through the bus into left and right. `blocks[v]`
// holds voice v's phase increments for the block.

/** Voice by voice, each through stepVoice: the reference, and the only path for a voice whose pitch moves within
    the block. */
void renderVoicesOneByOne (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                           float* __restrict right, int n) noexcept;

/** Whether the processor (and the system, which must save its wider registers) runs AVX2 code: the AVX2 lanes
    are compiled for it and used only where it is there. Asked once, when the program loads. */
bool processorHasAvx2() noexcept;

namespace lanes
{
/** The voices side by side in vector lanes, in blocks where every sounding voice keeps one pitch: two lanes
    compiled for SSE2 (a vector of two doubles fills one SSE register; any x86-64 processor runs them), four
    compiled for AVX2 (only where processorHasAvx2()). */
void renderVoicesInLanesSse2 (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                              float* __restrict right, int n) noexcept;
void renderVoicesInLanesAvx2 (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                              float* __restrict right, int n) noexcept;
} // namespace lanes

} // namespace vorzel
