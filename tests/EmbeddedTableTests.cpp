// Tables kept inside saved sounds: every table the loader can give comes back exactly, and every damaged copy is
// refused rather than played.
#include "engine/state/EmbeddedTable.h"
#include "engine/state/SafeXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vorzel;

namespace
{
// Passes the raw samples through cutIntoFrames, so a test table has the form that function gives.
// The sample function receives the index over the whole table, not within a frame, which is why
// callers that want a repeating cycle take the remainder themselves.
WavetableTable makeTable (int frames, int cycle, const std::function<float (int)>& sample)
{
    std::vector<float> raw (static_cast<size_t> (frames * cycle));
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = sample (static_cast<int> (i));
    auto table = cutIntoFrames (raw.data(), static_cast<int> (raw.size()), cycle);
    table.fileName = "Glass";
    table.filePath = "/somewhere/Glass.wav";
    return table;
}

// Builds a small state with the table beside the parameters. The root takes ownership of the
// element through release; null adds nothing, so a refused encode shows up in the round-trip test
// as a failed decode.
juce::XmlElement stateWith (std::unique_ptr<juce::XmlElement> embedded)
{
    juce::XmlElement state ("VorzelState");
    state.addChildElement (new juce::XmlElement ("Parameters"));
    if (embedded != nullptr)
        state.addChildElement (embedded.release());
    return state;
}

WavetableTable sawTable()
{
    return makeTable (8, 256, [] (int i) { return static_cast<float> (i % 256) / 128.0f - 1.0f; });
}
} // namespace

TEST (EmbeddedTable, EveryLoadedTableComesBackExactly)
{
    juce::Random random (7);
    // The tables are built once, before the slot loop, so both slots encode the same noise. The
    // clipped case feeds 1.0, -1.5 and 1.0e9 in turn, so two of every three samples start outside
    // the range -1 to 1.
    const struct
    {
        const char* name;
        WavetableTable table;
    } cases[] {
        { "sine",
          makeTable (16, 2048, [] (int i) { return 0.9f * std::sin (6.2831853f * static_cast<float> (i % 2048) / 2048.0f); }) },
        { "saw", sawTable() },
        { "full scale and clipped", makeTable (4, 16, [] (int i) { return i % 3 == 0 ? 1.0f : (i % 3 == 1 ? -1.5f : 1.0e9f); }) },
        { "noise", makeTable (3, 1000, [&random] (int) { return random.nextFloat() * 2.0f - 1.0f; }) },
        { "silence", makeTable (1, 16, [] (int) { return 0.0f; }) },
    };
    for (int slot = 0; slot < 2; ++slot)
    {
        for (const auto& c : cases)
        {
            const auto state = stateWith (EmbeddedTable::encode (c.table, slot));
            const auto back = EmbeddedTable::decode (state, slot);
            ASSERT_TRUE (back.has_value()) << c.name;
            EXPECT_EQ (back->samples, c.table.samples) << c.name;
            EXPECT_EQ (back->numFrames, c.table.numFrames) << c.name;
            EXPECT_EQ (back->cycleSize, c.table.cycleSize) << c.name;
            EXPECT_EQ (back->fileName, "Glass") << c.name;
            EXPECT_FALSE (EmbeddedTable::decode (state, 1 - slot).has_value()) << "a copy serves only its own slot";
        }
    }
}

TEST (EmbeddedTable, TablesThatCannotComeBackExactlyAreNotKept)
{
    auto unquantised = sawTable();
    // 0.1 * 32767 = 3276.7, so storing it as a whole step would bring back a slightly different
    // value; encode gives null instead of a near copy.
    unquantised.samples[5] = 0.1f; // no multiple of 1/32767
    EXPECT_EQ (EmbeddedTable::encode (unquantised, 0), nullptr);
    EXPECT_EQ (EmbeddedTable::encode (WavetableTable {}, 0), nullptr) << "an empty table";

    // One sample past the ceiling: named only.
    auto large = makeTable (1, EmbeddedTable::maxSamples + 16, [] (int i) { return (i % 7) / 8.0f; });
    // The single long frame is relabelled as 16-sample cycles, a size the silence case shows to be
    // accepted, so the refusal comes from the total count and not from the cycle length.
    large.cycleSize = 16;
    large.numFrames = (EmbeddedTable::maxSamples + 16) / 16;
    EXPECT_EQ (EmbeddedTable::encode (large, 0), nullptr);
}

