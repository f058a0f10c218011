/*
 * Gives the editor's focus traversal no component to focus by default.
 */
#include "EditorFocusTraverser.h"

namespace orvane
{
juce::Component* EditorFocusTraverser::getDefaultComponent (juce::Component*)
{
    return nullptr;
}
} // namespace orvane
