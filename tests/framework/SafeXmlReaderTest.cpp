/*
 * Tests the XML reader used for preset and other files: which documents it accepts, which it
 * refuses, and the user-facing reason it gives for each refusal. It also covers limits on file
 * kind, file size and nesting depth, strict UTF-8 checking and text that ends at a zero byte.
 * parseBytes feeds a std::string's bytes and length to parseUtf8, while the file tests write into
 * a temporary folder owned by the fixture. POSIX symlink and mkfifo calls build the link and pipe
 * cases.
 */
#include "SafeXmlReader.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace safe_xml_reader_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// The explicit size means zero bytes inside the string reach the reader as part of the input.
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& bytes, juce::String* error = nullptr)
{
    return SafeXmlReader::parseUtf8 (bytes.data(), bytes.size(), error);
}

class SafeXml : public testing::Test
{
protected:
    ScopedTempFolder temp;
};

TEST_F (SafeXml, EverythingTheStateWritesReadsBackEquivalent)
{
    StateTestProcessor processor;
    // The value list includes a very small value and 1.0, so number formatting is exercised at
    // both ends.
    processor.setValues ({ 0.1f, 0.0f, 1.0f, 0.333f, 1.0e-7f });
    // A name full of markup characters, both quote kinds, a tab and multi-byte text, so every
    // escape the writer produces must read back.
    processor.pluginState.presetName = juce::CharPointer_UTF8 ("L\xc3\xa9" "ad <&> \"quoted\" 'single' \xe2\x99\xaa\t");
    // Line ends and a control character in a string property must also survive the round trip.
    processor.pluginState.addStringProperty ("Notes", "line one\r\nline two\x01");
    const auto xml = processor.pluginState.createXml (false);

    // Both the default layout and the single-line layout must parse to an equivalent element, with
    // no error reported.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        juce::String error;
        const auto read = SafeXmlReader::parseText (xml->toString (format), &error);
        ASSERT_NE (read, nullptr) << error;
        EXPECT_TRUE (read->isEquivalentTo (xml.get(), false));
        EXPECT_TRUE (error.isEmpty());
    }
}

TEST_F (SafeXml, OrdinaryXmlFormsPass)
{
    // Accepted forms include a leading byte-order mark, a declaration, comments and processing
    // instructions before the root, predefined and numeric references, CDATA, a blank before a
    // closing tag's ">", and text after the root.
    const std::vector<std::string> documents {
        "<a/>",
        "\xef\xbb\xbf<a/>",
        "  \r\n<?xml version=\"1.0\"?>\n<!-- note --><?pi x?>\n<a b='1' c = \"2\"\t/>\n",
        "<a><b>text &amp; &lt;&gt;&quot;&apos; &#65;&#x42;</b><!-- c --><![CDATA[<not an element>]]><c></c ></a>",
        "<a>\xc3\xa9\xe2\x99\xaa\xf0\x9f\x8e\xb5</a>trailing text after the root is ignored",
    };

    for (const auto& document : documents)
    {
        juce::String error;
        EXPECT_NE (parseBytes (document, &error), nullptr) << document << ": " << error;
    }

    // CDATA content is returned as text, not as an element.
    const auto cdata = parseBytes ("<a><![CDATA[<b/>]]></a>");
    ASSERT_NE (cdata, nullptr);
    EXPECT_EQ (cdata->getAllSubText(), "<b/>");
    // Character and predefined references are resolved inside attribute values as well.
    EXPECT_EQ (parseBytes ("<a v=\"&#65;&amp;\"/>")->getStringAttribute ("v"), "A&");
}

