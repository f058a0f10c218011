/*
 * Screens XML from outside before juce::XmlDocument sees it. parseText, parseUtf8 and parseFile
 * all end in parseBytes, which cuts the text at the first zero byte, drops a byte-order mark,
 * demands strict UTF-8 through isValidUtf8 and runs StructureScanner through checkStructure. Only
 * text that passes all of these reaches the parser, and then as a String. StructureScanner is one
 * forward pass with a cursor and a fixed end: it counts nesting depth and builds nothing. Each
 * failure returns null and a reason worded for the user.
 */
#include "SafeXmlReader.h"

#include <cstring>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace orvane
{

namespace
{
// Reasons in the words of someone who opens the file in a text editor, not in the parser's: they
// reach the user in the editor's notice.
constexpr auto cutShort = "its XML ends too soon, as if cut short";

// Wraps a specific cause in the common message: damaged ("a broken tag") gives "its XML is damaged
// (a broken tag)".
juce::String damaged (const juce::String& what)
{
    return "its XML is damaged (" + what + ")";
}

/** A forward-only walk over the text that follows the grammar the structure check accepts. */
class StructureScanner
{
public:
    // Reads only [text, text + numBytes) and never relies on a terminating zero.
    StructureScanner (const char* text, size_t numBytes) : p (text), end (text + numBytes) {}

    // Returns empty as soon as the root element closes, so bytes after the root are not examined;
    // otherwise returns the first problem found.
    juce::String run()
    {
        if (auto problem = skipProlog(); problem.isNotEmpty())
            return problem;

        if (atEnd() || *p != '<')
            return "it is not XML";

        // Count of open elements. For <a><b/></a>: a opens (1), the content scan stops at <b, b is
        // self-closing (still 1), the content scan reads </a> (0), and the scan ends.
        int depth = 0;

        for (;;)
        {
            // p is at the '<' of a start tag.
            bool selfClosing = false;
            if (auto problem = readStartTag (selfClosing); problem.isNotEmpty())
                return problem;

            // A self-closing tag neither opens nor closes a level, so only open tags count toward
            // maxDepth; the 65th open level fails.
            if (! selfClosing && ++depth > SafeXmlReader::maxDepth)
                return "its XML elements are nested more than " + juce::String (SafeXmlReader::maxDepth) + " deep";

            // Reached only when the root itself is self-closing, as in <a/>.
            if (depth == 0)
                return {};

            if (auto problem = readContentUpToNextStartTag (depth); problem.isNotEmpty())
                return problem;

            if (depth == 0)
                return {};
        }
    }

private:
    bool atEnd() const noexcept { return p >= end; }

    bool startsWith (const char* s) const noexcept
    {
        const auto len = std::strlen (s);
        // Compares only when enough bytes remain, so a prefix near the end never reads past end.
        return (size_t) (end - p) >= len && std::memcmp (p, s, len) == 0;
    }

    // On success p lands just after the terminator; on failure p is left where it was.
    bool skipPast (const char* terminator) noexcept
    {
        const auto len = std::strlen (terminator);
        for (auto* q = p; (size_t) (end - q) >= len; ++q)
        {
            if (std::memcmp (q, terminator, len) == 0)
            {
                p = q + len;
                return true;
            }
        }
        return false;
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    // -1 means not a digit in the chosen base, which ends a numeric reference.
    static int digitValue (char c, bool hex) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (*p))
            ++p;
    }

    // False when no name character is there; names are limited to ASCII letters, digits and _ - :
    // .
    bool readName() noexcept
    {
        const auto* start = p;
        while (! atEnd() && isNameChar (*p))
            ++p;
        return p != start;
    }

    // Accepts any mix of whitespace, processing instructions and comments before the root. Returns
    // empty with p at the first other byte, which run then requires to be '<'.
    juce::String skipProlog()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return cutShort;
            }
            else if (startsWith ("<!--"))
            {
                // Stepping past "<!--" first keeps its own dashes from counting toward the closing
                // "-->", so "<!-->" alone is not a whole comment.
                p += 4;
                if (! skipPast ("-->"))
                    return cutShort;
            }
            else if (startsWith ("<!"))
            {
                // Any other "<!" before the root is refused, which keeps DTDs and their entity
                // declarations out.
                return "it holds a document type or entity declaration (\"<!...\"), which is not accepted";
            }
            else
            {
                return {};
            }
        }
    }

    // XML's five named entities and numeric references to real characters; nothing else.
    bool readEntity() noexcept
    {
        ++p; // '&'

        for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (name))
            {
                p += std::strlen (name);
                return true;
            }
        }

        // Anything after '&' other than the five names or '#' is refused.
        if (atEnd() || *p != '#')
            return false;

        ++p;
        const bool hex = ! atEnd() && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;

        for (; ! atEnd() && digitValue (*p, hex) >= 0; ++p)
        {
            // Eight digits is the most kept: 99999999 and 0xFFFFFFFF both still fit in the 32-bit
            // code, so the sum cannot overflow.
            if (++digits > 8)
                return false;
            code = code * (hex ? 16u : 10u) + (juce::uint32) digitValue (*p, hex);
        }

        if (digits == 0 || atEnd() || *p != ';')
            return false;

        ++p;
        // Zero, values above U+10FFFF and UTF-16 surrogates are refused: &#65; passes, while
        // &#xD800; and &#0; fail.
        return code != 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    bool readQuotedValue() noexcept
    {
        // p is at the opening quote. The value ends only at the same kind of quote, so the other
        // kind may appear inside.
        const char quote = *p++;

        while (! atEnd() && *p != quote)
        {
            // A raw '<' in a value is refused; it must be written as &lt;.
            if (*p == '<')
                return false;

            if (*p == '&')
            {
                if (! readEntity())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        // No closing quote was found before the end of the text.
        if (atEnd())
            return false;

        ++p;
        return true;
    }

    // Called with p at '<'. On success p is just past '>' or "/>", and selfClosing tells which of
    // the two it was.
    juce::String readStartTag (bool& selfClosing)
    {
        ++p; // '<'

        if (! readName())
            return damaged ("a broken tag");

        for (;;)
        {
            // Noted before skipping, because an attribute must be separated from the name or the
            // previous value by whitespace: <a b="1"c="2"> fails.
            const bool hadSpace = ! atEnd() && isSpace (*p);
            skipSpace();

            if (atEnd())
                return cutShort;

            if (*p == '/')
            {
                // A lone '/' as the last byte means the text was cut.
                if (end - p < 2)
                    return cutShort;
                if (p[1] != '>')
                    return damaged ("a broken tag");

                p += 2;
                selfClosing = true;
                return {};
            }

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return {};
            }

            if (! hadSpace || ! readName())
                return damaged ("a broken attribute");

            skipSpace();
            if (atEnd())
                return cutShort;
            if (*p != '=')
                return damaged ("a broken attribute");

            ++p;
            skipSpace();
            if (atEnd())
                return cutShort;
            if (*p != '"' && *p != '\'')
                return damaged ("a broken attribute");

            // Running out of text counts as cut short; stopping on a bad character counts as
            // damage.
            if (! readQuotedValue())
                return atEnd() ? juce::String (cutShort) : damaged ("an attribute value holding \"<\" or an unknown \"&...;\"");
        }
    }

    // Text, comments, character data and end tags, until the next start tag or until the root ends.
    juce::String readContentUpToNextStartTag (int& depth)
    {
        // Returns empty in two cases: with p at a start tag's '<' while depth is still above zero,
        // or just after the end tag that brings depth to zero.
        while (depth > 0)
        {
            while (! atEnd() && *p != '<')
            {
                if (*p == '&')
                {
                    if (! readEntity())
                        return atEnd() ? juce::String (cutShort) : damaged ("an unknown \"&...;\"");
                }
                else
                {
                    ++p;
                }
            }

            // A document cannot end inside an element.
            if (atEnd())
                return cutShort;

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return cutShort;
            }
            else if (startsWith ("<![CDATA["))
            {
                // Skips the nine bytes of "<![CDATA[", then the character data unread up to "]]>",
                // so '<' and '&' inside it pass.
                p += 9;
                if (! skipPast ("]]>"))
                    return cutShort;
            }
            else if (startsWith ("</"))
            {
                p += 2;
                if (! readName())
                    return atEnd() ? juce::String (cutShort) : damaged ("a broken end tag");
                skipSpace();
                if (atEnd())
                    return cutShort;
                if (*p != '>')
                    return damaged ("a broken end tag");
                ++p;
                --depth;
            }
            else if (end - p < 2)
            {
                // A final lone '<' is cut text.
                return cutShort;
            }
            else if (p[1] == '!' || p[1] == '?')
            {
                // Checked after the comment and CDATA forms. Only the other "<!" and "<?" forms,
                // such as a declaration or processing instruction inside an element, land here.
                return damaged ("\"<!\" or \"<?\" inside an element");
            }
            else
            {
                // Any other '<' is left for readStartTag, which checks the name.
                return {};
            }
        }

        return {};
    }

    const char* p;
    const char* const end;
};
} // namespace

