// One time step of the 3000-cell line against plain loops doing the same
// arithmetic: one over the same 56-byte records, one over separate arrays,
// and the vector limit, the same update written by hand with AVX-512 or
// AVX2 intrinsics over aligned arrays, whichever the processor runs. The
// step's target is at most 1.25 times the vector limit; the ratios are
// counters of the step's benchmark and of the summary that runs last.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/boundaries.h"
#include "engine/grid.h"
#include "engine/timestep.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "source/injection.h"
#include "views/mainformport.h"

namespace {

constexpr int period = 150;

// A headless main window that takes each step's time as the real one does:
// it keeps the two numbers and composes the label's text only when the
// label is shown or read, never at every step.
class LabelOnlyForm : public MainFormPort {
public:
    void setElapsedTime(double elapsedLength, double elapsedSeconds) override
    {
        length = elapsedLength;
        seconds = elapsedSeconds;
    }
    double length = 0, seconds = 0;
};

// One simulation with its run loop on that window, headless otherwise.
struct StepProgram {
    Simulation sim;
    LabelOnlyForm form;
    WindowSystem system;
    RunLoop run{sim, form, system};
};

// The program's state after a start and a Gaussian of the default shape,
// with a slab of dielectric constant 2.5: where the constant is 1 or 4 the
// coefficient is a power of two, and a loop that regrouped the arithmetic
// would still agree bit for bit with the step.
void startLine(StepProgram& program)
{
    Simulation& sim = program.sim;
    program.run.initializeProblem();
    for (int k = 1800; k < 2400 && k < sim.line.cellCount; ++k)
        sim.line.grid(0, 0, k).dielectricConstant = 2.5f;
    sim.ends.leftHistory = sim.ends.rightHistory = BoundaryHistory{0, 0};
    sim.source.sampleCount = period;
    sim.source.sourceSamples.assign(period + 1, 0.0);
    for (int i = 1; i <= period; ++i)
        sim.source.sourceSamples[i] = std::exp(-(i - period / 2.0) * (i - period / 2.0) / (2.0 * 25 * 25));
    sim.source.sourceReady = flagTrue;
}

// The cost of a step depends on the fields: while the first pulses spread
// over a line of zeros their fronts hold subnormal numbers, which are slow.
// Every benchmark therefore starts from the same line, filled with pulses.
struct Snapshot {
    std::vector<GridCell> cells;
    std::vector<double> samples;
    std::int32_t sampleCount = 0;
    BoundaryHistory left{0, 0}, right{0, 0};
    std::int16_t index = 1;
    std::int32_t steps = 0;
};

const Snapshot& filledLine()
{
    static const Snapshot snapshot = [] {
        StepProgram program;
        startLine(program);
        for (int n = 0; n < 20000; ++n) program.run.timeStep();
        const Simulation& sim = program.sim;
        Snapshot s;
        for (int k = 0; k <= sim.line.cellCount; ++k) s.cells.push_back(sim.line.grid(0, 0, k));
        s.samples = sim.source.sourceSamples;
        s.sampleCount = sim.source.sampleCount;
        s.left = sim.ends.leftHistory;
        s.right = sim.ends.rightHistory;
        s.index = sim.source.sourceIndex;
        s.steps = sim.run.stepCount;
        return s;
    }();
    return snapshot;
}

// The program's state put back to the filled line.
void restoreLine(StepProgram& program)
{
    const Snapshot& s = filledLine();
    startLine(program);
    Simulation& sim = program.sim;
    for (int k = 0; k <= sim.line.cellCount; ++k) sim.line.grid(0, 0, k) = s.cells[k];
    sim.ends.leftHistory = s.left;
    sim.ends.rightHistory = s.right;
    sim.source.sourceIndex = s.index;
    sim.run.stepCount = s.steps;
}

inline double finite(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::min(std::max(value, -largest), largest);
}

// The step's arithmetic without the program around it: a local copy of the
// line and of the source table, its own source index and histories, no label.
struct PlainRecords {
    std::vector<GridCell> cells;
    std::vector<double> samples;
    int sampleCount = 0;
    int index = 1;
    BoundaryHistory left{0, 0}, right{0, 0};

