#pragma once

#include "AudioInput.h"

#include <memory>

namespace velmora::cli
{

/** What an attempt to open an input found. */
enum class OpeningOutcome
{
    opened, // ready to meter
    unreadable, // the file itself cannot be read: missing, a folder, empty, closed, not to be opened
    unknown, // in no format the reader knows
    damaged, // in a format the reader knows, found damaged or unfit to meter
    nonAudioFormat, // in a format the reader knows as one that is not audio (an image, a text)
    notAudio, // a container the reader read through, which holds no audio
    notMetered, // a container the reader read through, whose audio cannot be metered (its codec, its shape, not the stream asked for)
    readerMissing // the reader that would look at it is not on this machine (FFmpeg's libraries)
};

/** An input opened for metering, or why it cannot be: one reader's finding, or the finding of
    them all. */
struct Opening
{
    OpeningOutcome outcome = OpeningOutcome::unknown;
    std::unique_ptr<AudioInput> input; // when opened
    juce::String problem; // otherwise

    static Opening of (std::unique_ptr<AudioInput> input) { return { OpeningOutcome::opened, std::move (input), {} }; }
    static Opening refused (OpeningOutcome outcome, const juce::String& problem) { return { outcome, nullptr, problem }; }

    /** Whether it is not audio at all (a cover picture, notes), as opposed to audio that cannot be
        read or metered. */
    bool isNotAudio() const noexcept
    {
        return outcome == OpeningOutcome::unknown || outcome == OpeningOutcome::nonAudioFormat || outcome == OpeningOutcome::notAudio;
    }
};

} // namespace velmora::cli