TEST_F (SafeXml, DocumentTypesAndUnknownEntitiesAreRefused)
{
    // A real file holding an entity declaration, so that reading the external document type would
    // have a value to pull in.
    const auto secret = writeTextFile (temp.folder.getChildFile ("secret.dtd"), "<!ENTITY s \"SECRET\">");

    // Every document type is refused: external, with an internal subset, recursive, or in lower
    // case. Stray entity declarations are refused as well. So are undefined or unterminated
    // references, character references to zero, to surrogates, beyond the range or with no digits,
    // and a document type or processing instruction inside the root.
    const std::vector<std::string> documents {
        "<!DOCTYPE a SYSTEM \"/dev/zero\"><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"" + secret.getFullPathName().toStdString() + "\"><a v=\"&s;\">&s;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"/dev/zero\"> %p;]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>",
        "<!doctype a><a/>",
        "<?xml version=\"1.0\"?><!ENTITY x \"y\"><a/>",
        "<a>&x;</a>", "<a v=\"&x;\"/>", "<a>&amp</a>", "<a>&#0;</a>", "<a>&#xD800;</a>", "<a>&#x110000;</a>",
        "<a>&#123456789;</a>", "<a>&#;</a>",
        "<a><!DOCTYPE b><b/></a>", "<a><?pi x?></a>",
    };

    for (const auto& document : documents)
    {
        juce::String error;
        // Refusal must always come with a reason.
        EXPECT_EQ (parseBytes (document, &error), nullptr) << document;
        EXPECT_TRUE (error.isNotEmpty()) << document;
    }
}

TEST_F (SafeXml, ADocumentFileCannotMakeTheReaderOpenAnotherFile)
{
    // juce::XmlDocument on a file would resolve this name next to the file and read it to its end:
    // a device that never ends. The reader refuses before anything is opened.
    const auto file = writeTextFile (temp.folder.getChildFile ("evil.dynEQ"),
                                     "<?xml version=\"1.0\"?>\r\n<!DOCTYPE PluginState SYSTEM \"/dev/zero\">\r\n"
                                     "<PluginState preset=\"&x;\"/>\r\n");
    juce::String error;
    // The error names a document type, so the file is refused for its declaration rather than for
    // anything read through it.
    EXPECT_EQ (SafeXmlReader::parseFile (file, &error), nullptr);
    EXPECT_TRUE (error.containsIgnoreCase ("document type")) << error;
}

TEST_F (SafeXml, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // A link to a device that never ends must be refused without being read through.
    const auto zeroLink = temp.folder.getChildFile ("zero.dynEQ");
    ASSERT_EQ (symlink ("/dev/zero", zeroLink.getFullPathName().toRawUTF8()), 0);

    const auto fifo = temp.folder.getChildFile ("fifo.dynEQ");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto huge = temp.folder.getChildFile ("huge.dynEQ");
    {
        juce::FileOutputStream out (huge);
        out << "<PluginState preset=\"";
        const std::string block (64 * 1024, 'a');
        // 64 KiB blocks are written until the position passes maxFileBytes, so the finished file
        // is just over the limit.
        while (out.getPosition() <= SafeXmlReader::maxFileBytes)
            out.write (block.data(), block.size());
        out << "\"/>";
    }

    const auto binary = temp.folder.getChildFile ("binary.dynEQ");
    // Ten bytes of UTF-16 text with a byte-order mark, which is not UTF-8.
    binary.replaceWithData ("\xff\xfe<\0a\0/\0>\0", 10);

    // A link, a pipe, an oversized file, UTF-16 text, a folder and a missing file are all refused
    // with a reason.
    for (const auto& file : { zeroLink, fifo, huge, binary, temp.folder, temp.folder.getChildFile ("absent.dynEQ") })
    {
        juce::String error;
        EXPECT_EQ (SafeXmlReader::parseFile (file, &error), nullptr) << file.getFileName();
        EXPECT_TRUE (error.isNotEmpty()) << file.getFileName();
    }

    // A file just under the limit is read.
    const auto large = temp.folder.getChildFile ("large.dynEQ");
    {
        juce::FileOutputStream out (large);
        out << "<a v=\"";
        // The filler is maxFileBytes minus 12 bytes; with the 6 bytes before it and the 3 after,
        // the file is maxFileBytes minus 3 bytes, inside the limit.
        const std::string filler ((size_t) SafeXmlReader::maxFileBytes - 12, 'b');
        out.write (filler.data(), filler.size());
        out << "\"/>";
    }
    ASSERT_LE (large.getSize(), SafeXmlReader::maxFileBytes);
    const auto read = SafeXmlReader::parseFile (large);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("v").length(), SafeXmlReader::maxFileBytes - 12);
}

