/*
 * The framework's combo box, which draws its own face, text, hover tint and value bar over what
 * JUCE's combo box draws. The label that the look-and-feel creates is hidden in resized, and
 * paintText redraws its text from the label's font, bounds and justification. When the box has
 * arrows, they are child text buttons. Their clicks step currentIndex and select the item
 * asynchronously, and comboBoxChanged copies the resulting selection back into currentIndex. A
 * timer polls the watched float and repaints only when it changes, and paintOverChildren turns
 * that value into the bar.
 */
#include "RynComboBox.h"

#include "PopupMenuClick.h"
#include "orvaneDefaultLookAndFeel.h"

namespace orvane
{
namespace
{
// The button starts hidden, since addChildComponent does not make it visible, and stays above the
// label. The box hears both its click, through buttonClicked, and its mouse events, so entering or
// pressing an arrow reaches the box's own mouse handlers.
std::unique_ptr<juce::TextButton> makeArrowButton (RynComboBox& box, const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton> (text);
    box.addChildComponent (button.get());
    button->setAlwaysOnTop (true);
    button->setWantsKeyboardFocus (false);
    button->addListener (&box);
    button->addMouseListener (&box, false);
    return button;
}
} // namespace

RynComboBox::RynComboBox (bool withArrows)
    : juce::ComboBox (juce::String())
{
    // Listening to itself keeps currentIndex in step with every selection change, including picks
    // made from the drop-down list.
    addListener (this);
    setRepaintsOnMouseActivity (true);
    // A focused box opens its list on Return and steps its choice on the arrows.
    setWantsKeyboardFocus (false);
    hasArrows = withArrows;

    if (withArrows)
    {
        previousButton = makeArrowButton (*this, "<");
        nextButton = makeArrowButton (*this, ">");
    }
}

// The timer stops first so that no callback can read watchedValue during destruction. The arrow
// buttons are deleted while the box is still whole.
RynComboBox::~RynComboBox()
{
    stopTimer();
    previousButton.reset();
    nextButton.reset();
    removeListener (this);
}

// The box also gets this call for the arrows' own enter events, so moving from the box onto an
// arrow keeps the arrows shown. The repaint updates the hover tint.
void RynComboBox::mouseEnter (const juce::MouseEvent&)
{
    setArrowsVisible (true);
    repaint();
}

void RynComboBox::mouseExit (const juce::MouseEvent&)
{
    setArrowsVisible (false);
    repaint();
}

void RynComboBox::mouseDown (const juce::MouseEvent& e)
{
    // The arrows' presses reach the box only because it listens to their mouse; the arrows act on click.
    if (isArrowButton (e.eventComponent) || isPopupMenuClick (e.mods))
        return;

    // Only a plain click on the box itself reaches JUCE's handling, which opens the list.
    juce::ComboBox::mouseDown (e);
}

void RynComboBox::paint (juce::Graphics& g)
{
    // A truthy "Colour2" property on the component switches the text to the second accent colour.
    const auto textColour = getProperties()["Colour2"]
                                ? findColour (orvaneDefaultLookAndFeel::accentColour2Id)
                                : findColour (juce::ComboBox::textColourId);
    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (findColour (juce::TextButton::buttonColourId));
    g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f), 1.0f);

    if (drawEdges)
    {
        g.setColour (juce::Colour (0xff1f1e23));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 2.0f, (float) height), 1.0f);
        g.drawRect (juce::Rectangle<float> ((float) width - 2.0f, 0.0f, 2.0f, (float) height), 1.0f);
    }

    // isMouseOver (true) counts the children, so the tint stays while the pointer is over an
    // arrow. The darker zones match the arrows' bounds in resized: at width 100, each zone is 20
    // px wide and the right one starts at x = 80.
    if (hoverHighlight && isMouseOver (true))
    {
        const auto tint = findColour (juce::ToggleButton::textColourId);
        g.setColour (tint.darker (0.4f).withAlpha ((juce::uint8) 0x1a));
        g.fillRect (getLocalBounds());

        if (hasArrows)
        {
            const auto fifth = (int) (0.2f * (float) width);
            g.setColour (tint.darker (0.6f).withAlpha ((juce::uint8) 0x99));
            g.fillRect (0, 0, fifth, height);
            g.fillRect ((int) (0.8f * (float) width), 0, fifth, height);
        }
    }

    // The base paint comes before the text so that the text ends up on top.
    juce::ComboBox::paint (g);
    paintText (g, textColour);
}

