#pragma once

namespace velmora
{

/** Whether tooltips are on, for every editor of the module; read once from the "tips" preference
    (on for a user who never chose). */
bool tipsOn();

/** Switches tooltips for every editor at once, then stores the choice (a failed write is ignored). */
void setTipsOn (bool on);

/** Forgets the setting read so far, as when the module is loaded again. */
void forgetTips();

} // namespace velmora
