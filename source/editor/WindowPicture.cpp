#include "WindowPicture.h"
#include "VelmoraEditor.h"

namespace velmora
{

namespace
{
    /** What the plug-in window shows: its panel, scaled, and the corner resizer a host's window
        draws over it (the framework's, 18 pixels square, in the default look). */
    class PictureWindow final : public juce::Component
    {
    public:
        explicit PictureWindow (PanelSource& source) : content (source)
        {
            setOpaque (true);
            addAndMakeVisible (content);
            corner.setAlwaysOnTop (true);
            addAndMakeVisible (corner);
        }

        void paint (juce::Graphics& g) override { WindowScaling::fillAroundContent (g, *this, content); }

        void resized() override
        {
            WindowScaling::fitContent (*this, content);
            constexpr int cornerSize = 18;
            corner.setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);
        }

        VelmoraContent content;

    private:
        juce::ResizableCornerComponent corner { this, nullptr };
    };
}

juce::Image drawWindowPicture (PanelSource& source, int width, int height, int ticks)
{
    PictureWindow window (source);
    window.setSize (width, height);

    double now = 1000.0;
    window.content.clock = [&now] { return now; };

    for (int i = 0; i < juce::jmax (1, ticks); ++i)
    {
        window.content.tick();
        now += 0.016;
    }

    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
}

} // namespace velmora
