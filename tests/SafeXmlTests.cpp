/*
 * Checks the strict XML reading used for saved state: a text is first held against a narrow set of
 * allowed constructs, and is parsed only if it fits. The same rules are exercised through four
 * entries: the bare check, the parser for text, the one for binary host blobs and the one for
 * files. Tables of cases pair an input with the expected verdict. The file tests add size,
 * encoding and file kind, and end with the classification of paths that a save may replace.
 */
#include "TestHelpers.h"
#include "engine/platform/RegularFile.h"
#include "engine/state/SafeXml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorzel;

TEST (SafeXml, AcceptsOnlyWhatAStateWriterProduces)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    const juce::String decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The cases up to the blank line must pass, the rest must not. Most refused ones break one
    // rule in an otherwise acceptable document, so a failure points at that rule. Non-ASCII text
    // goes through fromUTF8 because juce::String takes a plain char literal as ASCII.
    const Case cases[] = {
        { "declaration and indented tree",
          decl
              + "\r\n\r\n<VorzelState a=\"1\">\r\n  <Parameters>\r\n    <PARAM id=\"gain\" value=\"0.5\"/>\r\n  "
                "</Parameters>\r\n</VorzelState>\r\n",
          true },
        { "single line, no declaration",
          "<VorzelState activeSlot=\"0\"><Parameters><PARAM id=\"x\" value=\"1\"/></Parameters></VorzelState>", true },
        { "empty root", "<VorzelState/>", true },
        { "entities and single quotes", "<VorzelState pathA='/a &amp; b/&quot;x&quot;&#233;&#x1F600;.wav' b=\"&lt;&gt;&apos;\"/>",
          true },
        { "non-ASCII attribute text", juce::String::fromUTF8 ("<VorzelState pathA=\"/home/j\xc3\xbcrgen/t.wav\"/>"), true },
        { "space before the closing bracket", "<VorzelState ><Parameters ></Parameters ></VorzelState >", true },

        { "empty", "", false },
        { "text only", "hello", false },
        { "processing instruction inside the root", "<VorzelState><?a?>x</VorzelState>", false },
        { "processing instruction after the root", "<VorzelState/><?a?>", false },
        { "declaration not at the start", "<VorzelState/>" + decl, false },
        { "comment", "<VorzelState><!-- c --></VorzelState>", false },
        { "comment hiding closing tags", "<!-- </a></a></a> --><VorzelState/>", false },
        { "CDATA", "<VorzelState><![CDATA[x]]></VorzelState>", false },
        { "DOCTYPE", "<!DOCTYPE x [<!ENTITY a \"a\">]><VorzelState activeSlot=\"&a;\"/>", false },
        { "unknown entity", "<VorzelState activeSlot=\"&a;\"/>", false },
        { "character zero", "<VorzelState activeSlot=\"&#0;\"/>", false },
        { "character beyond Unicode", "<VorzelState activeSlot=\"&#x110000;\"/>", false },
        { "bare ampersand", "<VorzelState pathA=\"a & b\"/>", false },
        { "text content", "<VorzelState>text</VorzelState>", false },
        { "two roots", "<VorzelState/><VorzelState/>", false },
        { "duplicate attribute",
          "<VorzelState><Parameters><PARAM id=\"gain\" value=\"0.1\" value=\"0.9\"/></Parameters></VorzelState>", false },
        { "mismatched end tag", "<VorzelState><Parameters></VorzelState></Parameters>", false },
        { "unclosed root", "<VorzelState><Parameters/>", false },
        { "root start tag cut off", "<VorzelState activeSlot=\"3\"", false },
        { "unquoted attribute", "<VorzelState activeSlot=3/>", false },
        { "attributes without space", "<VorzelState a=\"1\"b=\"2\"/>", false },
        { "less-than in a value", "<VorzelState a=\"<\"/>", false },
        { "control character in a value", "<VorzelState a=\"\x01\"/>", false },
        { "nested nine deep", "<a><b><c><d><e><f><g><h><i></i></h></g></f></e></d></c></b></a>", false },
        { "closing tags past the root", "<a></a></a></a>", false },
    };

    // The check and the parser must agree on each text: a document the check refuses must not come
    // back as a tree either.
    for (const auto& c : cases)
    {
        EXPECT_EQ (isPlainStateXml (c.text), c.accepted) << c.name;
        EXPECT_EQ (parseUntrustedXml (c.text) != nullptr, c.accepted) << c.name;
    }

    // Together with the nine-deep case above this pins the limit: the root counts as level one, so
    // a to h is allowed and i is one too many.
    EXPECT_TRUE (isPlainStateXml ("<a><b><c><d><e><f><g><h></h></g></f></e></d></c></b></a>")) << "eight levels are fine";
}

