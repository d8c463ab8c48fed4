// The Windows module's editor as a Windows host shows it: opened in a window of the host's, drawn
// through the platform's own windowing, and read back from the screen. Under Wine this is the
// framework's software renderer (Direct2D's window stays black there), so colours are checked,
// not pixels.
//
// The framework's Windows windows paint what changed on the display's vertical blank, which Wine
// does not signal to a plug-in's window: there a window shows only what it painted when it appeared,
// which may be before its needles have risen. So the editor is opened once the tone has played, and
// Windows is asked to paint the whole window again, as when a window in front of it goes away,
// before the screen is read.

#include "HostHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

using namespace velmora::bundles;

namespace
{
/** What the screen shows of a window, as an image. */
juce::Image screenArea (HWND window)
{
    RECT area {};
    GetWindowRect (window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;

    if (width <= 0 || height <= 0)
        return {};

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, width, height);
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    std::vector<DWORD> pixels (static_cast<size_t> (width) * static_cast<size_t> (height));
    GetDIBits (memory, bitmap, 0, static_cast<UINT> (height), pixels.data(), &info, DIB_RGB_COLORS);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xFF000000u | pixels[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)]));

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

/** The share of an image's pixels within a small distance of a colour. */
double shareNear (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) + std::abs (p.getBlue() - colour.getBlue()) <= 30)
                ++count;
        }

    return count / static_cast<double> (image.getWidth() * image.getHeight());
}
} // namespace

TEST (EditorOnScreen, TheEditorOpensAtItsSizeAndShowsThePeakProgrammeNeedleAtTest)
{
    auto hosted = openFormat ("VST3");
    auto instance = hosted.instantiate (48000.0, 480);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 480);

    // The peak programme meter, EBU scale: the reference tone's -18 dBFS stands at TEST.
    setParameterByName (*instance, "Meter", 0.5f); // VU, PPM, LUFS

    // Half a second of the reference tone.
    ReferenceTone tone;
    const auto play = [&] (int blocks) { tone.play (*instance, blocks, 5); };
    play (50);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    play (50);
    pumpMessages (500); // the parameters' first messages, and the needles' rise
    RedrawWindow (static_cast<HWND> (editor->getWindowHandle()), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages (100);

    // The window at 640 x 360, as the plug-in sizes itself for a new user.
    const auto picture = screenArea (static_cast<HWND> (editor->getWindowHandle()));
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 640);
    EXPECT_EQ (picture.getHeight(), 360);

    if (const char* folder = std::getenv ("VELMORA_EDITOR_PICTURES"))
    {
        const auto file = juce::File (folder).getChildFile ("editor-windows.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    // Black glass, the theme of a user who never chose one: its arcs, and each face's needle
    // standing upright at TEST, above the pivot in the middle of its face (and nowhere near the
    // left end of the scale, where it rests).
    const juce::Colour arc (0xFF7CC8FFu), needle (0xFFF2F4F6u);
    EXPECT_GT (shareNear (picture, arc), 0.002);

    for (const int centre : { 162, 478 })
    {
        SCOPED_TRACE (centre);
        EXPECT_GT (shareNear (picture.getClippedImage ({ centre - 2, 130, 5, 80 }), needle), 0.3);
        EXPECT_LT (shareNear (picture.getClippedImage ({ centre - 130, 130, 60, 80 }), needle), 0.01);
    }

    editor.reset();
    pumpMessages (100);
    instance->releaseResources();
}
