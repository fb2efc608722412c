// The standalone app's settings file: read through the checked reader, a file it cannot read kept aside, never a
// wait on a FIFO, and the values (the audio device setup among them) written back as the framework wrote them.
#include "TestHelpers.h"

#include "app/AppSettingsFile.h"
#include "app/SavedSound.h"
#include "app/SavedStateFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorzel;
using namespace vorzel::test;

namespace
{
/** A settings file nested `depth` elements deep inside one value, as no writer of ours makes. */
juce::String nestedSettings (int depth)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioSetup\">");
    // Opening and closing tags grow in separate streams, so one loop builds any depth: 2 gives
    // <a><a></a></a>. PROPERTIES and VALUE lie around them, so a depth of 9 makes 11 levels in
    // all.
    juce::MemoryOutputStream open, close;
    for (int i = 0; i < depth; ++i)
    {
        open << "<a>";
        close << "</a>";
    }
    return text + open.toString() + close.toString() + "</VALUE></PROPERTIES>\n";
}

bool isFifo (const juce::File& file)
{
    // The word struct is needed, since stat also names the function called below.
    struct stat info
    {
    };
    // Asks for the file's type without opening it, so the check itself cannot wait on a FIFO. A
    // path that does not exist gives false.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}
} // namespace

TEST (AppSettingsFile, ValuesAndTheDeviceSetupRoundTripInTheFrameworksFormat)
{
    TempFolder tmp;
    const auto file = tmp.file ("Vorzel.settings");
    {
        // The inner scope ends this object before the file is read back, so the checks below see
        // only what reached the disk.
        AppSettingsFile settings (file);
        EXPECT_TRUE (settings.getReadReport().isEmpty()) << "no file yet: the first start";
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        // The name holds angle brackets, an ampersand and quotes, so it comes back equal only if
        // writing escapes it and reading undoes that.
        setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", "Keys <1> & \"2\"");
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("filterState", "12.abcdef");
        settings.setValue ("windowX", 40);
        EXPECT_TRUE (settings.save());
    }

    // The framework's own properties file reads what was written, and the device setup is its child element.
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    const auto* setupValue = xml->getChildByAttribute ("name", "audioSetup");
    ASSERT_NE (setupValue, nullptr);
    // The setup has to be an element inside its VALUE, not escaped text in an attribute.
    ASSERT_NE (setupValue->getChildByName ("DEVICESETUP"), nullptr);
    juce::PropertiesFile framework (file, {});
    EXPECT_EQ (framework.getValue ("filterState"), "12.abcdef");

    // A second object has nothing in memory from the first, so these values can only come from the
    // file.
    const AppSettingsFile again (file);
    EXPECT_TRUE (again.getReadReport().isEmpty());
    EXPECT_EQ (again.getValue ("filterState"), "12.abcdef");
    EXPECT_EQ (again.getIntValue ("windowX"), 40);
    const auto setup = again.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (setup->getChildByName ("MIDIINPUT")->getStringAttribute ("name"), "Keys <1> & \"2\"");
}

