// The folder layer on Windows (run under Wine): the Documents and profile folders come from the shell's
// SHGetSpecialFolderPathW, and the preset folder is "Vorsel Presets" inside Documents only while that exists as a
// folder. The expected folders are handed in by the script that made the Wine prefix, found from its file tree:
// VORZEL_EXPECT_DOCUMENTS and VORZEL_EXPECT_PROFILE (Windows paths).

#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

namespace
{
juce::File expectedFolder (const char* variable)
{
    const char* value = std::getenv (variable);
    return value != nullptr && *value != '\0' ? juce::File (juce::String::fromUTF8 (value)) : juce::File();
}

juce::File fromShell (int csidl)
{
    WCHAR path[MAX_PATH + 1] = {};
    return SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE) ? juce::File (juce::String (path)) : juce::File();
}

/** Removes whatever is at `file` now and puts it back when the test ends. */
struct RestoredAfterTest
{
    explicit RestoredAfterTest (const juce::File& f) : file (f), wasFolder (f.isDirectory())
    {
        EXPECT_TRUE (! file.exists() || wasFolder) << "a plain file is in the way: " << file.getFullPathName();
        file.deleteRecursively();
    }
    ~RestoredAfterTest()
    {
        file.deleteRecursively();
        if (wasFolder)
            file.createDirectory();
    }
    juce::File file;
    bool wasFolder;
};
} // namespace

TEST (WindowsUserFolders, ComeFromTheShellAndMatchTheUsersFolders)
{
    const struct
    {
        const char* name;
        juce::File found;
        int csidl;
        const char* expectation;
    } cases[] = {
        { "Documents", vorzel::getUserDocumentsFolder(), CSIDL_PERSONAL, "VORZEL_EXPECT_DOCUMENTS" },
        { "profile", vorzel::getUserProfileFolder(), CSIDL_PROFILE, "VORZEL_EXPECT_PROFILE" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto expected = expectedFolder (c.expectation);
        ASSERT_NE (expected, juce::File()) << c.expectation << " is not set";
        EXPECT_EQ (c.found, expected) << c.found.getFullPathName() << " vs " << expected.getFullPathName();
        EXPECT_EQ (c.found, fromShell (c.csidl));
        EXPECT_TRUE (c.found.isDirectory());
    }
    EXPECT_TRUE (vorzel::getUserDocumentsFolder().isAChildOf (vorzel::getUserProfileFolder()));
}

TEST (WindowsUserFolders, PresetFolderIsVorselPresetsOnlyWhileThatFolderExists)
{
    const auto documents = vorzel::getUserDocumentsFolder();
    ASSERT_TRUE (documents.isDirectory());
    const auto presets = documents.getChildFile ("Vorsel Presets");
    const RestoredAfterTest restore (presets);

    enum class Put
    {
        nothing,
        folder,
        plainFile
    };
    const struct
    {
        const char* name;
        Put put;
        juce::File expected;
    } cases[] = {
        { "no preset folder", Put::nothing, documents },
        { "preset folder present", Put::folder, presets },
        { "a plain file of that name", Put::plainFile, documents },
        { "preset folder removed again", Put::nothing, documents },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presets.deleteRecursively();
        if (c.put == Put::folder)
        {
            ASSERT_TRUE (presets.createDirectory().wasOk());
        }
        if (c.put == Put::plainFile)
        {
            ASSERT_TRUE (presets.replaceWithText ("not a folder"));
        }

        EXPECT_EQ (vorzel::TesselAudioProcessor::getPresetFolder(), c.expected);
        // Looking never creates the folder, nor turns the file into one.
        EXPECT_EQ (presets.isDirectory(), c.put == Put::folder);
        EXPECT_EQ (presets.existsAsFile(), c.put == Put::plainFile);
    }
}