TEST (EmbeddedTable, DamagedCopiesAreRefused)
{
    const auto good = EmbeddedTable::encode (sawTable(), 0);
    ASSERT_NE (good, nullptr);
    const auto data = good->getStringAttribute ("data");
    // One more frame of the same saw: valid data for 2304 samples, which a case below puts under
    // attributes that describe 2048.
    const auto longer =
        EmbeddedTable::encode (makeTable (9, 256, [] (int i) { return static_cast<float> (i % 256) / 128.0f - 1.0f; }), 0);
    ASSERT_NE (longer, nullptr);

    const struct
    {
        const char* name;
        // Alters a copy of the good element in place. The digit case writes B over an A and A over
        // anything else, so the text really changes. The short case masks with ~3 to keep whole
        // groups of four characters, as when 1366 becomes 1364, so the cut leaves no partial
        // base64 group.
        std::function<void (juce::XmlElement&)> damage;
    } cases[] {
        { "one digit changed", [&] (juce::XmlElement& e)
          { e.setAttribute ("data", data.replaceSection (data.length() / 2, 1, data[data.length() / 2] == 'A' ? "B" : "A")); } },
        { "cut short", [&] (juce::XmlElement& e) { e.setAttribute ("data", data.substring (0, (data.length() / 2) & ~3)); } },
        { "samples of a longer table",
          [&] (juce::XmlElement& e) { e.setAttribute ("data", longer->getStringAttribute ("data")); } },
        { "not base64", [&] (juce::XmlElement& e) { e.setAttribute ("data", data.replaceSection (8, 4, "*!*!")); } },
        { "empty", [] (juce::XmlElement& e) { e.setAttribute ("data", ""); } },
        { "fewer frames", [] (juce::XmlElement& e) { e.setAttribute ("numFrames", 7); } },
        { "more frames", [] (juce::XmlElement& e) { e.setAttribute ("numFrames", 9); } },
        { "other cycle size", [] (juce::XmlElement& e) { e.setAttribute ("cycleSize", 128); } },
        { "cycle below the shortest",
          [] (juce::XmlElement& e)
          {
              // 8 times 256 is still the 2048 samples of the data, so the counts agree and the
              // cycle length is what has to be refused.
              e.setAttribute ("cycleSize", 8);
              e.setAttribute ("numFrames", 256);
          } },
        { "beyond the ceiling",
          [] (juce::XmlElement& e)
          {
              // The product is 2 to the power 32, which wraps to 0 in 32 bits, so a limit check on
              // a 32-bit product would miss it.
              e.setAttribute ("cycleSize", 65536);
              e.setAttribute ("numFrames", 65536);
          } },
        { "negative", [] (juce::XmlElement& e) { e.setAttribute ("numFrames", -8); } },
        { "not a number", [] (juce::XmlElement& e) { e.setAttribute ("cycleSize", "256x"); } },
        { "checksum", [] (juce::XmlElement& e) { e.setAttribute ("checksum", "0000000000000000"); } },
        { "unknown encoding", [] (juce::XmlElement& e) { e.setAttribute ("encoding", "flac"); } },
    };
    for (const auto& c : cases)
    {
        auto damaged = std::make_unique<juce::XmlElement> (*good);
        c.damage (*damaged);
        EXPECT_FALSE (EmbeddedTable::decode (stateWith (std::move (damaged)), 0).has_value()) << c.name;
    }
    // The undamaged copy goes through the same helper, which shows that the refusals above come
    // from the damage.
    EXPECT_TRUE (EmbeddedTable::decode (stateWith (std::make_unique<juce::XmlElement> (*good)), 0).has_value());
}

TEST (EmbeddedTable, OnlyItsDataMayGoPastThePlainSizeLimit)
{
    const auto big = [] (const juce::String& tag, const juce::String& attribute, int chars)
    {
        return "<VorzelState><" + tag + " " + attribute + "=\"" + juce::String::repeatedString ("QUJD", chars / 4)
               + "\"/></VorzelState>";
    };
    const int pastPlain = maxPlainStateTextBytes + 1024;
    EXPECT_TRUE (isPlainStateXml (big ("EmbeddedWavetable", "data", pastPlain)));
    EXPECT_TRUE (isPlainStateXml (big ("EmbeddedWavetable", "data", maxEmbeddedDataChars)));
    EXPECT_FALSE (isPlainStateXml (big ("EmbeddedWavetable", "data", maxEmbeddedDataChars + 4)));
    EXPECT_FALSE (isPlainStateXml (big ("EmbeddedWavetable", "name", pastPlain))) << "another attribute";
    EXPECT_FALSE (isPlainStateXml (big ("Parameters", "data", pastPlain))) << "another element";

    // Both checks below use this same 4000-character element, so the third copy is what makes the
    // difference.
    const auto table = "<EmbeddedWavetable data=\"" + juce::String::repeatedString ("QUJD", 1000) + "\"/>";
    EXPECT_TRUE (isPlainStateXml ("<VorzelState>" + table + table + "</VorzelState>"));
    EXPECT_FALSE (isPlainStateXml ("<VorzelState>" + table + table + table + "</VorzelState>")) << "one per slot";
    // The entity stands for &, which is not in the base64 alphabet.
    EXPECT_FALSE (isPlainStateXml ("<VorzelState><EmbeddedWavetable data=\"QU&amp;D\"/></VorzelState>")) << "base64 only";
}
