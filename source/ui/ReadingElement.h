#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora
{

/** One reading (a face, a readout, a true-peak box) as a screen reader meets it: a read-only value
    with a title, lying over the place where it is drawn. It paints nothing and takes no mouse
    click: the picture and the mouse are as if it were not there. Tab reaches it. */
class ReadingElement : public juce::Component
{
public:
    ReadingElement();

    /** Sets the title and the value; a listening screen reader hears of each only when its text
        changed. The owner decides how often (a few times a second at most). */
    void show (const juce::String& title, const juce::String& value);

    const juce::String& value() const noexcept { return valueText; }

    /** Runs whenever a new value is published (tests watch where and how often). */
    std::function<void()> onPublish;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String valueText;
};

} // namespace velmora
