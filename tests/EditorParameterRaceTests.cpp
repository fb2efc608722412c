// The editor opened and closed over and over while another thread moves every parameter and renders, as a
// validator does in its editor automation test. Run under ThreadSanitizer by the tsan_concurrency test (hence the
// suite's name) and under AddressSanitizer by asan_ubsan_suite: a change in flight that reaches a closed editor is
// a finding there.
#include "EditorTestHelpers.h"

#include <atomic>
#include <iostream>
#include <thread>

using namespace vorzel;
using namespace vorzel::test;

TEST (Concurrency, EditorOpensAndClosesWhileAnotherThreadMovesEveryParameter)
{
    // 300 rounds in the suite; VORZEL_EDITOR_RACE_ROUNDS asks for more (thousands, for a search under a sanitizer).
    const int numRounds =
        juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("VORZEL_EDITOR_RACE_ROUNDS", "300").getIntValue());
    TesselAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    const auto& parameters = processor.getParameters();

    std::atomic<bool> stop { false };
    std::atomic<long long> changes { 0 };
    std::thread automation (
        [&]
        {
            juce::Random random (20261216);
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                for (auto* parameter : parameters)
                {
                    const bool asGesture = random.nextInt (4) == 0; // some moves come as a host's touch
                    if (asGesture)
                        parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (random.nextFloat());
                    if (asGesture)
                        parameter->endChangeGesture();
                    changes.fetch_add (1);
                }
                processor.processBlock (buffer, midi);
            }
        });

    int roundsWithChanges = 0;
    for (int round = 0; round < numRounds; ++round)
    {
        const long long before = changes.load();
        auto editor = std::make_unique<TesselAudioProcessorEditor> (processor, freshZoomSettings());
        runPendingMessages(); // updates posted by the attachments while the editor lives
        editor = nullptr;
        runPendingMessages(); // anything posted just before the editor closed must find nothing of it
        roundsWithChanges += changes.load() > before ? 1 : 0;
    }
    stop.store (true);
    automation.join();

    // The threads did overlap: parameters moved while editors were open.
    std::cout << "rounds with parameter changes while the editor was open: " << roundsWithChanges << " of " << numRounds
              << ", changes in all: " << changes.load() << std::endl;
    EXPECT_GT (roundsWithChanges, 0);

    // After the storm an editor still shows every parameter as it stands.
    TesselAudioProcessorEditor editor (processor, freshZoomSettings());
    runPendingMessages();
    for (const auto& spec : layout::knobs)
    {
        auto& knob = knobFor (editor, spec.parameterId);
        if (auto* parameter = processor.parameterState().getParameter (knob.getParameterId()))
        {
            EXPECT_NEAR (knob.getSlider().getValue(), parameter->convertFrom0to1 (parameter->getValue()),
                         1.0e-4 * (parameter->getNormalisableRange().end - parameter->getNormalisableRange().start))
                << knob.getParameterId();
        }
    }
}
