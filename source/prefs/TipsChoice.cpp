/*
 * Each function forwards to one file-wide CachedSwitch, so they share its cached choice.
 */
#include "TipsChoice.h"
#include "CachedSwitch.h"

namespace velmora
{

namespace
{
    CachedSwitch tips ("tips", [] { return true; });
}

bool tipsOn() { return tips.isOn(); }
void setTipsOn (bool on) { tips.set (on); }
void forgetTips() { tips.forget(); }

} // namespace velmora
