#include "CachedSwitch.h"
#include "Preferences.h"

namespace velmora
{

bool CachedSwitch::isOn()
{
    const int value = cached.load();

    if (value >= 0)
        return value == 1;

    const bool on = openPreferences()->getBoolValue (key, fallback());
    cached.exchange (on ? 1 : 0);
    return on;
}

void CachedSwitch::set (bool on)
{
    // The cache first: the choice is in force even when the file cannot be written.
    cached.exchange (on ? 1 : 0);
    writePreference (key, on);
}

void CachedSwitch::useForThisProcess (bool on) noexcept { cached.exchange (on ? 1 : 0); }

void CachedSwitch::forget() noexcept { cached.exchange (-1); }

} // namespace velmora
