// Where the loudness plot draws. A programme of three loudness steps is plotted, and its picture is
// read back the way a user reads it: the loudness scale from its labels and grid lines, the time
// axis from its marks. The short-term curve must lie where those say its loudness (worked out here
// from the steps' powers) and its times are, and the integrated line and the loudness-range band at
// the report's own figures.

#include "MeterCommand.h"

#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

using namespace velmora::test;

namespace
{
int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

/** A straight line through an axis's marks: pixel = slope * value + offset. */
struct Axis
{
    double slope = 0.0, offset = 0.0, worstMiss = 0.0;
    int marks = 0;

    double pixelOf (double value) const { return slope * value + offset; }
    double valueOf (double pixel) const { return (pixel - offset) / slope; }
};

Axis fit (const std::vector<std::pair<double, double>>& marks) // (value, pixel)
{
    Axis axis;
    axis.marks = static_cast<int> (marks.size());
    if (marks.size() < 2)
        return axis;

    double sv = 0, sp = 0, svv = 0, svp = 0;
    for (const auto& [v, p] : marks)
    {
        sv += v;
        sp += p;
        svv += v * v;
        svp += v * p;
    }
    const double n = static_cast<double> (marks.size());
    axis.slope = (n * svp - sv * sp) / (n * svv - sv * sv);
    axis.offset = (sp - axis.slope * sv) / n;
    for (const auto& [v, p] : marks)
        axis.worstMiss = std::max (axis.worstMiss, std::abs (axis.pixelOf (v) - p));
    return axis;
}

/** The plot picture, and what a reader finds in it. */
class PlotPicture
{
public:
    explicit PlotPicture (juce::Image picture) : image (std::move (picture))
    {
        // The face's inside, found from the picture's edges inwards: the first pixels of the
        // face's colour, three in a row.
        const auto isFace = [this] (int x, int y) { return distance (image.getPixelAt (x, y), face) < 6; };
        const auto firstFace = [&] (int from, int step, bool alongRow, int fixed) {
            for (int at = from; at >= 0 && at < (alongRow ? image.getWidth() : image.getHeight()); at += step)
            {
                bool run = true;
                for (int k = 0; k < 3 && run; ++k)
                    run = alongRow ? isFace (at + k * step, fixed) : isFace (fixed, at + k * step);
                if (run)
                    return at;
            }
            return -1;
        };
        const int middle = image.getWidth() / 2;
        top = firstFace (0, 1, false, middle);
        bottom = firstFace (image.getHeight() - 1, -1, false, middle);
        left = firstFace (0, 1, true, top + 2);
        right = firstFace (image.getWidth() - 1, -1, true, top + 2);
    }

    const juce::Image image;
    const juce::Colour face = velmora::liveColour (velmora::Slot::esfera);
    int left, right, top, bottom; // the face's inside, within its outline

    /** The loudness scale: each label left of the face, read, at the grid line beside it. */
    Axis loudnessScale() const
    {
        std::vector<std::pair<double, double>> marks;
        for (const auto& [from, to] : inkRuns (true, left - 56, left - 4, top - 8, bottom + 8))
        {
            const auto label = readLabel ({ left - 56, from, 52, to - from + 1 }, loudnessCandidates());
            const int line = gridLine (true, (from + to) / 2, left + 4);
            if (label.isNotEmpty() && line >= 0)
                marks.emplace_back (label.getDoubleValue(), line);
        }
        return fit (marks);
    }

    /** The time axis: each mark under the face, read, at its grid line. */
    Axis timeAxis() const
    {
        std::vector<std::pair<double, double>> marks;
        for (const auto& [from, to] : inkRuns (false, left - 45, right + 45, bottom + 4, bottom + 27))
        {
            const auto label = readLabel ({ from, bottom + 4, to - from + 1, 24 }, timeCandidates());
            const int line = gridLine (false, (from + to) / 2, top + 4);
            if (label.isNotEmpty() && line >= 0)
                marks.emplace_back (
                    label.upToFirstOccurrenceOf (":", false, false).getIntValue() * 60 + label.fromFirstOccurrenceOf (":", false, false).getIntValue(), line);
        }
        return fit (marks);
    }

    /** The middle row of the pixels in a column that are (nearly) a colour; -1 when there are none. */
    double rowOf (int x, juce::Colour colour, int from, int to) const
    {
        int first = -1, last = -1;
        for (int y = from; y <= to; ++y)
            if (distance (image.getPixelAt (x, y), colour) < 60)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        return first < 0 ? -1.0 : (first + last) / 2.0;
    }

