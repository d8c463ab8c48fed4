// Picks the widest true-peak kernel the running processor supports. The module is built for the
// x86-64 baseline, so it loads everywhere; wider vectors are used only where they exist.

#include "TruePeakKernels.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#endif

namespace velmora
{

namespace
{
    bool processorHasAvx2AndFma() noexcept
    {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
        int info[4] {};
        __cpuid (info, 0);

        if (info[0] < 7)
            return false;

        __cpuid (info, 1);
        const bool fma = (info[2] & (1 << 12)) != 0;
        const bool osxsave = (info[2] & (1 << 27)) != 0;
        const bool avx = (info[2] & (1 << 28)) != 0;

        if (! (fma && osxsave && avx) || (_xgetbv (0) & 6) != 6)
            return false;

        __cpuidex (info, 7, 0);
        return (info[1] & (1 << 5)) != 0;
#else
        return false;
#endif
    }

    TruePeakKernel chooseKernel() noexcept
    {
        if (auto avx2 = truePeakKernelAvx2(); avx2 != nullptr && processorHasAvx2AndFma())
            return avx2;

        if (auto sse2 = truePeakKernelSse2(); sse2 != nullptr)
            return sse2;

        return truePeakKernelScalar();
    }

    // Chosen when the module loads, so the audio thread never meets a first-use guard.
    const TruePeakKernel selectedKernel = chooseKernel();
}

TruePeakKernel truePeakKernel() noexcept { return selectedKernel != nullptr ? selectedKernel : chooseKernel(); }

const char* truePeakKernelName() noexcept
{
    const auto kernel = truePeakKernel();

    if (kernel == truePeakKernelAvx2())
        return "avx2+fma";

    if (kernel == truePeakKernelSse2())
        return "sse2";

    return "scalar";
}

} // namespace velmora
