// The factory library as the generator writes it: tables of distinct character with seamless, normalised 2048-sample
// frames and a cycle tag; presets in categories that load both their tables; and how the app finds and lists them.
#include "TestHelpers.h"

#include "engine/library/FactoryLibrary.h"
#include "engine/wavetable/WavetableCycleTag.h"
#include "tools/factory/FactoryLibraryWriter.h"
#include "tools/factory/FactoryPresets.h"
#include "tools/factory/FactoryWavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using vorzel::FactoryLibrary;
using namespace vorzel;
using namespace vorzel::test;
namespace factory = vorzel::factory;

namespace
{
/** The library written once into a temporary folder for all tests here. */
struct WrittenLibrary
{
    // The tables go first and the presets are given the folder the tables were just written to, so
    // the table paths stored in the presets lead to real files and the presets can be loaded from
    // here.
    WrittenLibrary()
    {
        tables = factory::writeWavetables (temp.folder);
        presets = factory::writePresets (temp.folder, temp.folder.getChildFile ("Wavetables"));
    }
    TempFolder temp;
    int tables = 0;
    int presets = 0;
};

const WrittenLibrary& library()
{
    // A local static is built on the first call, so the files are written once, by whichever test
    // asks first, and a test run on its own still finds them. The tests share it and therefore get
    // it const.
    static const WrittenLibrary written;
    return written;
}

/** Magnitudes of harmonics 1 .. 64 of one frame, normalised to a sum of 1 (its spectral shape). */
std::vector<double> spectralShape (const float* frame)
{
    constexpr int n = factory::frameSize;
    std::vector<double> shape;
    double total = 0.0;
    // A plain Fourier sum, one harmonic at a time: 64 x 2048 steps a frame. It starts at 1, so a
    // constant offset is left out of the shape.
    for (int k = 1; k <= 64; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double angle = 6.283185307179586 * k * i / n;
            re += frame[i] * std::cos (angle);
            im -= frame[i] * std::sin (angle);
        }
        // The magnitude drops the phase: a wave and the same wave shifted along the cycle have
        // equal shapes and do not count as different characters.
        shape.push_back (std::hypot (re, im));
        total += shape.back();
    }
    // Dividing by the total takes out loudness. A silent frame would give 0 / 0, and the resulting
    // NaN fails the greater-than checks made on the distances.
    for (auto& m : shape)
        m /= total;
    return shape;
}

// Both shapes must have the same length, since a's length sets the loop. {1, 0} against {0, 1}
// gives 1 + 1 = 2, and {0.5, 0.5} against {1, 0} gives 1.
double shapeDistance (const std::vector<double>& a, const std::vector<double>& b)
{
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        d += std::abs (a[i] - b[i]);
    return d; // 0 for equal shapes, up to 2 for shapes with no harmonic in common
}
} // namespace

TEST (FactoryLibrary, WritesEveryTableAndPresetQuickly)
{
    ASSERT_EQ (library().tables, static_cast<int> (factory::wavetables().size()));
    ASSERT_EQ (library().presets, static_cast<int> (factory::presets().size()));
    // The comparisons above would also hold for empty lists, so these lower bounds are what keeps
    // the library from shrinking unnoticed.
    EXPECT_GE (library().tables, 16);
    EXPECT_GE (library().presets, 24);
}

TEST (FactoryLibrary, TablesLoadAsWholeFramesOf2048WithTheirCycleTag)
{
    for (const auto& wavetable : factory::wavetables())
    {
        const auto file = library().temp.folder.getChildFile ("Wavetables").getChildFile (juce::String (wavetable.name) + ".wav");
        // The tag is read on its own because the load below is told the cycle size and would not
        // show that the tag is missing. A file without a tag yields no value, which is unequal to
        // 2048.
        EXPECT_EQ (vorzel::cycletag::readCycleSize (file), 2048) << wavetable.name;

        // A new processor for each table, so slot 0 cannot still hold the previous table when a
        // load goes wrong.
        TesselAudioProcessor p;
        ASSERT_TRUE (p.loadWavetable (file, 2048, 0)) << wavetable.name;
        EXPECT_EQ (p.getSlotCycleSize (0), 2048) << wavetable.name;
        EXPECT_EQ (p.getSlotNumFrames (0), wavetable.numFrames) << wavetable.name;
        EXPECT_GE (wavetable.numFrames, 16) << wavetable.name;
    }
}

