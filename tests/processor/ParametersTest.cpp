// The twelve host parameters as a host sees them.

#include "processor/Parameters.h"
#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

TEST (Parameters, TwelveInTheirOrderWithIdsNamesRangesDefaultsAndTexts)
{
    // Decides which parameter class a row must have and which of the checks below apply to it.
    enum Kind
    {
        choice,
        whole,
        toggle
    };
    struct Expected
    {
        const char* id;
        Kind kind;
        const char* name;
        float minimum;
        float maximum;
        float defaultValue;
        const char* label;
        // Empty for whole numbers and toggles, so the loop over the choice texts does nothing for
        // them.
        std::vector<const char*> choices;
    };
    // A row's position is checked too: row i is compared with the host's parameter i, so moving a
    // parameter fails the test even when its ID is unchanged.
    const std::vector<Expected> expected {
        { "meter", choice, "Meter", 0, 2, 0, "", { "VU", "PPM", "LUFS" } },
        { "cal", whole, "VU Calibration", -24, -6, -18, "dBFS", {} },
        { "hold", choice, "VU Hold", 0, 3, 1, "", { "OFF", "1 s", "2 s", "3 s" } },
        { "mode", choice, "VU Mode", 0, 1, 0, "", { "STEREO", "MONO" } },
        { "ppm_type", choice, "PPM Type", 0, 2, 0, "", { "EBU", "BBC", "DIN" } },
        { "ppm_cal", whole, "PPM Alignment", -24, -6, -18, "dBFS", {} },
        { "ppm_hold", choice, "PPM Hold", 0, 3, 1, "", { "OFF", "1 s", "2 s", "3 s" } },
        { "ppm_mode", choice, "PPM Mode", 0, 1, 0, "", { "STEREO", "MONO" } },
        { "lufs_hold", choice, "LUFS TP Hold", 0, 3, 1, "", { "OFF", "1 s", "2 s", "3 s" } },
        { "lufs_m", toggle, "LUFS Momentary", 0, 1, 0, "", {} },
        { "lufs_s", toggle, "LUFS Short-Term", 0, 1, 1, "", {} },
        { "lufs_i", toggle, "LUFS Integrated", 0, 1, 0, "", {} },
    };

    VelmoraAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // A count that differs ends the test here, because the loop takes its indices from the
    // expected rows and would otherwise reach past the processor's list.
    ASSERT_EQ (parameters.size(), static_cast<int> (expected.size()));

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        // The host's list holds the base class; the ID, the range and the conversions need the
        // ranged one. A parameter of another class gives null and fails the next line.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[static_cast<int> (i)]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getNormalisableRange().start, e.minimum);
        EXPECT_EQ (p->getNormalisableRange().end, e.maximum);
        // The default is held on the host's scale of 0 to 1. For "cal" it is 6 / 18, about 0.333
        // of the way from -24 to -6, and converts back to -18.
        EXPECT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        // The raw value is in the parameter's own units, so it is compared without conversion.
        EXPECT_EQ (processor.parameters.getRawParameterValue (e.id)->load(), e.defaultValue);

        // The text is asked for by host value, so each index is converted first: index 2 of "hold"
        // is 2 / 3 on the host's scale and must read "2 s".
        for (size_t c = 0; c < e.choices.size(); ++c)
            EXPECT_EQ (p->getText (p->convertTo0to1 (static_cast<float> (c)), 100), e.choices[c]);

        // The class a host and the state code rely on, and whole steps for every non-toggle.
        const int values = static_cast<int> (e.maximum - e.minimum) + 1;
        // Both ends count as values: "cal" has -6 + 24 + 1 = 19 steps, "meter" has 3 and a toggle
        // has 2.
        EXPECT_EQ (p->getNumSteps(), values);

        if (e.kind == choice)
        {
            auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (c, nullptr);
            // Compares the list itself, where the loop above went through the text conversion.
            EXPECT_EQ (c->choices, juce::StringArray (e.choices.data(), static_cast<int> (e.choices.size())));
            EXPECT_EQ (c->choices.size(), values);
            EXPECT_TRUE (p->isDiscrete());
        }
        else if (e.kind == whole)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
        }
        else
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
            EXPECT_TRUE (p->isBoolean());
            EXPECT_TRUE (p->isDiscrete());
        }

        if (e.kind != toggle)
        {
            EXPECT_EQ (p->getNormalisableRange().interval, 1.0f);

            // A host value between two steps lands on a whole number.
            for (float offset : { 0.4f, 0.6f })
            {
                SCOPED_TRACE (offset);
                // Dividing by the span places the value that many steps above the minimum. For
                // "cal", 0.4 / 18 means -23.6 and must be stored as -24, while 0.6 / 18 means
                // -23.4 and must be stored as -23.
                p->setValueNotifyingHost (offset / (e.maximum - e.minimum));
                const float stored = processor.parameters.getRawParameterValue (e.id)->load();
                // This line fails on a value that is not whole, the next one on a whole number
                // that is the wrong neighbour.
                EXPECT_EQ (stored, std::round (stored));
                EXPECT_EQ (stored, e.minimum + std::round (offset));
            }

            // The processor is shared by all rows, so each row leaves its parameter at the default
            // again.
            p->setValueNotifyingHost (p->getDefaultValue());
        }
    }
}

TEST (Parameters, CalibrationsShowTheirLevelAndClampOutOfRangeValues)
{
    VelmoraAudioProcessor processor;

    for (const char* id : { "cal", "ppm_cal" })
    {
        SCOPED_TRACE (id);
        auto* p = processor.parameters.getParameter (id);
        // The text is the bare number, as the unit "dBFS" is given separately by the label.
        EXPECT_EQ (p->getText (p->getValue(), 100), "-18");

        // -40 lies below the minimum of -24 and the 3 further down above the maximum of -6. Each
        // must be stored as the nearer end and not refused or kept as it is.
        p->setValueNotifyingHost (p->convertTo0to1 (-40.0f));
        EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load(), -24.0f);
        p->setValueNotifyingHost (p->convertTo0to1 (3.0f));
        EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load(), -6.0f);
        // The way back from typed text: "-12" must give the same host value as the number, 12 / 18
        // of the range.
        EXPECT_EQ (p->getValueForText ("-12"), p->convertTo0to1 (-12.0f));
    }
}
