/*
 * Checks the path from Scala scale and keyboard-mapping text to a table holding a pitch for each
 * of the 128 keys. The helpers build scale text and turn it into a table, and the first four tests
 * judge that table by frequencies, ratios and silent keys. The next three feed the parsers
 * directly, pairing each broken text with a fragment of the error it must give. The last goes
 * through real files in a temporary folder, where size, encoding and file kind matter too. The
 * tests share nothing but constant text, so they can run in any order.
 */
#include "engine/tuning/Tuning.h"
#include "engine/tuning/TuningText.h"
#include "engine/voice/NoteDetune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vorzel;

namespace
{
/** A scale of `steps` equal steps to the octave, written in cents as Scala files write them. */
juce::String equalScale (int steps)
{
    // The lines starting with "!" are comments to the parser; the first line it counts is the
    // description, the next the number of pitches.
    juce::String text =
        "! " + juce::String (steps) + "-edo.scl\n!\n" + juce::String (steps) + " equal steps\n " + juce::String (steps) + "\n!\n";
    // Starts at 1 because the unison is implied; the last pitch, 1200 cents, is the period. The
    // decimals matter: a number without a point is read as a ratio, so "100" would mean 100/1 and
    // not 100 cents.
    for (int k = 1; k <= steps; ++k)
        text << " " << juce::String (1200.0 * k / steps, 15) << "\n";
    return text;
}

const juce::String twelveInCents = equalScale (12);

// Without a mapping both its name and its text are passed empty. A failed parse is recorded as a
// non-fatal failure and yields a default table, so the missing value is never dereferenced and the
// calling test goes on.
TuningTable tableOf (const juce::String& scale, const juce::String& map = {})
{
    auto tuning = Tuning::fromTexts ("s", scale, map.isEmpty() ? juce::String() : "m", map);
    EXPECT_TRUE (tuning.ok()) << tuning.error;
    return tuning.ok() ? tuning.value->table : TuningTable {};
}

// Stricter than ==, which would let 0.0 and -0.0 pass as equal; a rounding difference in the last
// bit fails as well.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// An octave is 1200 cents, so 220 Hz to 440 Hz gives 1200. The result is negative when the second
// pitch is the lower one, and both must be above zero.
double centsBetween (double lowHz, double highHz)
{
    return 1200.0 * std::log2 (highHz / lowHz);
}
} // namespace

TEST (Tuning, TwelveEqualStepsPlayExactlyTheUntunedPitches)
{
    // Written in cents, as ratios with a 2/1 period, and through a mapping that names A4 = 440 Hz: every key's
    // frequency has the very bits the untuned keyboard gives it.
    const juce::String asRatios = "12 tone\n12\n"
                                  "100.0\n200.\n300.000\n400.0\n500.0\n600.0\n700.0\n800.0\n900.0\n1000.0\n1100.0\n2/1\n";
    // Twelve pattern entries starting at key 60, with key 69 as the reference: 69 - 60 = 9, so the
    // reference plays degree 9, 900 cents above key 60.
    const juce::String standardMap = "! a4.kbm\n12\n0\n127\n60\n69\n440.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";
    // A pattern size of 0 means no entries follow: the keys take the scale's degrees one after
    // another.
    const juce::String linearMap = "0\n0\n127\n60\n69\n440\n0\n";

    for (const auto& [scale, map] : { std::pair { twelveInCents, juce::String() }, std::pair { asRatios, juce::String() },
                                      std::pair { twelveInCents, standardMap }, std::pair { asRatios, linearMap } })
    {
        const auto table = tableOf (scale, map);
        for (int key = 0; key < 128; ++key)
        {
            ASSERT_TRUE (table.keySounds (key)) << key;
            // The table stores pitch as a fractional note number, so an untuned key holds exactly
            // its own number, with no tolerance.
            EXPECT_EQ (table.notes[static_cast<size_t> (key)], static_cast<double> (key)) << key;
            EXPECT_TRUE (sameBits (table.frequency (key), noteFrequency (key))) << "key " << key << " map " << map.length();
        }
        EXPECT_TRUE (table == TuningTable::standard());
    }
}