    explicit PlainRecords(const Snapshot& s)
        : cells(s.cells), samples(s.samples), sampleCount(s.sampleCount), index(s.index), left(s.left),
          right(s.right)
    {
    }

    void step()
    {
        GridCell* c = cells.data();
        const int n = static_cast<int>(cells.size()) - 1;
        const double cf = 0.5f;
        for (int k = 1; k <= n - 1; ++k)
            c[k].ex = finite(c[k].ex +
                             (cf / static_cast<double>(c[k].dielectricConstant)) * (c[k - 1].hy - c[k].hy));
        c[1].ex = samples[index];
        if (++index > sampleCount) index = 1;
        c[0].ex = left.older;
        left.older = left.newer;
        left.newer = c[1].ex;
        c[n - 1].ex = right.older;
        right.older = right.newer;
        right.newer = c[n - 2].ex;
        for (int k = 0; k <= n - 2; ++k) c[k].hy = finite(c[k].hy + cf * (c[k].ex - c[k + 1].ex));
    }
};

// The line as separate arrays of ex, hy and the constants, with the source
// and the ends as the step writes them between its two halves.
struct SeparateArrays {
    std::vector<double> ex, hy;
    std::vector<float> dc;
    std::vector<double> samples;
    int sampleCount = 0;
    int index = 1;
    BoundaryHistory left{0, 0}, right{0, 0};

    explicit SeparateArrays(const Snapshot& s)
        : samples(s.samples), sampleCount(s.sampleCount), index(s.index), left(s.left), right(s.right)
    {
        for (const GridCell& c : s.cells) {
            ex.push_back(c.ex);
            hy.push_back(c.hy);
            dc.push_back(c.dielectricConstant);
        }
    }

    void sourceAndEnds(double* e, int n)
    {
        e[1] = samples[index];
        if (++index > sampleCount) index = 1;
        e[0] = left.older;
        left.older = left.newer;
        left.newer = e[1];
        e[n - 1] = right.older;
        right.older = right.newer;
        right.newer = e[n - 2];
    }
};

struct PlainArrays : SeparateArrays {
    using SeparateArrays::SeparateArrays;

    void step()
    {
        double* e = ex.data();
        double* h = hy.data();
        const float* d = dc.data();
        const int n = static_cast<int>(ex.size()) - 1;
        const double cf = 0.5f;
        for (int k = 1; k <= n - 1; ++k)
            e[k] = finite(e[k] + (cf / static_cast<double>(d[k])) * (h[k - 1] - h[k]));
        sourceAndEnds(e, n);
        for (int k = 0; k <= n - 2; ++k) h[k] = finite(h[k] + cf * (e[k] - e[k + 1]));
    }
};

// The vector limit: the same update written by hand with intrinsics, in the
// widest form this processor runs, over arrays of its own that start on
// cache lines. Whole registers cover the line from cell 0 on, and masks keep
// the cells outside each half's range untouched (a masked-off lane neither
// reads nor faults), so there is no scalar head or tail. Max and min take the
// bound first, which lets a NaN through as std::max and std::min do.
// Quotients, products and sums are correctly rounded in every width and the
// build forbids fused multiply-adds, so it must end on the step's bits.
constexpr double largest = std::numeric_limits<double>::max();

template <class T> struct OnCacheLines {
    using value_type = T;
    OnCacheLines() = default;
    template <class U> OnCacheLines(const OnCacheLines<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t{64}); }
    template <class U> bool operator==(const OnCacheLines<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const OnCacheLines<U>&) const noexcept { return false; }
};

// Lanes k..k + 7 that lie within first..last, as a mask.
inline unsigned laneMask(int k, int first, int last, int lanes)
{
    unsigned mask = 0;
    for (int lane = 0; lane < lanes; ++lane)
        if (k + lane >= first && k + lane <= last) mask |= 1u << lane;
    return mask;
}

// GCC 12's own headers leave the unused operand of these intrinsics undefined
// on purpose and then warn about it.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

