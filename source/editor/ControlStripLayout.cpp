// Where the controls go: the mode buttons in the title bar, and each mode's strip, slot by slot from
// left to right.

#include "ControlStrip.h"
#include "StripLayout.h"

namespace velmora
{

// Places the controls of each mode. stripOf describes a strip as data, a list of slots from left
// to right, and layOut walks that list with one StripLayout, so the order of the items decides
// both the places on screen and the focus order. The items point at controls this object owns and
// own nothing themselves. layOut can run again for another mode, because it hides the strip's
// controls and forgets the old label areas before it places the new ones.
std::vector<ControlStrip::StripItem> ControlStrip::stripOf (MeterMode mode)
{
    using I = StripItem;

    switch (mode)
    {
        case MeterMode::vu:
            return { { I::label, 32, "CAL" },
                     { I::slider, 40, nullptr, &calibration },
                     { I::gap, 8 },
                     { I::caption, 92 },
                     { I::gap, 10 },
                     { I::label, 38, "HOLD" },
                     { I::buttons, 38, nullptr, nullptr, &holdButtons },
                     { I::gap, 12 },
                     { I::buttons, 60, nullptr, nullptr, &vuNeedleButtons } };

        case MeterMode::ppm:
            return { { I::buttons, 38, nullptr, nullptr, &ppmTypeButtons },
                     { I::gap, 10 },
                     { I::label, 40, "ALIGN" },
                     { I::slider, 36, nullptr, &alignment },
                     { I::gap, 6 },
                     { I::caption, 56 },
                     { I::gap, 8 },
                     { I::label, 36, "HOLD" },
                     { I::buttons, 34, nullptr, nullptr, &ppmHoldButtons },
                     { I::gap, 8 },
                     { I::buttons, 58, nullptr, nullptr, &ppmNeedleButtons } };

        case MeterMode::lufs:
        default:
            return { { I::button, 96, nullptr, &shortTermButton },
                     { I::gap, 4 },
                     { I::button, 96, nullptr, &momentaryButton },
                     { I::gap, 4 },
                     { I::button, 96, nullptr, &integratedButton },
                     { I::gap, 10 },
                     { I::button, 62, nullptr, &resetButton },
                     { I::gap, 12 },
                     { I::label, 54, "HOLD TP" },
                     { I::buttons, 34, nullptr, nullptr, &lufsHoldButtons } };
    }
}

void ControlStrip::layOut (MeterMode mode)
{
    // These places don't depend on the mode: the first button spans x 242 to 294 and the second
    // starts at 294, so neighbours touch without a gap.
    for (size_t i = 0; i < meterButtons.buttons.size(); ++i)
        meterButtons.buttons[i]->setBounds (242 + 52 * static_cast<int> (i), 9, 52, 22);

    meterButtons.row.wrapAround (meterButtons.buttons);
    meterButtons.row.setExplicitFocusOrder (meterRowFocusOrder);

    // The meter row is left out because it stays on screen in every mode.
    for (const auto& group : radioGroups())
        if (group.choices != &meterButtons)
        {
            group.choices->row.setVisible (false);

            for (auto& b : group.choices->buttons)
                b->setVisible (false);
        }

    for (auto* c : std::initializer_list<juce::Component*> { &calibration, &alignment, &shortTermButton, &momentaryButton, &integratedButton, &resetButton })
        c->setVisible (false);

    // Labels are appended below, so without this a second call would keep the previous mode's
    // words; the loudness strip has no caption item, so its caption area stays empty.
    labelAreas.clear();
    captionBounds = {};
    StripLayout strip;
    int focusOrder = firstStripFocusOrder;

    for (const auto& item : stripOf (mode))
    {
        switch (item.kind)
        {
            case StripItem::label: labelAreas.emplace_back (strip.label (item.width), item.text); break;
            case StripItem::caption: captionBounds = strip.label (item.width); break;
            case StripItem::slider: strip.slider (*item.component, item.width); break;
            case StripItem::button: strip.button (*item.component, item.width); break;
            case StripItem::gap: strip.gap (item.width); break;
            case StripItem::buttons:
                // The item's width is that of one button, not of the row: each button takes a slot
                // of its own.
                for (auto& b : item.group->buttons)
                    strip.button (*b, item.width);

                item.group->row.wrapAround (item.group->buttons);
                item.group->row.setVisible (true);
                // A row takes one number as a whole. In the VU strip the dial gets 20, the hold
                // row 21 and the needle row 22.
                item.group->row.setExplicitFocusOrder (focusOrder++);
                break;
        }

        // Only slider and button items carry a component, so labels, captions and gaps use up no
        // number.
        if (item.component != nullptr)
            item.component->setExplicitFocusOrder (focusOrder++);
    }
}

} // namespace velmora