TEST (Tuning, NineteenEqualStepsMoveEachKeyByANineteenthOfAnOctave)
{
    // With no mapping, key 60 carries the first degree and keeps its usual pitch; the other keys
    // spread out from there, one degree per key.
    const auto table = tableOf (equalScale (19));
    EXPECT_TRUE (sameBits (table.frequency (60), noteFrequency (60))) << "middle C stays 261.626 Hz";
    EXPECT_NEAR (table.frequency (60), 261.6256, 1.0e-4);
    // Compares neighbours from 40 up to 100, which crosses the period at 60 and 79, so a wrong
    // step where the scale repeats would show.
    for (int key = 40; key < 100; ++key)
        EXPECT_NEAR (centsBetween (table.frequency (key), table.frequency (key + 1)), 1200.0 / 19.0, 1.0e-9) << key;
    EXPECT_NEAR (centsBetween (table.frequency (60), table.frequency (61)), 63.16, 0.005);
    EXPECT_NEAR (table.frequency (79), 2.0 * table.frequency (60), 1.0e-9) << "19 keys up is the octave";
}

// The twelve-entry pattern starts at key 60 and advances seven degrees per repeat. Key 69 is entry
// 9, which holds degree 5, the ratio 5/3; key 72 begins the next repeat at degree 7, the 2/1.
TEST (Tuning, AKeyboardMappingPlacesDegreesAndTheReference)
{
    // A 7-note just major scale on the white keys only: the black keys are unmapped, A4 (69) is 432 Hz.
    const juce::String justMajor = "just major\n7\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n";
    const juce::String whiteKeys = "12\n21\n108\n60\n69\n432.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
    const auto table = tableOf (justMajor, whiteKeys);

    EXPECT_NEAR (table.frequency (69), 432.0, 1.0e-9);
    const double c4 = 432.0 * 3.0 / 5.0; // A is the major sixth 5/3 above C
    EXPECT_NEAR (table.frequency (60), c4, 1.0e-9);
    // Keys 48, 72 and 84 lie in other repeats of the pattern, so they check that the period is
    // applied downwards as well as upwards.
    const std::pair<int, double> ratios[] = { { 62, 9.0 / 8.0 },  { 64, 5.0 / 4.0 }, { 65, 4.0 / 3.0 }, { 67, 1.5 },
                                              { 71, 15.0 / 8.0 }, { 72, 2.0 },       { 48, 0.5 },       { 84, 4.0 } };
    for (const auto& [key, ratio] : ratios)
        EXPECT_NEAR (table.frequency (key) / c4, ratio, 1.0e-12) << key;

    // Key 73 is entry 1 of the next repeat, so an "x" must silence its key in each repeat tried
    // here, not just the first.
    for (const int black : { 61, 63, 66, 68, 70, 73 })
        EXPECT_FALSE (table.keySounds (black)) << black;
    EXPECT_FALSE (table.keySounds (20)) << "below the first key";
    EXPECT_FALSE (table.keySounds (109)) << "above the last key";
    // The first key is itself inside the range: 21 lies four octaves below 69 and plays 27 Hz.
    EXPECT_TRUE (table.keySounds (21));
}

TEST (Tuning, KeysBeyondTheAudibleRangeStaySilent)
{
    // One pitch, an octave: each key an octave above the last, so only a few keys around middle C can sound.
    const auto table = tableOf ("octaves\n1\n2/1\n");
    // Key 60 + k plays 261.6 * 2^k Hz. Eight octaves down is about 1.02 Hz and eight up about
    // 66974 Hz; a ninth either way leaves the range. That gives keys 52 to 68, 8 + 1 + 8 = 17.
    int sounding = 0;
    for (int key = 0; key < 128; ++key)
    {
        if (! table.keySounds (key))
            continue;
        ++sounding;
        EXPECT_GE (table.frequency (key), TuningTable::minHz);
        EXPECT_LE (table.frequency (key), TuningTable::maxHz);
    }
    EXPECT_EQ (sounding, 17) << "1 Hz (C-1 area) to 100 kHz: 261.6 / 2^8 ... 261.6 * 2^8";
    EXPECT_TRUE (table.keySounds (60));
    EXPECT_NEAR (table.frequency (61), 2.0 * table.frequency (60), 1.0e-9);
}