    /** The longest run of rows in a column that are not the face's colour. */
    std::pair<int, int> longestTintedRun (int x) const
    {
        std::pair<int, int> best { -1, -2 };
        for (int y = top, start = -1; y <= bottom + 1; ++y)
        {
            const bool tinted = y <= bottom && distance (image.getPixelAt (x, y), face) >= 6;
            if (tinted && start < 0)
                start = y;
            if (! tinted && start >= 0)
            {
                if (y - 1 - start > best.second - best.first)
                    best = { start, y - 1 };
                start = -1;
            }
        }
        return best;
    }

private:
    juce::Colour background() const { return image.getPixelAt (2, 2); }

    bool inked (int x, int y) const { return distance (image.getPixelAt (x, y), background()) > 60; }

    /** Runs of rows (`rows`) or of columns with ink in a box, joined over gaps of a few pixels. */
    std::vector<std::pair<int, int>> inkRuns (bool rows, int x0, int x1, int y0, int y1) const
    {
        std::vector<std::pair<int, int>> runs;
        const int from = rows ? y0 : x0, to = rows ? y1 : x1;
        for (int a = from; a <= to; ++a)
        {
            bool any = false;
            for (int b = rows ? x0 : y0; b <= (rows ? x1 : y1) && ! any; ++b)
                any = rows ? inked (b, a) : inked (a, b);
            if (! any)
                continue;
            if (! runs.empty() && a - runs.back().second <= (rows ? 2 : 6))
                runs.back().second = a;
            else
                runs.emplace_back (a, a);
        }
        return runs;
    }

    /** A grid line near `near` (a row when `horizontal`, else a column), found `across` from the
        scales where nothing but grid lines is drawn: the pixel most like the face under the
        labels' colour at a quarter. */
    int gridLine (bool horizontal, int near, int across) const
    {
        // The marks at the scales' ends have the face's outline for their line: the marks inside
        // read the scale.
        const int first = horizontal ? top : left, last = horizontal ? bottom : right;
        if (near - 8 < first || near + 8 > last)
            return -1;

        const auto labels = velmora::liveColour (velmora::Slot::rotulos);
        int best = -1, bestMiss = 1 << 30;
        for (int at = near - 8; at <= near + 8; ++at)
        {
            const auto pixel = horizontal ? image.getPixelAt (across, at) : image.getPixelAt (at, across);
            const auto under = horizontal ? image.getPixelAt (across, at - 2) : image.getPixelAt (at - 2, across);
            const int miss = distance (pixel, under.interpolatedWith (labels, 0.25f));
            if (miss < bestMiss && distance (pixel, under) > 6)
                best = at, bestMiss = miss;
        }
        return bestMiss < 12 ? best : -1;
    }

    static juce::Image inkOf (const juce::Image& source, juce::Rectangle<int> box, juce::Colour background)
    {
        int x0 = box.getRight(), x1 = box.getX() - 1, y0 = box.getBottom(), y1 = box.getY() - 1;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (distance (source.getPixelAt (x, y), background) > 60)
                    x0 = std::min (x0, x), x1 = std::max (x1, x), y0 = std::min (y0, y), y1 = std::max (y1, y);
        return x1 < x0 ? juce::Image() : source.getClippedImage ({ x0, y0, x1 - x0 + 1, y1 - y0 + 1 });
    }

    /** Which of the candidate texts a label's ink is: each drawn as the plot draws its marks, the
        nearest one in shape. */
    juce::String readLabel (juce::Rectangle<int> box, const juce::StringArray& candidates) const
    {
        const auto ink = inkOf (image, box, background());
        if (! ink.isValid())
            return {};

        juce::String best;
        double bestMiss = 1e30;
        for (const auto& text : candidates)
        {
            juce::Image drawn (juce::Image::RGB, 120, 30, true);
            {
                juce::Graphics g (drawn);
                g.fillAll (background());
                g.setFont (velmora::plainFont (14.0f));
                g.setColour (velmora::liveColour (velmora::Slot::rotulos));
                g.drawText (text, juce::Rectangle<float> (4.0f, 6.0f, 110.0f, 18.0f), juce::Justification::centredLeft, false);
            }
            const auto shape = inkOf (drawn, drawn.getBounds(), background());
            if (std::abs (shape.getWidth() - ink.getWidth()) > 1 || std::abs (shape.getHeight() - ink.getHeight()) > 1)
                continue;

            double miss = 0.0;
            for (int y = 0; y < std::max (shape.getHeight(), ink.getHeight()); ++y)
                for (int x = 0; x < std::max (shape.getWidth(), ink.getWidth()); ++x)
                {
                    const auto a = x < ink.getWidth() && y < ink.getHeight() ? ink.getPixelAt (x, y) : background();
                    const auto b = x < shape.getWidth() && y < shape.getHeight() ? shape.getPixelAt (x, y) : background();
                    miss += std::abs (brightness (a) - brightness (b));
                }
            if (miss < bestMiss)
                best = text, bestMiss = miss;
        }
        return best;
    }