__attribute__((target("avx512f"))) void limitElectric512(double* e, const double* h, const float* d, int last,
                                                         double cf)
{
    const __m512d factor = _mm512_set1_pd(cf), low = _mm512_set1_pd(-largest), high = _mm512_set1_pd(largest);
    for (int k = 0; k <= last; k += 8) {
        const __mmask8 m = k >= 8 && k + 7 <= last ? __mmask8(0xFF) : __mmask8(laneMask(k, 1, last, 8));
        const __m512d eps =
            _mm512_cvtps_pd(_mm512_castps512_ps256(_mm512_maskz_loadu_ps(__mmask16(m), d + k)));
        const __m512d before = _mm512_maskz_loadu_pd(m, h + k - 1);
        const __m512d at = _mm512_maskz_loadu_pd(m, h + k);
        const __m512d value =
            _mm512_add_pd(_mm512_maskz_loadu_pd(m, e + k),
                          _mm512_mul_pd(_mm512_div_pd(factor, eps), _mm512_sub_pd(before, at)));
        _mm512_mask_storeu_pd(e + k, m, _mm512_min_pd(high, _mm512_max_pd(low, value)));
    }
}

__attribute__((target("avx512f"))) void limitMagnetic512(double* h, const double* e, int last, double cf)
{
    const __m512d factor = _mm512_set1_pd(cf), low = _mm512_set1_pd(-largest), high = _mm512_set1_pd(largest);
    for (int k = 0; k <= last; k += 8) {
        const __mmask8 m = k + 7 <= last ? __mmask8(0xFF) : __mmask8(laneMask(k, 0, last, 8));
        const __m512d value =
            _mm512_add_pd(_mm512_maskz_loadu_pd(m, h + k),
                          _mm512_mul_pd(factor, _mm512_sub_pd(_mm512_maskz_loadu_pd(m, e + k),
                                                              _mm512_maskz_loadu_pd(m, e + k + 1))));
        _mm512_mask_storeu_pd(h + k, m, _mm512_min_pd(high, _mm512_max_pd(low, value)));
    }
}

#pragma GCC diagnostic pop

// AVX2 masks are whole lanes of ones; the masked-off ones read as 0.
__attribute__((target("avx2"))) __m256i laneMask256(int k, int first, int last)
{
    const unsigned bits = laneMask(k, first, last, 4);
    return _mm256_set_epi64x(bits & 8 ? -1 : 0, bits & 4 ? -1 : 0, bits & 2 ? -1 : 0, bits & 1 ? -1 : 0);
}

__attribute__((target("avx2"))) void limitElectric256(double* e, const double* h, const float* d, int last,
                                                      double cf)
{
    const __m256d factor = _mm256_set1_pd(cf), low = _mm256_set1_pd(-largest), high = _mm256_set1_pd(largest);
    const __m256i all = _mm256_set1_epi64x(-1);
    for (int k = 0; k <= last; k += 4) {
        const __m256i m = k >= 4 && k + 3 <= last ? all : laneMask256(k, 1, last);
        // The singles' mask: the low halves of the doubles' lanes, in order.
        const __m128i m4 =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(m, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
        const __m256d eps = _mm256_cvtps_pd(_mm_maskload_ps(d + k, m4));
        // Masked-off lanes divide by 0; what they make is never stored.
        const __m256d before = _mm256_maskload_pd(h + k - 1, m);
        const __m256d at = _mm256_maskload_pd(h + k, m);
        const __m256d value =
            _mm256_add_pd(_mm256_maskload_pd(e + k, m),
                          _mm256_mul_pd(_mm256_div_pd(factor, eps), _mm256_sub_pd(before, at)));
        _mm256_maskstore_pd(e + k, m, _mm256_min_pd(high, _mm256_max_pd(low, value)));
    }
}

__attribute__((target("avx2"))) void limitMagnetic256(double* h, const double* e, int last, double cf)
{
    const __m256d factor = _mm256_set1_pd(cf), low = _mm256_set1_pd(-largest), high = _mm256_set1_pd(largest);
    const __m256i all = _mm256_set1_epi64x(-1);
    for (int k = 0; k <= last; k += 4) {
        const __m256i m = k + 3 <= last ? all : laneMask256(k, 0, last);
        const __m256d value =
            _mm256_add_pd(_mm256_maskload_pd(h + k, m),
                          _mm256_mul_pd(factor, _mm256_sub_pd(_mm256_maskload_pd(e + k, m),
                                                              _mm256_maskload_pd(e + k + 1, m))));
        _mm256_maskstore_pd(h + k, m, _mm256_min_pd(high, _mm256_max_pd(low, value)));
    }
}

// The widest form the processor runs: 512, 256 or 0 for none, which leaves
// the plain loops.
int vectorBits()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return 512;
    if (__builtin_cpu_supports("avx2")) return 256;
    return 0;
}