TEST (SafeXml, LargeHostileDocumentsAreRefusedWithoutRecursion)
{
    // A comment full of closing tags followed by nesting deep enough to overflow a recursive parser's stack.
    const auto hidden = "<!--" + juce::String::repeatedString ("</a>", 100000) + "-->"
                        + juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    // Returning at all is part of the test: recursion over 200000 open tags could exhaust the
    // stack and end the whole test program instead of failing one expectation.
    EXPECT_FALSE (isPlainStateXml (hidden));
    EXPECT_FALSE (isPlainStateXml ("<VorzelState>" + juce::String::repeatedString ("<a>", 200000)));

    // Size and element-count ceilings.
    EXPECT_FALSE (isPlainStateXml ("<r>" + juce::String::repeatedString ("<p/>", 5000) + "</r>"));
    // The ceiling on elements lies somewhere between 4000 and 5000 children. The next text has
    // only one element, so its 5 MiB attribute is refused for size alone.
    EXPECT_TRUE (isPlainStateXml ("<r>" + juce::String::repeatedString ("<p/>", 4000) + "</r>"));
    EXPECT_FALSE (isPlainStateXml ("<r a=\"" + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"/>"));
}

TEST (SafeXml, BlobTextIsReadWithinItsRealSize)
{
    const juce::String text = "<VorzelState activeSlot=\"1\"/>";
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.write ("VC2!", 4);
    // The layout is four magic bytes, a little-endian byte count, the UTF-8 text and a zero byte.
    // Here the text has 29 bytes and the count says 1029, so a reader that believed the count
    // would run off the end of the 38-byte blob.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()) + 1000); // claims more than is there
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    // Trims the block to the bytes written; until then it may be larger, and getSize below would
    // report that larger size.
    out.flush();

    const auto xml = parseStateBlob (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("activeSlot"), 1);
    // Twelve bytes leave only four of the text after the eight-byte header, so no complete element
    // remains.
    EXPECT_EQ (parseStateBlob (blob.getData(), 12), nullptr) << "cut inside the text";
}

TEST (SafeXml, FilesAreReadOnlyWhenRegularSmallAndPlain)
{
    const vorzel::test::TempFolder folder;
    const juce::String plain = "<PROPERTIES><VALUE name=\"a\" val=\"&#233;\"/></PROPERTIES>";
    const auto bytesOf = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    juce::MemoryOutputStream utf16;
    utf16.writeShort (static_cast<short> (0xFEFF));
    // One 16-bit unit per character is enough because the text is pure ASCII: its accented letter
    // is written as the reference &#233;.
    for (auto p = plain.getCharPointer(); ! p.isEmpty(); ++p)
        utf16.writeShort (static_cast<short> (*p));
    auto withBom = juce::MemoryBlock ("\xef\xbb\xbf", 3);
    withBom.append (plain.toRawUTF8(), plain.getNumBytesAsUTF8());
    // The added 0xC3 opens a two-byte UTF-8 sequence that never continues, so the otherwise valid
    // file is no longer UTF-8.
    auto notUtf8 = bytesOf (plain);
    notUtf8.append ("\xc3", 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 maxBytes;
        bool read;
    };
    // The size limit is inclusive. The deeply nested file has about 600 KB, well under its limit
    // of 1 << 22 bytes, so it has to fail for its nesting and not for its size.
    const Case cases[] = {
        { "plain UTF-8", bytesOf (plain), 1000, true },
        { "UTF-8 with its mark", withBom, 1000, true },
        { "UTF-16 with its mark", utf16.getMemoryBlock(), 1000, true },
        { "exactly the largest size", bytesOf (plain), static_cast<juce::int64> (plain.getNumBytesAsUTF8()), true },
        { "one byte over the largest size", bytesOf (plain), static_cast<juce::int64> (plain.getNumBytesAsUTF8()) - 1, false },
        { "not UTF-8", notUtf8, 1000, false },
        { "nested 200,000 deep", bytesOf ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 200000)), 1 << 22, false },
        { "comment", bytesOf ("<PROPERTIES><!-- x --></PROPERTIES>"), 1000, false },
    };
    for (const auto& c : cases)
    {
        // The same path is overwritten for each case and left behind at the end; the check for a
        // regular file further down relies on it.
        const auto file = folder.file ("t.xml");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        const auto xml = readUntrustedXmlFile (file, c.maxBytes);
        EXPECT_EQ (xml != nullptr, c.read) << c.name;
        if (xml != nullptr)
        {
            // &#233; must arrive as the two UTF-8 bytes C3 A9 whichever encoding the file was
            // stored in.
            EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("val"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")))
                << c.name;
        }
    }

    // Never opened in a way that waits: a FIFO (no writer will come), a device that never ends, a folder, nothing.
    const auto fifo = folder.file ("fifo.xml");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A reader that opened the FIFO and waited would hang the test here rather than fail it.
    for (const auto& path : { fifo, juce::File ("/dev/zero"), folder.folder, folder.file ("missing.xml") })
        EXPECT_EQ (readUntrustedXmlFile (path, 1000), nullptr) << path.getFullPathName();

    // What may be replaced by a file of ours: nothing, or a regular file; never a FIFO, device or folder.
    EXPECT_EQ (pathKindOf (folder.file ("missing.xml")), PathKind::nothing);
    EXPECT_EQ (pathKindOf (folder.file ("t.xml")), PathKind::regularFile);
    for (const auto& path : { fifo, juce::File ("/dev/zero"), folder.folder })
        EXPECT_EQ (pathKindOf (path), PathKind::other) << path.getFullPathName();
}