    static juce::StringArray loudnessCandidates()
    {
        juce::StringArray texts;
        for (int lufs = -80; lufs <= 10; ++lufs)
            texts.add (juce::String (lufs));
        return texts;
    }

    static juce::StringArray timeCandidates()
    {
        juce::StringArray texts;
        for (int s = 0; s <= 180; ++s)
            texts.add (juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2));
        return texts;
    }
};
} // namespace

TEST_F (VelmoraMeterCommand, PlotDrawsTheProgrammeWhereItsScalesSay)
{
    // Three steps of a stereo 1 kHz tone, 10 s each; a tone at A dBFS on both channels is A LUFS.
    const double steps[] = { -31.0, -21.0, -11.0 };
    Channels programme (2);
    for (const double level : steps)
    {
        const auto part = tone ({ level, level }, 10.0, 48000.0, 0.0);
        for (size_t c = 0; c < 2; ++c)
            programme[c].insert (programme[c].end(), part[c].begin(), part[c].end());
    }
    ASSERT_TRUE (writeSound (file ("steps.wav"), programme, SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    const auto report = json ("--plot " + path ("steps.png") + " " + path ("steps.wav"))["files"][0]["loudness"];
    const PlotPicture plot (juce::ImageFileFormat::loadFrom (file ("steps.png")));
    ASSERT_TRUE (plot.image.isValid());

    // The scales read as straight lines through their marks, loudness rising up the picture and
    // time running to the right, the whole programme on the time axis.
    const auto loudness = plot.loudnessScale();
    const auto time = plot.timeAxis();
    ASSERT_GE (loudness.marks, 5);
    ASSERT_GE (time.marks, 5);
    EXPECT_LT (loudness.worstMiss, 1.0);
    EXPECT_LT (time.worstMiss, 1.0);
    EXPECT_LT (loudness.slope, 0.0);
    EXPECT_GT (time.slope, 0.0);
    EXPECT_NEAR (time.pixelOf (0.0), plot.left, 2.0);
    EXPECT_NEAR (time.pixelOf (30.0), plot.right, 2.0);

    // Short-term loudness over the 3 s before t, from the steps' powers.
    const auto shortTerm = [&steps] (double t) {
        double energy = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double overlap = std::max (0.0, std::min (t, 10.0 * (k + 1)) - std::max (t - 3.0, 10.0 * k));
            energy += overlap * std::pow (10.0, steps[k] / 10.0);
        }
        return 10.0 * std::log10 (energy / 3.0);
    };

    const auto accent = velmora::liveColour (velmora::Slot::acento);
    for (const double t : { 5.0, 9.9, 10.4, 10.8, 11.5, 12.5, 15.0, 20.6, 21.2, 22.0, 26.0, 29.8 })
    {
        SCOPED_TRACE ("short-term at " + juce::String (t, 1) + " s");
        const int column = juce::roundToInt (time.pixelOf (t));
        const double row = plot.rowOf (column, accent, plot.top, plot.bottom);
        ASSERT_GE (row, 0.0);
        EXPECT_NEAR (loudness.valueOf (row), shortTerm (t), 0.3);
    }

    // The integrated line, where nothing crosses it (the short-term curve starts at 3 s).
    const int early = juce::roundToInt (time.pixelOf (1.5));
    const double integratedRow = plot.rowOf (early, velmora::liveColour (velmora::Slot::destacado).withAlpha (1.0f), plot.top, plot.bottom);
    ASSERT_GE (integratedRow, 0.0);
    EXPECT_NEAR (loudness.valueOf (integratedRow), number (report, "integratedLufs"), 0.15);

    // The loudness-range band, before the momentary curve starts (at 0.4 s): from its top edge to
    // its bottom one, with the grid and the integrated line inside it.
    const auto band = plot.longestTintedRun (juce::roundToInt (time.pixelOf (0.2)));
    EXPECT_NEAR (loudness.valueOf (band.first), number (report, "loudnessRangeHighLufs"), 0.15);
    EXPECT_NEAR (loudness.valueOf (band.second), number (report, "loudnessRangeLowLufs"), 0.15);
    EXPECT_NEAR (number (report, "loudnessRangeLowLufs"), steps[0], 0.2);
    EXPECT_NEAR (number (report, "loudnessRangeHighLufs"), steps[2], 0.2);
}
