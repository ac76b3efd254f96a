#include "platform/qt/vectorstate.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {
// Built for AVX on its own, so the rest of the program stays baseline; only
// called after the processor has been asked.
__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }
// Static initialisers may run before the runtime has probed the processor.
bool detectAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
const bool hasAvx = detectAvx();
} // namespace

void clearUpperVectorHalves()
{
    if (hasAvx) zeroUpper();
}
#else
void clearUpperVectorHalves() {}
#endif