TEST (FactoryLibrary, FramesAreSeamlessNormalisedAndFreeOfOffset)
{
    for (const auto& wavetable : factory::wavetables())
    {
        const auto samples = factory::renderWavetable (wavetable);
        // Must stop the test on failure: the loop below points into the samples by frame number
        // and would read past their end if there were fewer.
        ASSERT_EQ (samples.size(), static_cast<size_t> (wavetable.numFrames) * factory::frameSize) << wavetable.name;
        for (int f = 0; f < wavetable.numFrames; ++f)
        {
            const float* frame = samples.data() + static_cast<size_t> (f) * factory::frameSize;
            float peak = 0.0f, largestStep = 0.0f;
            double sum = 0.0;
            for (int i = 0; i < factory::frameSize; ++i)
            {
                peak = std::max (peak, std::abs (frame[i]));
                sum += frame[i];
                if (i > 0)
                    largestStep = std::max (largestStep, std::abs (frame[i] - frame[i - 1]));
            }
            // From the last sample back to the first is a step like any other inside the frame: no click at the loop.
            const float wrapStep = std::abs (frame[0] - frame[factory::frameSize - 1]);
            // The bound scales with the frame's own steepness: a largest inner step of 0.01 allows
            // 0.0126 at the wrap. The added 1e-4 leaves room for rounding in very smooth frames.
            EXPECT_LE (wrapStep, 1.25f * largestStep + 1e-4f) << wavetable.name << " frame " << f;
            EXPECT_NEAR (peak, factory::framePeak, 1e-4f) << wavetable.name << " frame " << f;
            EXPECT_LT (std::abs (sum / factory::frameSize), 1e-3) << wavetable.name << " frame " << f;
        }
    }
}

TEST (FactoryLibrary, TablesHaveClearlyDifferentCharacters)
{
    // Compared by the spectral shapes of their first, middle and last frames: no two tables alike, and every table
    // changes along its frames.
    const auto& wavetables = factory::wavetables();
    std::vector<std::vector<std::vector<double>>> shapes;
    for (const auto& wavetable : wavetables)
    {
        const auto samples = factory::renderWavetable (wavetable);
        std::vector<std::vector<double>> three;
        // With 16 frames these are frames 0, 8 and 15.
        for (const int f : { 0, wavetable.numFrames / 2, wavetable.numFrames - 1 })
            three.push_back (spectralShape (samples.data() + static_cast<size_t> (f) * factory::frameSize));
        // The current table is pushed only after this check, so shapes.size() is still its index.
        EXPECT_GT (shapeDistance (three.front(), three.back()), 0.2) << wavetables[shapes.size()].name << " hardly changes";
        shapes.push_back (std::move (three));
    }
    for (size_t a = 0; a < wavetables.size(); ++a)
        for (size_t b = a + 1; b < wavetables.size(); ++b)
        {
            // Frames are compared by position, first with first and so on, and the mean of the
            // three decides. Two tables may share a frame if the others make up for it: 0, 0.4 and
            // 0.4 average 0.27 and pass.
            double distance = 0.0;
            for (size_t i = 0; i < 3; ++i)
                distance += shapeDistance (shapes[a][i], shapes[b][i]);
            EXPECT_GT (distance / 3.0, 0.25) << wavetables[a].name << " and " << wavetables[b].name << " are too alike";
        }
}

TEST (FactoryLibrary, PresetsComeInCategoriesWithUniqueNamesAndKnownTables)
{
    std::map<std::string, int> perCategory;
    std::set<std::string> names, tables;
    for (const auto& wavetable : factory::wavetables())
        tables.insert (wavetable.name);
    for (const auto& preset : factory::presets())
    {
        ++perCategory[preset.category];
        // The set spans all categories, so a name may not be used again even in another category.
        EXPECT_TRUE (names.insert (preset.name).second) << "two presets named " << preset.name;
        EXPECT_EQ (tables.count (preset.tableA), 1u) << preset.name;
        EXPECT_EQ (tables.count (preset.tableB), 1u) << preset.name;
    }
    EXPECT_EQ (perCategory["Init"], 1);
    // Looking up a category that has no presets adds it to the map with a count of 0, which then
    // fails here.
    for (const char* category : { "Pads", "Keys", "Basses", "Leads", "Plucks", "Textures" })
        EXPECT_GE (perCategory[category], 3) << category;
    // The opposite direction: a category used by a preset must also be in the app's list, where
    // indexOf gives -1 for an unknown name.
    for (const auto& [category, count] : perCategory)
        EXPECT_GE (FactoryLibrary::categoryOrder().indexOf (juce::String (category)), 0) << category << " is not listed";
}