struct VectorArrays {
    std::vector<double, OnCacheLines<double>> ex, hy;
    std::vector<float, OnCacheLines<float>> dc;
    PlainArrays plain; // the source and ends, and the fallback
    int bits = vectorBits();

    explicit VectorArrays(const Snapshot& s) : plain(s)
    {
        ex.assign(plain.ex.begin(), plain.ex.end());
        hy.assign(plain.hy.begin(), plain.hy.end());
        dc.assign(plain.dc.begin(), plain.dc.end());
    }

    void step()
    {
        double* e = ex.data();
        double* h = hy.data();
        const int n = static_cast<int>(ex.size()) - 1;
        const double cf = 0.5f;
        if (bits == 512) {
            limitElectric512(e, h, dc.data(), n - 1, cf);
            plain.sourceAndEnds(e, n);
            limitMagnetic512(h, e, n - 2, cf);
        } else if (bits == 256) {
            limitElectric256(e, h, dc.data(), n - 1, cf);
            plain.sourceAndEnds(e, n);
            limitMagnetic256(h, e, n - 2, cf);
        } else {
            for (int k = 1; k <= n - 1; ++k)
                e[k] = finite(e[k] + (cf / static_cast<double>(dc[k])) * (h[k - 1] - h[k]));
            plain.sourceAndEnds(e, n);
            for (int k = 0; k <= n - 2; ++k) h[k] = finite(h[k] + cf * (e[k] - e[k + 1]));
        }
    }
};

// Nanoseconds per step of the last run of each benchmark.
double recordsNs = 0, arraysNs = 0, vectorNs = 0, stepNs = 0;

template <class Body> double timed(benchmark::State& state, Body body)
{
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - begin).count() /
           static_cast<double>(state.iterations());
}

void BM_PlainRecordLoop(benchmark::State& state)
{
    PlainRecords line(filledLine());
    recordsNs = timed(state, [&] {
        line.step();
        benchmark::DoNotOptimize(line.cells.data());
    });
}

void BM_PlainArrayLoop(benchmark::State& state)
{
    PlainArrays line(filledLine());
    arraysNs = timed(state, [&] {
        line.step();
        benchmark::DoNotOptimize(line.ex.data());
    });
}

void BM_VectorLimit(benchmark::State& state)
{
    VectorArrays line(filledLine());
    vectorNs = timed(state, [&] {
        line.step();
        benchmark::DoNotOptimize(line.ex.data());
    });
    state.counters["vector_bits"] = vectorBits();
}

void BM_TimeStep(benchmark::State& state)
{
    StepProgram program;
    restoreLine(program);
    stepNs = timed(state, [&] { program.run.timeStep(); });
    if (recordsNs > 0) state.counters["vs_record_loop"] = stepNs / recordsNs;
    if (arraysNs > 0) state.counters["vs_array_loop"] = stepNs / arraysNs;
    if (vectorNs > 0) state.counters["vs_vector_limit"] = stepNs / vectorNs;
}

void BM_TimeLabelText(benchmark::State& state)
{
    StepProgram program;
    startLine(program);
    RunState& run = program.sim.run;
    run.stepCount = 12345;
    run.elapsedLength = run.stepCount * 2.99792458e17;
    run.elapsedSeconds = run.stepCount / 2.99792458e17;
    for (auto _ : state) benchmark::DoNotOptimize(program.run.timeLabelText());
}

