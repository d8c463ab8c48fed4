#include "NeedleModel.h"

namespace velmora
{

double maximumStableNeedleStep() noexcept
{
    constexpr double omegaSquared = 182.574144;
    constexpr double twoZetaOmega = 21.9624048;
    return (-twoZetaOmega + std::sqrt (twoZetaOmega * twoZetaOmega + 4.0 * omegaSquared)) / omegaSquared;
}

} // namespace velmora