TEST (Tuning, ScalePitchesReadAsScalaWritesThem)
{
    // The decimal point decides the reading: with one the word is cents, without one it is a
    // ratio, and a bare "2" stands for 2/1. Ratios become 1200 * log2(ratio), so 3/2 is about
    // 701.955 cents. Signed cents are accepted here.
    const std::pair<const char*, double> cases[] = {
        { "100.0", 100.0 },
        { "100.", 100.0 },
        { ".5", 0.5 },
        { "-3.5", -3.5 },
        { "+7.25", 7.25 },
        { "2/1", 1200.0 },
        { "2", 1200.0 },
        { "3/2", 1200.0 * std::log2 (1.5) },
        { "81/80", 1200.0 * std::log2 (81.0 / 80.0) },
        { "1/1", 0.0 },
    };
    for (const auto& [word, cents] : cases)
    {
        const auto value = ScalaScale::parsePitch (word);
        ASSERT_TRUE (value.has_value()) << word;
        EXPECT_NEAR (*value, cents, 1.0e-9) << word;
    }

    // Zero and negative ratios have no logarithm. Exponents, hexadecimal, decimal commas and "nan"
    // or "inf" are refused although some general number parsers take them.
    for (const char* bad : { "", "abc", "1/0", "0/1", "0", "-2/1", "3/-2", "1.2.3", ".", "1e3", "1/2/3", "2/", "/2", "0x10",
                             "1234567890123456789/2", "nan", "inf", "1,5" })
        EXPECT_FALSE (ScalaScale::parsePitch (bad).has_value()) << bad;
}

TEST (Tuning, BrokenScalesAreRefusedWithTheLineAtFault)
{
    // Pairs a broken text with a fragment its error must contain, so the rest of the message may
    // be reworded without touching the test.
    struct Case
    {
        const char* text;
        const char* expected; // part of the error
    };
    // Line numbers in the errors count from 1 and include the description. With a single pitch,
    // that pitch is also the period, which is why -1200.0 and 1/1 are refused there: a scale must
    // repeat at a higher pitch.
    const Case cases[] = {
        { "", "no description" },
        { "! only comments\n!\n", "no description" },
        { "description only\n", "number of pitches" },
        { "d\ntwelve\n100.0\n", "line 2: the number of pitches" },
        { "d\n0\n", "line 2: the number of pitches must be a whole number from 1 to 128" },
        { "d\n129\n", "from 1 to 128" },
        { "d\n-1\n", "from 1 to 128" },
        { "d\n3\n100.0\n200.0\n", "says it has 3 pitches but lists 2" },
        { "d\n2\n100.0\n200.0\n300.0\n", "line 5: more pitches than the 2" },
        { "d\n2\n100.0\nfoo\n", "line 4: 'foo' is no pitch" },
        { "d\n2\n100.0\n1/0\n", "line 4: '1/0' is no pitch" },
        { "d\n1\n-1200.0\n", "must lie above the unison" },
        { "d\n1\n1/1\n", "must lie above the unison" },
        { "d\n1\n1200.0\n\x01\n", "control character" },
    };
    for (const auto& c : cases)
    {
        const auto result = ScalaScale::parse (c.text);
        EXPECT_FALSE (result.ok()) << c.text;
        EXPECT_TRUE (result.error.contains (c.expected)) << c.text << " -> " << result.error;
    }

    // What is allowed around the pitches: comments, blank lines, labels after the pitch, CR LF line ends.
    const auto good = ScalaScale::parse (
        "! x.scl\r\n!\r\n  A scale  \r\n\r\n 2 ! pitches\r\n! first\r\n150.0 label\r\n\r\n2/1\toctave\r\n\r\n");
    ASSERT_TRUE (good.ok()) << good.error;
    EXPECT_EQ (good.value->description, "A scale");
    // Fatal on a mismatch, so the index below is not used on a list of the wrong length.
    ASSERT_EQ (good.value->size(), 2);
    EXPECT_EQ (good.value->cents[0], 150.0);
    // The period is the last listed pitch, here 2/1 turned into cents.
    EXPECT_EQ (good.value->period(), 1200.0);

    // The largest count allowed, the counterpart of the refused 129. The pitches run from 10.0 to
    // 1280.0, so a period other than an octave is accepted too.
    juce::String longest = "d\n128\n";
    for (int k = 1; k <= 128; ++k)
        longest << juce::String (k * 10) << ".0\n";
    EXPECT_TRUE (ScalaScale::parse (longest).ok());
}