// Walks one sequence per step. The lead byte fixes the length and the allowed range of the second
// byte; any later bytes must be 10xxxxxx.
bool SafeXmlReader::isValidUtf8 (const char* data, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const juce::uint8*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto c = s[i];

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        juce::uint8 low = 0x80, high = 0xbf; // allowed range of the second byte

        // 0xC0, 0xC1, stray continuation bytes and 0xF5 and above are refused as lead bytes. The
        // narrowed second-byte ranges refuse overlong forms after 0xE0 and 0xF0, surrogates after
        // 0xED (ED A0 80 would be U+D800), and code points above U+10FFFF after 0xF4.
        if (c >= 0xc2 && c <= 0xdf)       length = 2;
        else if (c == 0xe0)               { length = 3; low = 0xa0; }
        else if (c >= 0xe1 && c <= 0xec)  length = 3;
        else if (c == 0xed)               { length = 3; high = 0x9f; }
        else if (c >= 0xee && c <= 0xef)  length = 3;
        else if (c == 0xf0)               { length = 4; low = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3)  length = 4;
        else if (c == 0xf4)               { length = 4; high = 0x8f; }
        else                              return false;

        // A sequence cut by the end of the data fails before any of its bytes is read.
        if (numBytes - i < length)
            return false;

        if (s[i + 1] < low || s[i + 1] > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

juce::String SafeXmlReader::checkStructure (const char* text, size_t numBytes)
{
    return StructureScanner (text, numBytes).run();
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseUtf8 (const void* data, size_t numBytes, juce::String* error)
{
    return parseBytes (data, numBytes, error, "the data");
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseBytes (const void* data, size_t numBytes, juce::String* error,
                                                              const char* subject)
{
    // Sets the caller's reason only when error is given, and returns null; used by every early
    // exit.
    auto fail = [error] (const juce::String& reason) -> std::unique_ptr<juce::XmlElement>
    {
        if (error != nullptr)
            *error = reason;
        return {};
    };

    if (data == nullptr)
        return fail (juce::String (subject) + " is empty");

    const auto* text = static_cast<const char*> (data);

    // The text ends at the first zero byte; whatever follows it is ignored.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = (size_t) (zero - text);

    // The mark is removed after the zero cut, so data that holds only a mark counts as empty
    // below.
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    if (numBytes == 0)
        return fail (juce::String (subject) + " is empty");

    if (! isValidUtf8 (text, numBytes))
        return fail (juce::String (subject) + " is not UTF-8 text");

    // checkStructure runs on exactly the trimmed bytes that are then parsed.
    if (auto problem = checkStructure (text, numBytes); problem.isNotEmpty())
        return fail (problem);

    // Parsed from text, never from a file: the document has no way to name another source.
    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) numBytes));
    auto element = document.getDocumentElement();

    // When the parser still refuses, its own message is wrapped; without a message, the reason is
    // that it is not XML.
    if (element == nullptr)
        return fail (document.getLastParseError().isNotEmpty() ? damaged (document.getLastParseError())
                                                               : juce::String ("it is not XML"));
    // Cleared on success, so the caller never sees a reason left over from an earlier call.
    if (error != nullptr)
        error->clear();

    return element;
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseText (const juce::String& text, juce::String* error)
{
    return parseUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8(), error);
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseFile (const juce::File& file, juce::String* error)
{
    auto fail = [error] (const juce::String& reason) -> std::unique_ptr<juce::XmlElement>
    {
        if (error != nullptr)
            *error = reason;
        return {};
    };

    // maxFileBytes is 4 MiB, so this reads "the file is larger than 4 MB".
    const auto tooLarge = "the file is larger than " + juce::String (maxFileBytes / (1024 * 1024)) + " MB";

    if (! file.exists())
        return fail ("the file is not there");

    if (file.isDirectory())
        return fail ("it is a folder, not a file");

   #if ! JUCE_WINDOWS
    // Devices and pipes would never end or never answer: only plain files are read.
    struct stat info {};
    // stat follows links, so a link to an ordinary file passes. Anything whose target is not a
    // regular file, or that cannot be examined, is refused.
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return fail ("it is not an ordinary file (a pipe or a device)");
   #endif

    if (file.getSize() > maxFileBytes)
        return fail (tooLarge);

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return fail ("the file cannot be opened for reading");

    // The size may change between the test above and the read: the read itself is bounded too.
    juce::MemoryBlock bytes;
    // Asks for one byte over the limit, so a file that grew to 4194305 bytes or more after the
    // size test is caught below rather than cut to fit.
    in.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);

    if ((juce::int64) bytes.getSize() > maxFileBytes)
        return fail (tooLarge);

    // Bytes read from the file go through the same checks as any other data, with reasons naming
    // the file.
    return parseBytes (bytes.getData(), bytes.getSize(), error, "the file");
}

} // namespace orvane
