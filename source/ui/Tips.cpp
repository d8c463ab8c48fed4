/*
 * Serves the tips setting from an atomic cache: a read that finds -1 loads the stored preference,
 * setting updates cache and preference, and forgetting restores -1.
 */
#include "Tips.h"
#include "../prefs/Preferences.h"

#include <atomic>

namespace velmora
{

namespace
{
    std::atomic<int> tipsCache { -1 };   // -1 not read yet, 0 off, 1 on
}

bool tipsOn()
{
    const int cached = tipsCache.load();

    if (cached >= 0)
        return cached == 1;

    const bool on = openPreferences()->getBoolValue ("tips", true);
    tipsCache.exchange (on ? 1 : 0);
    return on;
}

void setTipsOn (bool on)
{
    tipsCache.exchange (on ? 1 : 0);
    writePreference ("tips", on);
}

void forgetTips()
{
    tipsCache.exchange (-1);
}

} // namespace velmora