TEST (Tuning, BrokenKeyboardMappingsAreRefusedWithTheLineAtFault)
{
    const juce::String scale = twelveInCents;
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "", "ends before the size of the pattern" },
        { "12\n0\n127\n60\n69\n", "ends before the reference frequency" },
        { "129\n0\n127\n60\n69\n440\n12\n", "size of the pattern must be a whole number from 0 to 128" },
        { "12\n0\n128\n60\n69\n440\n12\n", "line 3: the last key must be a whole number from 0 to 127" },
        { "12\n100\n20\n60\n69\n440\n12\n", "the last key (20) lies below the first (100)" },
        { "12\n0\n127\n60\n69\n-440\n12\n", "line 6: the reference frequency" },
        { "12\n0\n127\n60\n69\n0\n12\n", "the reference frequency" },
        { "12\n0\n127\n60\n69\n440e2\n12\n", "the reference frequency" },
        { "12\n0\n127\n60\n69\n200000\n12\n", "at most 100000" },
        { "2\n0\n127\n60\n69\n440\n12\n0\n1\n2\n", "line 10: more entries than the 2 keys" },
        { "2\n0\n127\n60\n69\n440\n12\n0\ny\n", "line 9: 'y' is no scale degree" },
        { "2\n0\n127\n60\n69\n440\n12\n0\n-1\n", "'-1' is no scale degree" },
        { "2\n0\n127\n60\n69\n440\n12\n0\n1024\n", "from 0 to 1023" },
    };
    for (const auto& c : cases)
    {
        const auto result = KeyboardMapping::parse (c.text);
        EXPECT_FALSE (result.ok()) << c.text;
        EXPECT_TRUE (result.error.contains (c.expected)) << c.text << " -> " << result.error;
    }

    // A reference key the mapping leaves unplayed gives no frequency to tune by.
    const auto unplayedReference =
        Tuning::fromTexts ("s", scale, "m", "12\n0\n127\n60\n69\n440\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\nx\n");
    // The tenth entry is the "x", and it falls on 60 + 9 = 69, the reference key. Each text is
    // well formed; the conflict shows when scale and mapping are combined.
    EXPECT_FALSE (unplayedReference.ok());
    EXPECT_TRUE (unplayedReference.error.contains ("reference key 69 plays nothing")) << unplayedReference.error;

    // Fewer entries than the size: the rest of the pattern plays nothing.
    const auto shortPattern = tableOf (scale, "12\n0\n127\n60\n60\n261.6255653005986\n12\n0\n1\n2\n");
    // The reference is key 60 here, because 69 falls among the missing entries and could not be
    // tuned by. Three entries cover 60 to 62, 63 has none, and 72 starts the pattern again.
    EXPECT_TRUE (shortPattern.keySounds (62));
    EXPECT_FALSE (shortPattern.keySounds (63));
    EXPECT_TRUE (shortPattern.keySounds (72));
}