// The text is painted here because the label is hidden. The font is capped at 95 % of the box
// height, and an unselected box (index -1) draws nothing when displayTexts are set.
void RynComboBox::paintText (juce::Graphics& g, juce::Colour colour)
{
    const auto* textLabel = findLabel();

    if (textLabel == nullptr)
        return;

    const auto font = textLabel->getFont().withHeight (juce::jmin (textLabel->getFont().getHeight(), 0.95f * (float) getHeight()))
                          .withStyle (juce::Font::plain);
    const auto area = textLabel->getBorderSize().subtractedFrom (textLabel->getBounds());

    juce::String text;
    if (displayTexts.isEmpty())
        text = textLabel->getText();
    else if (const auto index = getSelectedItemIndex(); index >= 0)
        text = displayTexts[index];

    g.setFont (font);
    g.setColour (colour);
    // The line count is the area height divided by the font height, with at least 1: a 30 px area
    // with a 14 px font allows 2 lines.
    g.drawFittedText (text, area, textLabel->getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      textLabel->getMinimumHorizontalScale());
}

void RynComboBox::paintOverChildren (juce::Graphics& g)
{
    // A value of exactly 1.0 hides the bar. Otherwise a 120 px box at 0.25 gets a bar 30 px wide
    // and 4 px tall, drawn over the arrows as well.
    if (watchedValue == nullptr || *watchedValue == 1.0f)
        return;

    g.setColour (findColour (orvaneDefaultLookAndFeel::accentColourId));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * *watchedValue, 4.0f));
}

void RynComboBox::resized()
{
    juce::ComboBox::resized();

    if (hasArrows)
    {
        previousButton->setBoundsRelative (0.0f, 0.0f, 0.2f, 1.0f);
        nextButton->setBoundsRelative (0.8f, 0.0f, 0.2f, 1.0f);
    }

    // JUCE's resized lays the label out again, so it is hidden after each resize.
    if (auto* textLabel = findLabel())
        textLabel->setVisible (false);
}

// Steps one item with no wrap: with 5 items at index 4, the next arrow does nothing. The item
// index is turned into its id before selecting, and listeners hear of the change later because the
// notification is asynchronous.
void RynComboBox::buttonClicked (juce::Button* button)
{
    auto index = currentIndex;

    if (previousButton != nullptr && button == previousButton.get())
    {
        if (index < 1)
            return;
        --index;
    }
    else if (nextButton != nullptr && button == nextButton.get())
    {
        if (index >= getNumItems() - 1)
            return;
        ++index;
    }
    else
    {
        return;
    }

    currentIndex = index;
    setSelectedId (getItemId (index), juce::sendNotificationAsync);
}

// This only polls. A repaint happens just when the value differs from the last one seen.
void RynComboBox::timerCallback()
{
    if (watchedValue == nullptr)
    {
        stopTimer();
        return;
    }

    if (*watchedValue != lastWatchedValue)
    {
        repaint();
        lastWatchedValue = *watchedValue;
    }
}

void RynComboBox::comboBoxChanged (juce::ComboBox* box)
{
    currentIndex = box->getSelectedItemIndex();
    // Any selection hides the arrows, including one made from the list, until the mouse enters
    // again.
    setArrowsVisible (false);
    repaint();
}

void RynComboBox::setDisplayTexts (const juce::StringArray& texts)
{
    displayTexts = texts;
    repaint();
}

void RynComboBox::setHoverHighlight (bool shouldHighlight)
{
    hoverHighlight = shouldHighlight;
    repaint();
}

void RynComboBox::setWatchedValue (const float* value, int refreshIntervalMs)
{
    watchedValue = value;

    if (value != nullptr)
    {
        // Seeding lastWatchedValue with the current value avoids a repaint on the first tick. The
        // interval is raised to at least 1 ms.
        lastWatchedValue = *value;
        startTimer (juce::jmax (1, refreshIntervalMs));
    }
    else
    {
        stopTimer();
    }

    repaint();
}

void RynComboBox::setDrawEdges (bool shouldDrawEdges)
{
    drawEdges = shouldDrawEdges;
    repaint();
}

juce::Label* RynComboBox::findLabel() const
{
    // The first Label child is the look-and-feel's text box, because the arrows are TextButtons.
    // This returns null before that label exists.
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            return textLabel;

    return nullptr;
}

void RynComboBox::setArrowsVisible (bool shouldBeVisible)
{
    // Without arrows the buttons were never made, so this check is what keeps the calls below from
    // touching null pointers.
    if (! hasArrows)
        return;

    previousButton->setVisible (shouldBeVisible);
    nextButton->setVisible (shouldBeVisible);
}

bool RynComboBox::isArrowButton (const juce::Component* component) const noexcept
{
    return component != nullptr && (component == previousButton.get() || component == nextButton.get());
}
} // namespace orvane