TEST (AppSettingsFile, AFileItCannotReadIsKeptAsideAndTheAppStartsWithNewSettings)
{
    // Each would crash or hang the framework's reader, or is simply not a settings file.
    const juce::String hostile[] = {
        nestedSettings (200000), // the framework's parser overflowed the stack
        nestedSettings (9),      // deeper than any file of ours
        "<!DOCTYPE P [<!ENTITY a SYSTEM \"/dev/zero\">]><PROPERTIES>&a;</PROPERTIES>", // an entity that reads a device
        "not XML at all",
        "<OTHER/>",
    };
    // Each text gets a folder of its own, so the plain .unreadable name is free every time and can
    // be expected exactly.
    for (const auto& text : hostile)
    {
        TempFolder tmp;
        const auto file = tmp.file ("Vorzel.settings");
        // Written as raw bytes, without the line ending conversion a text write can make, so the
        // comparison with the file kept aside can be exact.
        ASSERT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        {
            AppSettingsFile settings (file);
            EXPECT_TRUE (settings.getReadReport().contains ("cannot be read")) << settings.getReadReport();
            EXPECT_TRUE (settings.getAllProperties().size() == 0);
            const auto aside = tmp.file ("Vorzel.settings.unreadable");
            EXPECT_EQ (settings.getSetAsideFile(), aside);
            EXPECT_TRUE (aside.loadFileAsString() == text) << "kept byte for byte";
            // No save is called here. The value is expected on disk once the object has gone,
            // which the line after this scope checks with a new one.
            settings.setValue ("windowX", 12);
        }
        EXPECT_EQ (AppSettingsFile (file).getIntValue ("windowX"), 12) << "a new file is saved in its place";
    }

    // A second refused file does not overwrite the first one kept aside.
    TempFolder tmp;
    const auto file = tmp.file ("Vorzel.settings");
    // Takes the usual name before the refused file is read, so the settings have to choose another
    // one.
    ASSERT_TRUE (tmp.file ("Vorzel.settings.unreadable").replaceWithText ("the first"));
    ASSERT_TRUE (file.replaceWithText ("the second"));
    const AppSettingsFile settings (file);
    EXPECT_EQ (tmp.file ("Vorzel.settings.unreadable").loadFileAsString(), "the first");
    // The path comes from the object, so the test fixes only that the text survives, not which
    // name it gets.
    EXPECT_EQ (settings.getSetAsideFile().loadFileAsString(), "the second");
}

TEST (AppSettingsFile, AFifoOrFolderInItsPlaceIsNeitherWaitedOnNorReplaced)
{
    TempFolder tmp;
    const auto fifo = tmp.file ("fifo.settings");
    // Nobody ever opens the other end, so an ordinary blocking open for reading would hang the
    // test here rather than fail it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = tmp.file ("folder.settings");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& path : { fifo, folder })
    {
        AppSettingsFile settings (path); // returns at once: nothing waits for a writer
        EXPECT_TRUE (settings.getReadReport().contains ("not a regular file")) << settings.getReadReport();
        settings.setValue ("windowX", 1);
        // With a value waiting to be written, saving must report failure: opening a FIFO for
        // writing could wait for a reader, and putting a file in its place would destroy what is
        // there.
        EXPECT_FALSE (settings.save());
    }
    // Checked after both settings objects are destroyed, so anything they do with the unsaved
    // value on their way out is covered too.
    EXPECT_TRUE (isFifo (fifo));
    EXPECT_TRUE (folder.isDirectory());

    // A value written as escaped text that would be parsed as deeply nested XML is left out; the rest is read.
    const auto escaped = tmp.file ("escaped.settings");
    juce::MemoryOutputStream deep;
    // The file itself stays shallow, with two VALUE elements in PROPERTIES. The 100000 levels
    // appear only if the attribute's text is unescaped and parsed as XML in its turn.
    for (int i = 0; i < 100000; ++i)
        deep << "&lt;a&gt;";
    ASSERT_TRUE (escaped.replaceWithText ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"" + deep.toString()
                                          + "\"/><VALUE name=\"windowX\" val=\"7\"/></PROPERTIES>"));
    const AppSettingsFile settings (escaped);
    // Dropping one value is not a refusal of the file: nothing is reported, and windowX beside it
    // is still read.
    EXPECT_TRUE (settings.getReadReport().isEmpty());
    EXPECT_FALSE (settings.containsKey ("audioSetup"));
    EXPECT_EQ (settings.getXmlValue ("audioSetup"), nullptr);
    EXPECT_EQ (settings.getIntValue ("windowX"), 7);
}