TEST (Tuning, TuningFilesAreReadOnlyWhenTheyAreSmallRegularTextFiles)
{
    // The random part keeps test processes running at the same time out of each other's folder.
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vorzel-tuning-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());

    const auto scl = folder.getChildFile ("nineteen.scl");
    // The explicit "\n" overrides JUCE's default CR LF line ends; the comparison of the stored
    // text with the original below depends on it.
    ASSERT_TRUE (scl.replaceWithText (equalScale (19), false, false, "\n"));
    const auto tuning = Tuning::fromFiles (scl);
    ASSERT_TRUE (tuning.ok()) << tuning.error;
    // The name is the file name without its extension.
    EXPECT_EQ (tuning.value->scaleName, "nineteen");
    EXPECT_EQ (tuning.value->scaleText, equalScale (19));
    EXPECT_FALSE (tuning.value->hasMapping());

    // Latin-1 text (older Scala files) is read byte for byte.
    const auto latin1 = folder.getChildFile ("latin1.scl");
    // The "e" after the accented letter is written \x65 because a hex escape takes in all hex
    // digits that follow, and "e" is one. The byte E9 followed by "e" is not valid UTF-8, so the
    // reader has to treat the text as Latin-1.
    const char bytes[] = "Gamme tempr\xe9\x65\n1\n2/1\n";
    // The length leaves out the terminating zero, which would otherwise end up in the file.
    ASSERT_TRUE (latin1.replaceWithData (bytes, std::strlen (bytes)));
    const auto readLatin1 = Tuning::fromFiles (latin1);
    ASSERT_TRUE (readLatin1.ok()) << readLatin1.error;
    // Latin-1 E9 is the character U+00E9, which UTF-8 writes as the two bytes C3 A9.
    EXPECT_TRUE (readLatin1.value->scaleText.startsWith (juce::CharPointer_UTF8 ("Gamme tempr\xc3\xa9")));

    const auto big = folder.getChildFile ("big.scl");
    // A valid scale followed by comment lines, each at least two bytes, so its size is the one
    // reason to refuse it.
    ASSERT_TRUE (big.replaceWithText ("d\n1\n2/1\n" + juce::String::repeatedString ("!\n", maxTuningTextChars)));
    const auto binary = folder.getChildFile ("binary.scl");
    // Takes sizeof rather than a string length, which would stop at the zero byte in the middle.
    const char nul[] = { 'd', '\n', '1', '\n', '2', 0, '\n' };
    ASSERT_TRUE (binary.replaceWithData (nul, sizeof (nul)));

    const auto empty = folder.getChildFile ("empty.scl");
    ASSERT_TRUE (empty.create());

    // The empty file does exist, so it passes the file check and fails for want of a description;
    // the folder exists as well but is no regular file.
    const std::pair<juce::File, const char*> refused[] = {
        { empty, "no description line" }, { folder.getChildFile ("missing.scl"), "is not a file" },
        { folder, "is not a file" },      { big, "larger than 8192 bytes" },
        { binary, "control character" },
    };
    for (const auto& [file, expected] : refused)
    {
        const auto result = Tuning::fromFiles (file);
        EXPECT_FALSE (result.ok()) << file.getFullPathName();
        EXPECT_TRUE (result.error.contains (expected)) << result.error;
    }

    // The scale beside it was read successfully above, so the failure must come from the mapping,
    // and the error has to say which of the two files is at fault.
    const auto kbm = folder.getChildFile ("broken.kbm");
    ASSERT_TRUE (kbm.replaceWithText ("12\n0\n"));
    const auto withBrokenMap = Tuning::fromFiles (scl, kbm);
    EXPECT_FALSE (withBrokenMap.ok());
    EXPECT_TRUE (withBrokenMap.error.startsWith ("keyboard mapping 'broken'")) << withBrokenMap.error;

    folder.deleteRecursively();
}