TEST_F (SafeXml, AFileThatIsRefusedSaysWhyInAUsersWords)
{
    // The reason reaches the editor's notice after "... could not be used: ".
    const auto fifo = temp.folder.getChildFile ("fifo.xml");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto huge = temp.folder.getChildFile ("huge.xml");
    {
        juce::FileOutputStream out (huge);
        out.writeRepeatedByte (' ', (size_t) SafeXmlReader::maxFileBytes + 1);
    }

    std::string deep;
    // The loop runs from 0 to maxDepth inclusive, giving one opening tag more than allowed and no
    // closings. The expected reason is depth, not cut text.
    for (int i = 0; i <= SafeXmlReader::maxDepth; ++i)
        deep += "<a>";

    struct Case { const char* what; std::string bytes; const char* reason; };
    const Case cases[] {
        { "empty", "", "the file is empty" },
        { "a byte-order mark alone", "\xef\xbb\xbf", "the file is empty" },
        { "UTF-16", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "the file is not UTF-8 text" },
        { "plain text", "Background=ff000000", "it is not XML" },
        { "blanks", " \r\n", "it is not XML" },
        { "cut", "<PluginState mix=\"0.5\"", "its XML ends too soon, as if cut short" },
        { "unclosed", "<a><b/>", "its XML ends too soon, as if cut short" },
        { "a document type", "<!DOCTYPE a><a/>",
          "it holds a document type or entity declaration (\"<!...\"), which is not accepted" },
        { "an attribute without quotes", "<a b=1/>", "its XML is damaged (a broken attribute)" },
        { "an unknown entity", "<a>&x;</a>", "its XML is damaged (an unknown \"&...;\")" },
        { "nested too deep", deep, "its XML elements are nested more than 64 deep" },
    };

    for (const auto& c : cases)
    {
        const auto file = temp.folder.getChildFile ("scheme.xml");
        // FileOutputStream appends to an existing file, so the file is deleted first; otherwise a
        // shorter case would keep the tail of the previous one.
        file.deleteFile();
        // The temporary stream is closed at the end of the statement, before the file is parsed.
        juce::FileOutputStream (file).write (c.bytes.data(), c.bytes.size());
        juce::String error;
        EXPECT_EQ (SafeXmlReader::parseFile (file, &error), nullptr) << c.what;
        // The exact reason text is compared, because it is shown to the user.
        EXPECT_EQ (error, c.reason) << c.what;
    }

    // Cases decided by the kind or size of the file rather than by its content.
    const struct { const char* what; juce::File file; juce::String reason; } files[] {
        { "missing", temp.folder.getChildFile ("absent.xml"), "the file is not there" },
        { "a folder", temp.folder, "it is a folder, not a file" },
        { "a pipe", fifo, "it is not an ordinary file (a pipe or a device)" },
        { "too large", huge, "the file is larger than 4 MB" },
    };

    for (const auto& f : files)
    {
        juce::String error;
        EXPECT_EQ (SafeXmlReader::parseFile (f.file, &error), nullptr) << f.what;
        EXPECT_EQ (error, f.reason) << f.what;
    }
}

TEST_F (SafeXml, NestingIsBounded)
{
    // Each open tag carries an attribute holding "/>", so the depth count must not mistake quoted
    // text for a self-closing tag. With selfClosingInnermost, one level is an empty element
    // instead of an open and close pair.
    auto nested = [] (int depth, bool selfClosingInnermost)
    {
        std::string text;
        for (int i = 0; i < depth - (selfClosingInnermost ? 1 : 0); ++i)
            text += "<a x=\"/>\">";
        if (selfClosingInnermost)
            text += "<a/>";
        for (int i = 0; i < depth - (selfClosingInnermost ? 1 : 0); ++i)
            text += "</a>";
        return text;
    };

    // maxDepth open levels are accepted.
    EXPECT_NE (parseBytes (nested (SafeXmlReader::maxDepth, false)), nullptr);
    // maxDepth open levels plus an empty innermost element are accepted.
    EXPECT_NE (parseBytes (nested (SafeXmlReader::maxDepth + 1, true)), nullptr);
    // One open level more than maxDepth is refused.
    EXPECT_EQ (parseBytes (nested (SafeXmlReader::maxDepth + 1, false)), nullptr);

    // Deep enough to overflow the parser's stack, were it let through.
    juce::String error;
    // A million open tags must be refused with a reason mentioning depth.
    EXPECT_EQ (parseBytes (nested (1000000, false), &error), nullptr);
    EXPECT_TRUE (error.contains ("deep")) << error;
}

