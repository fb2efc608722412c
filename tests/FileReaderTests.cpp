// Every reader of the list in docs/development.md ("Every file we read") given what is not a file of ours: a FIFO
// (never waited on), a folder, a file one byte past its limit (refused before it is read) and, for the XML readers,
// text nested 200,000 deep (refused before the framework's parser could recurse into it).
#include "TestHelpers.h"

#include "app/AppSettingsFile.h"
#include "app/SavedStateFile.h"
#include "editor/SettingsFile.h"
#include "engine/wavetable/WavetableCycleTag.h"
#include "engine/platform/FolderTree.h"
#include "engine/state/SafeXml.h"
#include "engine/tuning/TuningText.h"
#include "engine/wavetable/WavetableFile.h"
#include "engine/wavetable/WavetableFileCheck.h"
#include "tools/render/MidiFileReader.h"
#include "tools/render/MidiTimeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
struct Reader
{
    const char* what;
    juce::int64 limit; // the largest file it reads, in bytes
    bool xml;
    std::function<bool (const juce::File&)> accepts;
};

const std::vector<Reader>& readers()
{
    static const std::vector<Reader> list {
        { "preset files", maxStateTextBytes, true,
          [] (const juce::File& f) { return StateCodec::preparePresetFile (f).has_value(); } },
        { "wavetable files", maxWavetableFileBytes, false,
          [] (const juce::File& f) { return decodeWavetableFile (f, 2048).has_value(); } },
        { "a WAV file's cycle tag", 64 * 1024 * 1024, false,
          [] (const juce::File& f) { return cycletag::readCycleSize (f).has_value(); } },
        { "tuning files", maxTuningTextChars, false, [] (const juce::File& f) { return readTuningFile (f).ok(); } },
        { "MIDI files", render::maxMidiFileBytes, false,
          [] (const juce::File& f) { return render::loadMidiTimeline (f, 44100.0).timeline.has_value(); } },
        { "the editor's settings", settings::maxSettingsFileBytes, true,
          [] (const juce::File& f) { return settings::readSettingsFile (f).has_value(); } },
        { "the app's settings", AppSettingsFile::maxFileBytes, true,
          [] (const juce::File& f) { return AppSettingsFile (f).getReadReport().isEmpty(); } },
        { "the app's state files", maxStateTextBytes + 9, false,
          [] (const juce::File& f)
          {
              TesselAudioProcessor p;
              return savedstate::read (p, f);
          } },
        { "preset folders", 0, false, [] (const juce::File& f) { return ! scanFolderTree (f, "vorsl").empty(); } },
    };
    return list;
}

juce::String nested (int depth)
{
    juce::MemoryOutputStream text;
    text << "<PROPERTIES>";
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    text << "</PROPERTIES>";
    return text.toString();
}
} // namespace

TEST (FileReaders, EachRefusesAFifoAFolderAFileBeyondItsLimitAndDeepNesting)
{
    for (const auto& reader : readers())
    {
        TempFolder tmp;
        const auto fifo = tmp.file ("fifo");
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        EXPECT_FALSE (reader.accepts (fifo)) << reader.what << ": a FIFO";
        const auto folder = tmp.file ("folder");
        ASSERT_TRUE (folder.createDirectory());
        EXPECT_FALSE (reader.accepts (folder)) << reader.what << ": an empty folder";

        if (reader.limit > 0)
        {
            // Sparse: as large as it claims without a byte on the disk; refused by its size before any is read.
            const auto large = tmp.file ("large");
            ASSERT_TRUE (large.create());
            ASSERT_EQ (truncate (large.getFullPathName().toRawUTF8(), static_cast<off_t> (reader.limit + 1)), 0);
            EXPECT_FALSE (reader.accepts (large)) << reader.what << ": " << reader.limit + 1 << " bytes";
        }
        if (reader.xml)
        {
            const auto deep = tmp.file ("deep");
            ASSERT_TRUE (deep.replaceWithText (nested (200000)));
            EXPECT_FALSE (reader.accepts (deep)) << reader.what << ": nested 200,000 deep";
        }
    }
}