TEST (SavedStateFile, TheOptionsMenusStateFilesAreCheckedBothWays)
{
    TempFolder tmp;
    TesselAudioProcessor source;
    setParam (source, "gain", 0.25f);
    const auto file = tmp.file ("state.bin");
    ASSERT_TRUE (savedstate::write (source, file));
    TesselAudioProcessor target;
    ASSERT_TRUE (savedstate::read (target, file));
    EXPECT_TRUE (Snapshot (target) == Snapshot (source));

    const auto fifo = tmp.file ("pipe");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = tmp.file ("folder");
    ASSERT_TRUE (folder.createDirectory());
    const auto text = tmp.file ("text");
    ASSERT_TRUE (text.replaceWithText ("not a state"));
    // Taken after the successful read, so the target holds a restored state that each refused read
    // below must leave exactly as it was.
    const Snapshot before (target);
    // Four kinds of refusal: two paths that are not regular files, a regular file with the wrong
    // content, and a path where nothing exists.
    for (const auto& path : { fifo, folder, text, tmp.file ("missing") })
    {
        EXPECT_FALSE (savedstate::read (target, path)) << path.getFileName();
        EXPECT_TRUE (Snapshot (target) == before) << path.getFileName();
    }
    // Writing is held to the same rule as reading: it fails without waiting for a reader on the
    // FIFO and replaces neither path, as the last check confirms.
    EXPECT_FALSE (savedstate::write (source, fifo));
    EXPECT_FALSE (savedstate::write (source, folder));
    EXPECT_TRUE (isFifo (fifo) && folder.isDirectory());
}

TEST (SavedSound, ASoundThatWouldNotBeRestoredIsKeptAsideAndNothingKeptEarlierIsOverwritten)
{
    TesselAudioProcessor p;
    setParam (p, "gain", 0.3f);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    const auto good = blob.toBase64Encoding();
    auto refusedXml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    // The refused sound is the good one plus a single element, so its refusal can only come from
    // that addition. It is packed again by the framework's own function, so it still decodes and
    // parses, and only its content is at fault.
    refusedXml->createNewChildElement ("Play")->setAttribute ("pitchBendRange", 25);
    juce::MemoryBlock refusedBlob;
    juce::AudioProcessor::copyXmlToBinary (*refusedXml, refusedBlob);
    const auto refused = refusedBlob.toBase64Encoding();

    struct Case
    {
        const char* what;
        juce::String saved;
        const char* reason; // empty: restored as it is
    };
    // The last case gives its length because the literal contains zero bytes, where a plain C
    // string would end: 4 characters, 4 bytes and the 5 of hello make 13.
    for (const auto& c : { Case { "a sound of ours", good, "" }, Case { "nothing saved", "", "" },
                           Case { "a byte count of -1", "-1.AAAA", "cannot be decoded" },
                           Case { "a pitch bend range of 25", refused, "is not a sound this version can restore" },
                           Case { "decodes, but is not XML", juce::MemoryBlock ("VC2!\x05\0\0\0hello", 13).toBase64Encoding(),
                                  "is not a sound this version can restore" } })
    {
        juce::PropertySet settings;
        settings.setValue (savedsound::key, c.saved);
        // The first set-aside key is already taken, so a refused sound has to go to the next name,
        // filterStateUnreadable2, and the earlier one must stay.
        settings.setValue (savedsound::setAsideKey, "kept at an earlier start");
        const auto report = savedsound::setAsideIfRefused (settings);
        // An empty value is left out here: for that case the test only fixes that setting aside
        // reports nothing and changes nothing.
        if (c.saved.isNotEmpty())
        {
            EXPECT_EQ (savedsound::refusalOf (c.saved).isEmpty(), juce::String (c.reason).isEmpty()) << c.what;
        }
        if (juce::String (c.reason).isEmpty())
        {
            EXPECT_TRUE (report.isEmpty()) << c.what;
            EXPECT_EQ (settings.getValue (savedsound::key), c.saved) << c.what;
            // A sound that can be restored stays under its key, so the checks for a moved one do
            // not apply.
            continue;
        }
        EXPECT_TRUE (report.contains (c.reason) && report.contains ("filterStateUnreadable2")) << c.what << ": " << report;
        EXPECT_EQ (settings.getValue ("filterStateUnreadable2"), c.saved) << c.what;
        EXPECT_EQ (settings.getValue (savedsound::setAsideKey), "kept at an earlier start") << c.what;
        // The refused sound is moved, not copied. With its key now empty, the second call below is
        // the "nothing saved" case and reports nothing.
        EXPECT_EQ (settings.getValue (savedsound::key), "") << c.what;
        EXPECT_TRUE (savedsound::setAsideIfRefused (settings).isEmpty()) << c.what << ": said once";
    }
}
