#pragma once

#include <atomic>

namespace velmora
{

/** A per-user on/off choice kept in the settings file and read from it once per loaded module.
    Every instance of the module shares the cached value, so a change is in force for all of them at
    once; it is stored at once too, and a failed write is ignored (the choice then holds until the
    module is loaded again). */
class CachedSwitch
{
public:
    /** The preference key, and the value a user who never chose gets. */
    constexpr CachedSwitch (const char* preferenceKey, bool (*defaultValue)()) noexcept : key (preferenceKey), fallback (defaultValue) {}

    /** The choice; the first call of the module reads it from the settings file. */
    bool isOn();

    /** Puts a choice in force for every instance, then stores it (a locked write). */
    void set (bool on);

    /** Puts a choice in force for this process without storing it (tools that render pictures). */
    void useForThisProcess (bool on) noexcept;

    /** Forgets the value read so far, as when the module is loaded again. */
    void forget() noexcept;

private:
    const char* key;
    bool (*fallback)();
    std::atomic<int> cached { -1 }; // -1 not read yet, 0 off, 1 on
};

} // namespace velmora
