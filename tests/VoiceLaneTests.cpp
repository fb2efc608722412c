#include "engine/voice/VoiceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace vorzel
{
namespace
{

/** A table of `frames` frames of `cycle` samples whose shape changes from frame to frame. */
WavetableTable makeTable (int frames, int cycle, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
    std::vector<float> samples (static_cast<size_t> (frames * cycle));
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < cycle; ++i)
        {
            const float phase = static_cast<float> (i) / static_cast<float> (cycle);
            const float shape = static_cast<float> (f + 1) / static_cast<float> (frames);
            samples[static_cast<size_t> (f * cycle + i)] =
                0.7f * std::sin (6.2831853f * phase * (1.0f + 3.0f * shape)) + noise (rng);
        }
    return cutIntoFrames (samples.data(), static_cast<int> (samples.size()), cycle);
}

/** One engine and what it plays from. */
struct Player
{
    explicit Player (VoiceEngine::VoicePath path, double sampleRate)
    {
        engine.setVoicePath (path);
        engine.prepare (sampleRate);
    }

    VoiceEngine engine;
};

/** A patch with every control drawn from its range or set to one of its ends, and the features that take other paths
    through the voice (jumps, grit, bit depth, stereo phase, ring modulation, per-voice filter, stepping, glide, the
    pitch envelope) switched on or off at random, with short envelopes so that notes pass through all their stages. */
EngineParameters randomPatch (std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto chance = [&] (float p) { return unit (rng) < p; };
    auto e = EngineParameters::defaults();
    for (const auto& row : namedParamSpecs())
    {
        if (chance (0.5f))
            e[row.param] = row.min + (row.max - row.min) * unit (rng);
        else if (chance (0.3f))
            e[row.param] = chance (0.5f) ? row.min : row.max; // the far ends, where the voice falls back to scalar code
    }

    for (const auto p : { Param::attack, Param::decay, Param::release, Param::attack2, Param::decay2, Param::release2,
                          Param::filterAtt, Param::filterDec, Param::filterRel, Param::pitchEnvDec })
        e[p] = chance (0.2f) ? 0.0f : 0.2f * unit (rng);
    e[Param::evoTime] = 0.05f + unit (rng);
    e[Param::jumpProb] = chance (0.5f) ? unit (rng) : 0.0f;
    e[Param::grit] = chance (0.4f) ? unit (rng) : 0.0f;
    e[Param::bitCrush] = chance (0.4f) ? 1.0f + 15.0f * unit (rng) : 16.0f;
    e[Param::stereoPhase] = chance (0.4f) ? unit (rng) : 0.0f;
    e[Param::ringMod] = chance (0.5f) ? unit (rng) : 0.0f;
    e[Param::filterPerVoice] = chance (0.5f) ? 1.0f : 0.0f;
    e[Param::frameInterp] = chance (0.8f) ? 1.0f : 0.0f;
    e[Param::glide] = chance (0.2f) ? 0.05f * unit (rng) : 0.0f;
    e[Param::pitchEnvAmt] = chance (0.2f) ? 12.0f * unit (rng) : 0.0f;
    e[Param::mono] = chance (0.1f) ? 1.0f : 0.0f;
    e[Param::noiseLevel] = chance (0.2f) ? unit (rng) : 0.0f;
    e[Param::scanStyle] = static_cast<float> (std::uniform_int_distribution<int> (0, 4) (rng));
    return e;
}

void randomCurve (AtomicCurve& curve, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto& point : curve)
        point.store (unit (rng));
}

TEST (VoiceLanes, GiveTheVoiceByVoiceBitsForRandomPatchesAndNotes)
{
    const auto wide = makeTable (24, 256, 1);
    const auto narrow = makeTable (3, 16, 2);
    const auto single = makeTable (1, 64, 3);

    std::uint64_t laneBlocks = 0;
    for (unsigned seed = 1; seed <= 80; ++seed)
    {
        std::mt19937 rng (seed);
        const double sampleRate = seed % 3 == 0 ? 44100.0 : 48000.0;
        // the lanes the engine plays with (compiled for AVX2, where the processor has it), and the SSE2 lanes
        const auto path = rng() % 2 == 0 ? VoiceEngine::VoicePath::lanes : VoiceEngine::VoicePath::sseLanes;
        Player scalar (VoiceEngine::VoicePath::scalar, sampleRate);
        Player lanes (path, sampleRate);

        const WavetableTable* choices[] = { &wide, &narrow, &single, nullptr };
        const auto* tableA = choices[seed % 4 == 3 ? 3 : seed % 3];
        const auto* tableB = choices[(seed / 4) % 4];
        AtomicCurve curveA, curveB;
        randomCurve (curveA, rng);
        randomCurve (curveB, rng);
        const VoiceEngineContext context { tableA, tableB, nullptr, nullptr, curveA, curveB };

        auto params = randomPatch (rng);
        std::vector<float> leftS (512), rightS (512), leftL (512), rightL (512);
        // Every note number: the lowest and highest frequencies take the scalar fallbacks (far-out wraps).
        std::uniform_int_distribution<int> noteOf (0, 127), velocityOf (1, 127), blockOf (1, 512), actions (0, 9);
        for (int block = 0; block < 120; ++block)
        {
            if (block % 40 == 39)
                params = randomPatch (rng); // the controls change under sounding notes
            const int action = actions (rng);
            if (action < 5)
            {
                const int chord = 1 + actions (rng);
                for (int k = 0; k < chord; ++k)
                {
                    const int note = noteOf (rng), velocity = velocityOf (rng);
                    scalar.engine.handleNoteOn (note, velocity, params);
                    lanes.engine.handleNoteOn (note, velocity, params);
                }
            }
            else if (action < 8)
            {
                const int note = noteOf (rng);
                scalar.engine.handleNoteOff (note);
                lanes.engine.handleNoteOff (note);
            }
            else if (action == 9 && block % 7 == 0)
            {
                scalar.engine.killAllVoices();
                lanes.engine.killAllVoices();
            }

            const int n = blockOf (rng);
            scalar.engine.renderBlock (context, params, leftS.data(), rightS.data(), n);
            lanes.engine.renderBlock (context, params, leftL.data(), rightL.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const auto k = static_cast<size_t> (i);
                if (std::memcmp (&leftS[k], &leftL[k], sizeof (float)) != 0
                    || std::memcmp (&rightS[k], &rightL[k], sizeof (float)) != 0)
                {
                    FAIL() << "patch " << seed << ", block " << block << ", sample " << i << ": voice by voice " << leftS[k]
                           << " / " << rightS[k] << ", in lanes " << leftL[k] << " / " << rightL[k];
                }
            }
        }
        laneBlocks += lanes.engine.blocksRenderedInLanes();
        EXPECT_EQ (scalar.engine.blocksRenderedInLanes(), 0u);
    }
    // most blocks hold several steady voices: the lanes did the work (the AVX2 half only where the processor
    // has AVX2)
    EXPECT_GT (laneBlocks, 80u * 120u / 4u);
}

} // namespace
} // namespace vorzel
