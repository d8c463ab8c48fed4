/*
 * Builds an output where nobody sees it and gives it its name in one step. `open` tries an unnamed
 * file first and falls back to a hidden one; the caller writes through the descriptor, then
 * `commit` syncs it and links or renames it into place. `hiddenName` records which of the two ways
 * was taken, and with `committed` it tells the destructor whether a name is left to remove.
 * `commit` needs an `open` that succeeded.
 */
#include "SafeOutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::cli
{

namespace
{
    juce::String systemWords() { return std::strerror (errno); }

    mode_t currentUmask()
    {
        // The mask can only be read by setting another, so it is put back at once.
        const auto mask = umask (0);
        umask (mask);
        return mask;
    }
}

SafeOutputFile::SafeOutputFile (const juce::File& file) : destination (file) {}

SafeOutputFile::~SafeOutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    // An unnamed file vanishes when its descriptor closes; only a hidden name needs removing.
    if (! committed && hiddenName.isNotEmpty())
        ::unlink (hiddenName.toRawUTF8());
}

bool SafeOutputFile::fail (const juce::String& what)
{
    error = what + " (" + systemWords() + ")";
    return false;
}

bool SafeOutputFile::open()
{
    const auto folder = destination.getParentDirectory();

    // Copies written at once may make their folder at once: one of them makes it.
    if (! folder.isDirectory() && ! folder.createDirectory() && ! folder.isDirectory())
        return fail ("its folder cannot be made");

    descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);

    if (descriptor >= 0)
        return true;

    // A file system without unnamed files: a hidden name beside, removed unless committed.
    auto pattern = folder.getChildFile ("." + destination.getFileName() + ".velmora-XXXXXX").getFullPathName().toStdString();
    // The call writes the letters it chose over the X's, so `pattern` then holds the real name.
    descriptor = mkostemp (pattern.data(), O_CLOEXEC);

    if (descriptor < 0)
        return fail ("it cannot be created");

    hiddenName = pattern;
    // mkostemp creates the file as 0600; this gives it the mode an ordinary new file would have,
    // 0644 under a umask of 022.
    fchmod (descriptor, 0666 & ~currentUmask());
    return true;
}

juce::String SafeOutputFile::getPath() const { return hiddenName.isNotEmpty() ? hiddenName : "/proc/self/fd/" + juce::String (descriptor); }

bool SafeOutputFile::commit()
{
    // Synced before it is named, so that the name is not given to contents still on their way to
    // the disk.
    if (fsync (descriptor) != 0)
        return fail ("it cannot be written to the disk");

    const auto target = destination.getFullPathName();

    if (hiddenName.isNotEmpty())
    {
        if (::rename (hiddenName.toRawUTF8(), target.toRawUTF8()) != 0)
            return fail ("it cannot be given its name");

        committed = true;
        return true;
    }

    const auto self = getPath();

    // linkat refuses a name that is taken (EEXIST) instead of replacing it. The follow flag links
    // the file behind the /proc entry, not the entry itself.
    if (::linkat (AT_FDCWD, self.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), AT_SYMLINK_FOLLOW) == 0)
    {
        committed = true;
        return true;
    }

    if (errno != EEXIST)
        return fail ("it cannot be given its name");

    // An older file of that name is replaced in one step: the new one is named beside it first.
    const auto beside =
        destination.getSiblingFile ("." + destination.getFileName() + ".velmora-" + juce::String::toHexString (juce::Random().nextInt64())).getFullPathName();

    if (::linkat (AT_FDCWD, self.toRawUTF8(), AT_FDCWD, beside.toRawUTF8(), AT_SYMLINK_FOLLOW) != 0)
        return fail ("it cannot be given its name");

    if (::rename (beside.toRawUTF8(), target.toRawUTF8()) != 0)
    {
        // The message is made before the unlink, which could change errno.
        const auto failure = fail ("it cannot replace the older file of its name");
        ::unlink (beside.toRawUTF8());
        return failure;
    }

    committed = true;
    return true;
}

} // namespace velmora::cli
