// Reading a small settings or theme file asks for about its own size, not for its limit (a
// megabyte for the settings file): the
// message thread of every instance reads the settings file, and the fuzz targets read thousands a
// second.

#include "prefs/RegularFile.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST (RegularFile, AFileIsReadIntoRoomOfItsOwnSizeWithinItsLimit)
{
    const auto folder = juce::File::createTempFile ("regular-file");
    folder.createDirectory();
    constexpr juce::int64 limit = 1 << 20;

    struct Case
    {
        juce::int64 size;
        bool read;
    };
    const Case cases[] = { { 0, true }, { 300, true }, { 70000, true }, { limit, true }, { limit + 1, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        const auto file = folder.getChildFile ("settings");
        juce::MemoryBlock content (static_cast<size_t> (c.size), true);
        file.deleteFile();
        ASSERT_TRUE (c.size == 0 ? file.create().wasOk() : file.replaceWithData (content.getData(), content.getSize()));

        std::optional<juce::MemoryBlock> bytes;
        size_t asked = 0;
        {
            const test::AllocationGuard guard;
            bytes = readRegularFile (file, limit);
            asked = guard.bytes();
        }

        ASSERT_EQ (bytes.has_value(), c.read);

        if (bytes)
        {
            EXPECT_EQ (static_cast<juce::int64> (bytes->getSize()), c.size);
        }

        if (test::AllocationGuard::isSupported())
        {
            // The room, and at most its shrinking to the file's size at the end.
            EXPECT_LE (asked, static_cast<size_t> (2 * (std::min (c.size, limit) + 1) + 4096));
        }
    }

    folder.deleteRecursively();
}