// The step as timeStep takes it but without telling the window its time:
// what handing the window the step's two numbers costs.
void BM_TimeStepWithoutLabel(benchmark::State& state)
{
    StepProgram program;
    restoreLine(program);
    Simulation& sim = program.sim;
    RunState& run = sim.run;
    for (auto _ : state) {
        run.stepCount = run.stepCount + 1;
        run.elapsedSeconds = static_cast<double>(run.stepCount) / 2.99792458e17;
        run.elapsedLength = static_cast<double>(run.stepCount) * 2.99792458e17;
        advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
        benchmark::DoNotOptimize(run.elapsedLength);
    }
}

BENCHMARK(BM_PlainRecordLoop);
BENCHMARK(BM_PlainArrayLoop);
BENCHMARK(BM_VectorLimit);
BENCHMARK(BM_TimeStep);
BENCHMARK(BM_TimeLabelText);
BENCHMARK(BM_TimeStepWithoutLabel);

// The four side by side in short alternating blocks, keeping each one's
// fastest block: on a shared machine the ratio of these minimums is steadier
// than that of separate runs. They start from the same line, so they must
// end on the same fields bit for bit, or the comparison means nothing.
struct Paired {
    double stepNs, recordsNs, arraysNs, vectorNs;
    bool same;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

Paired pairedMinimums(StepProgram& program)
{
    restoreLine(program);
    PlainRecords records(filledLine());
    PlainArrays arrays(filledLine());
    VectorArrays vector(filledLine());
    constexpr int blocks = 400, steps = 25;
    using Clock = std::chrono::steady_clock;
    double best[4];
    std::fill(std::begin(best), std::end(best), std::numeric_limits<double>::infinity());
    auto keep = [&](int which, Clock::time_point from, Clock::time_point to) {
        best[which] =
            std::min(best[which], std::chrono::duration<double, std::nano>(to - from).count() / steps);
    };
    for (int block = 0; block < blocks; ++block) {
        const auto t0 = Clock::now();
        for (int n = 0; n < steps; ++n) program.run.timeStep();
        const auto t1 = Clock::now();
        for (int n = 0; n < steps; ++n) records.step();
        const auto t2 = Clock::now();
        for (int n = 0; n < steps; ++n) arrays.step();
        const auto t3 = Clock::now();
        for (int n = 0; n < steps; ++n) vector.step();
        const auto t4 = Clock::now();
        keep(0, t0, t1);
        keep(1, t1, t2);
        keep(2, t2, t3);
        keep(3, t3, t4);
        benchmark::DoNotOptimize(records.cells.data());
        benchmark::DoNotOptimize(arrays.ex.data());
        benchmark::DoNotOptimize(vector.ex.data());
    }
    bool same = true;
    const Line& line = program.sim.line;
    for (int k = 0; k <= line.cellCount; ++k) {
        const ConstCellRef c = line.grid(0, 0, k);
        same = same && sameBits(c.ex, records.cells[k].ex) && sameBits(c.hy, records.cells[k].hy) &&
               sameBits(c.ex, arrays.ex[k]) && sameBits(c.hy, arrays.hy[k]) && sameBits(c.ex, vector.ex[k]) &&
               sameBits(c.hy, vector.hy[k]);
    }
    return {best[0], best[1], best[2], best[3], same};
}

// Last: the paired ratios, whether the loops agree, and the label of step 1,
// shown in the benchmark's label column.
void BM_StepSummary(benchmark::State& state)
{
    StepProgram program;
    Paired paired{};
    for (auto _ : state) paired = pairedMinimums(program);
    startLine(program);
    program.run.timeStep();
    state.counters["step_ns"] = paired.stepNs;
    state.counters["record_loop_ns"] = paired.recordsNs;
    state.counters["array_loop_ns"] = paired.arraysNs;
    state.counters["vector_limit_ns"] = paired.vectorNs;
    state.counters["step_vs_record_loop"] = paired.stepNs / paired.recordsNs;
    state.counters["step_vs_array_loop"] = paired.stepNs / paired.arraysNs;
    state.counters["step_vs_vector_limit"] = paired.stepNs / paired.vectorNs;
    state.counters["vector_limit_bits"] = vectorBits();
    state.counters["same_results"] = paired.same ? 1 : 0;
    state.SetLabel("step 1: \"" + program.run.timeLabelText() + "\"");
}
BENCHMARK(BM_StepSummary)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