TEST_F (SafeXml, CutTextIsRefusedAtEveryLength)
{
    StateTestProcessor processor;
    processor.pluginState.addStringProperty ("Notes", juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x99\xaa &amp; <x>"));
    // Multi-byte text and characters needing escapes, so cuts land inside escapes and inside
    // multi-byte characters.
    const auto text = processor.pluginState.createXml (false)->toString().toStdString();

    ASSERT_NE (parseBytes (text), nullptr);

    // Only the trailing line end may go; anything cut before the root's end is refused.
    const auto rootEnd = text.rfind ('>') + 1;
    // Every prefix that ends before the root's last ">" must be refused.
    for (size_t length = 0; length < rootEnd; ++length)
        ASSERT_EQ (parseBytes (text.substr (0, length)), nullptr) << "length " << length;

    // From the root's end up to the full text, including the trailing line end, every prefix
    // parses.
    for (size_t length = rootEnd; length <= text.size(); ++length)
        EXPECT_NE (parseBytes (text.substr (0, length)), nullptr) << "length " << length;
}

TEST_F (SafeXml, MalformedStructuresAreRefused)
{
    // Truncated tags, attributes, comments and CDATA, mismatched or stray closing tags, unquoted
    // or unseparated attributes, "<" inside a value, a blank after "<", a non-ASCII tag name and a
    // document with no element are all refused.
    const std::vector<std::string> documents {
        "", "   ", "text", "<", "<a", "<a ", "<a b", "<a b=", "<a b=\"1", "<a b=\"1\"", "<a/", "<a>", "<a></a",
        "<a><b></a>", "<a b=1/>", "<a b=\"1\"c=\"2\"/>", "< a/>", "<a b=\"<\"/>", "<a><!-- x", "<a><![CDATA[ x",
        "<!-- only a comment -->", "<?xml version=\"1.0\"", "</a>", "<\xc3\xa9/>",
    };

    for (const auto& document : documents)
        EXPECT_EQ (parseBytes (document), nullptr) << "'" << document << "'";

    // What follows the root's end is not read.
    EXPECT_NE (parseBytes ("<a></a></a>trailing"), nullptr);
}

TEST_F (SafeXml, Utf8IsCheckedStrictlyAndTheTextEndsAtAZeroByte)
{
    // Each byte string is paired with whether isValidUtf8 must accept it; a failing case prints
    // its bytes in hex.
    const std::vector<std::pair<std::string, bool>> cases {
        { "abc", true }, { "\xc3\xa9", true }, { "\xe2\x82\xac", true }, { "\xf0\x9f\x8e\xb5", true },
        { "\xf4\x8f\xbf\xbf", true }, { "\xef\xbf\xbf", true },
        { "\x80", false }, { "\xbf", false }, { "\xc0\x80", false }, { "\xc1\xbf", false }, { "\xe0\x80\xaf", false },
        { "\xf0\x80\x80\xaf", false }, { "\xed\xa0\x80", false }, { "\xf4\x90\x80\x80", false },
        { "\xf5\x80\x80\x80", false }, { "\xff", false }, { "\xc3", false }, { "\xe2\x82", false },
        { "\xf0\x9f\x8e", false }, { "\xc3\x28", false },
    };

    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ (SafeXmlReader::isValidUtf8 (bytes.data(), bytes.size()), valid) << juce::String::toHexString (bytes.data(), (int) bytes.size());

    // Everything after a zero byte is ignored, so "<a/>" is the document and the unfinished "<b"
    // is never seen.
    const std::string withZero ("<a/>\0<b", 7);
    const auto element = parseBytes (withZero);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "a");
    // A leading zero byte leaves no text at all, so nothing parses.
    EXPECT_EQ (parseBytes (std::string ("\0<a/>", 5)), nullptr);
}
} // namespace
} // namespace safe_xml_reader_test
