/*
 * Carries one title and one text value to assistive technology. A call to show() passes the title
 * on, then stores a changed value, raises the accessibility event and runs onPublish, in that
 * order. The handler reads the text back through ReadingValue, which refers to the element instead
 * of keeping a copy.
 */
#include "ReadingElement.h"
#include "AccessibleControls.h"

namespace velmora
{

namespace
{
    class ReadingValue : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ReadingValue (const ReadingElement& r) : reading (r) {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return reading.value(); }
        void setValueAsString (const juce::String&) override {}

    private:
        const ReadingElement& reading;
    };
}

ReadingElement::ReadingElement()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void ReadingElement::show (const juce::String& title, const juce::String& value)
{
    retitle (*this, title);

    if (value == valueText)
        return;

    // Stored before the event goes out, since a client answering it reads this field through
    // value().
    valueText = value;

    // Without a handler the event is skipped, but the value stays stored and onPublish still runs.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    if (onPublish)
        onPublish();
}

std::unique_ptr<juce::AccessibilityHandler> ReadingElement::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ReadingValue> (*this) });
}

} // namespace velmora