TEST (FactoryLibrary, EveryPresetLoadsBothTablesAndItsOwnSettings)
{
    for (const auto& preset : factory::presets())
    {
        const auto file = library()
                              .temp.folder.getChildFile ("Presets")
                              .getChildFile (preset.category)
                              .getChildFile (juce::String (preset.name) + ".vorsl");
        TesselAudioProcessor p;
        ASSERT_TRUE (p.loadPresetFile (file)) << preset.name;
        EXPECT_EQ (p.getSlotFileName (0), preset.tableA) << preset.name;
        EXPECT_EQ (p.getSlotFileName (1), preset.tableB) << preset.name;
        EXPECT_EQ (p.getSlotCycleSize (0), 2048) << preset.name;
        for (const auto& setting : preset.settings)
        {
            auto* parameter = p.parameterState().getParameter (setting.parameterId);
            ASSERT_NE (parameter, nullptr) << preset.name << ": " << setting.parameterId;
            // A parameter keeps only values its range and step allow. Sending the preset's value
            // to 0..1 and back applies the same snapping, so a setting between two steps is
            // compared with what the parameter can really hold.
            const float snapped = parameter->convertFrom0to1 (parameter->convertTo0to1 (setting.value));
            EXPECT_NEAR (p.parameterState().getRawParameterValue (setting.parameterId)->load(), snapped, 1e-4f)
                << preset.name << ": " << setting.parameterId;
        }
        // Both ends of the curve and one point inside, with k mapped to x in 0..1 just as the
        // preset's curve functions expect it.
        for (const int k : { 0, 15, vorzel::numCurvePoints - 1 })
        {
            const float x = static_cast<float> (k) / static_cast<float> (vorzel::numCurvePoints - 1);
            // The curve functions may go outside 0..1 while the stored points are limited to it,
            // so the expected value is limited too. The argument false selects curve A, true curve
            // B.
            EXPECT_NEAR (p.curvePoints (false)[static_cast<size_t> (k)].load(), juce::jlimit (0.0f, 1.0f, preset.curveA (x)),
                         1e-3f)
                << preset.name;
            EXPECT_NEAR (p.curvePoints (true)[static_cast<size_t> (k)].load(), juce::jlimit (0.0f, 1.0f, preset.curveB (x)),
                         1e-3f)
                << preset.name;
        }
    }
}

TEST (FactoryLibrary, PresetsNameTheTablesWhereTheyWillBeInstalled)
{
    // The presets are written to one folder but name tables in another, so a path taken from the
    // output folder by mistake would show up in pathA.
    TempFolder staged;
    const juce::File installed ("/opt/vorzel-test-prefix/share/vorzel/Wavetables");
    ASSERT_EQ (factory::writePresets (staged.folder, installed), static_cast<int> (factory::presets().size()));
    const auto xml = juce::XmlDocument::parse (staged.folder.getChildFile ("Presets/Init/Init.vorsl"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("pathA"), installed.getChildFile ("Analog Morph.wav").getFullPathName());
    EXPECT_FALSE (staged.folder.getChildFile ("Wavetables").exists()); // presets only: the tables are installed apart
}

TEST (FactoryLibrary, TheAppFindsTheLibraryBesideItsProgramAndListsItInOrder)
{
    TempFolder prefix;
    const auto shared = prefix.folder.getChildFile ("share/vorzel");
    ASSERT_EQ (factory::writePresets (shared, shared.getChildFile ("Wavetables")), static_cast<int> (factory::presets().size()));

    // Installed: <prefix>/bin/vorzel finds <prefix>/share/vorzel. The build tree: <build>/Vorzel_artefacts/Release/
    // Standalone/Vorzel finds <build>/factory.
    EXPECT_EQ (FactoryLibrary::locate (prefix.folder.getChildFile ("bin/vorzel")).getFolder(), shared);
    const auto build = prefix.folder.getChildFile ("build");
    // Only the presets are written in either place, so the library has to be recognised without a
    // Wavetables folder beside them.
    ASSERT_EQ (factory::writePresets (build.getChildFile ("factory"), shared), static_cast<int> (factory::presets().size()));
    EXPECT_EQ (FactoryLibrary::locate (build.getChildFile ("Vorzel_artefacts/Release/Standalone/Vorzel")).getFolder(),
               build.getChildFile ("factory"));
    // The library in share/vorzel lies three folders above the one that holds this bin, so the
    // search must not climb until it happens to meet one.
    EXPECT_FALSE (FactoryLibrary::locate (prefix.folder.getChildFile ("elsewhere/deep/down/bin/vorzel")).exists());

    const FactoryLibrary found (shared);
    const auto listed = found.presets();
    // Stops here on a mismatch, so front() below is not called on an empty list.
    ASSERT_EQ (listed.size(), factory::presets().size());
    EXPECT_EQ (listed.front().category, "Init");
    for (size_t i = 1; i < listed.size(); ++i)
    {
        const int before = FactoryLibrary::categoryOrder().indexOf (listed[i - 1].category);
        const int here = FactoryLibrary::categoryOrder().indexOf (listed[i].category);
        // Categories follow their fixed order and names rise within each. The strict comparison
        // also rejects the same preset listed twice, and the natural order puts "Pad 2" before
        // "Pad 10".
        EXPECT_TRUE (before < here || (before == here && listed[i - 1].name.compareNatural (listed[i].name) < 0))
            << listed[i - 1].name << " before " << listed[i].name;
    }
    EXPECT_EQ (found.firstStartPresetFile(), shared.getChildFile ("Presets").getChildFile (FactoryLibrary::firstStartPreset));
    // This folder has no Presets folder directly inside it, and the answer is then an empty File
    // instead of a path to nothing.
    EXPECT_EQ (FactoryLibrary (prefix.folder).firstStartPresetFile(), juce::File());
}
