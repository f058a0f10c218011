#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** Parses XML that comes from outside (host chunks, preset and settings files) with
    juce::XmlDocument, after checks that keep hostile text harmless:
    - files: regular files only, at most maxFileBytes, read by us, so that no document can make the
      parser open another file (JUCE resolves a DTD's SYSTEM name relative to the document's file);
    - strict UTF-8 (the text ends at the first zero byte);
    - no DTD or other "<!" declaration, hence no entities beyond XML's five and numeric ones;
    - a well-formed element structure that ends with the root's end, so that cut text never passes
      as a shorter document, nested at most maxDepth deep, so that the parser's recursion is bounded.
    The structural check is stricter than juce::XmlDocument: everything it lets through is parsed
    by JUCE the same way, and everything this framework writes passes it. */
class SafeXmlReader
{
public:
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    static constexpr int maxDepth = 64;

    /** UTF-8 bytes; the text ends at the first zero byte or after numBytes. A leading byte-order
        mark is skipped. Null (and error set, when given) when the checks or the parse fail; the
        reason is in a user's words, since it reaches the editor's notice. */
    static std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, size_t numBytes, juce::String* error = nullptr);

    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String* error = nullptr);

    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String* error = nullptr);

    /** Well-formed UTF-8 without overlong forms, surrogates or code points above U+10FFFF. */
    static bool isValidUtf8 (const char* data, size_t numBytes) noexcept;

    /** Empty when the structure passes, otherwise the reason. */
    static juce::String checkStructure (const char* text, size_t numBytes);

private:
    SafeXmlReader() = delete;

    /** parseUtf8, with the reasons naming what the bytes are ("the file is empty"). */
    static std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes, juce::String* error,
                                                         const char* subject);
};

} // namespace orvane
