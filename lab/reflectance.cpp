#include "lab/reflectance.h"

#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/conversions.h"

namespace {

// FFTW's planner keeps process-wide tables and is not thread-safe, while a
// plan, once made, may be executed from any thread. Every plan of the program
// is therefore made and destroyed under this one lock. It is the one
// exception to the core's rule of no mutable global state: the state it
// guards is FFTW's own and process-wide, so no object could own the lock.
std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}

struct FftwFree {
    void operator()(void* memory) const { fftw_free(memory); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;

// A real-to-complex transform of one padded length, for several traces.
class RealTransform {
public:
    explicit RealTransform(std::size_t length)
        : length(length), input(fftw_alloc_real(length)), output(fftw_alloc_complex(length / 2 + 1))
    {
        if (!input || !output) throw std::bad_alloc();
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        plan = fftw_plan_dft_r2c_1d(static_cast<int>(length), input.get(), output.get(), FFTW_ESTIMATE);
        if (!plan) throw std::runtime_error("FFTW made no plan for a transform of " + std::to_string(length));
    }
    ~RealTransform()
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        fftw_destroy_plan(plan);
    }
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    // The transform of the trace, zero-padded to the length.
    std::vector<std::complex<double>> operator()(const std::vector<double>& trace)
    {
        std::fill(std::copy(trace.begin(), trace.end(), input.get()), input.get() + length, 0.0);
        fftw_execute(plan);
        std::vector<std::complex<double>> bins(length / 2 + 1);
        for (std::size_t m = 0; m < bins.size(); ++m) bins[m] = {output[m][0], output[m][1]};
        return bins;
    }

private:
    std::size_t length;
    RealBuffer input;
    ComplexBuffer output;
    fftw_plan plan = nullptr;
};

} // namespace

std::size_t paddedLength(std::size_t samples)
{
    std::size_t length = 1;
    while (length < 2 * samples) length *= 2;
    return length;
}

std::vector<SpectrumBin> measureSpectrum(const ProbeTraces& reference, const ProbeTraces& structure,
                                         double transmitDielectricConstant, float courantFactor,
                                         double reflectDielectricConstant)
{
    const std::size_t samples = reference.reflect.size();
    if (reference.transmit.size() != samples || structure.reflect.size() != samples ||
        structure.transmit.size() != samples)
        throw std::invalid_argument("the four probe traces of a spectrum must be of one length");
    if (samples == 0) return {};
    if (samples > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4))
        throw std::invalid_argument("probe traces too long for one transform");

    // The reflected wave alone, before the transform: its own rounding, not
    // the incident wave's, then bounds the error of a small R.
    std::vector<double> reflected(samples);
    for (std::size_t n = 0; n < samples; ++n) reflected[n] = structure.reflect[n] - reference.reflect[n];

    const std::size_t length = paddedLength(samples);
    RealTransform transform(length);
    const auto incident = transform(reference.reflect);
    const auto reflectedBins = transform(reflected);
    const auto incidentThere = transform(reference.transmit);
    const auto transmitted = transform(structure.transmit);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<SpectrumBin> spectrum(incident.size());
    for (std::size_t m = 0; m < spectrum.size(); ++m) {
        const double f = static_cast<double>(m) / static_cast<double>(length);
        const double power = std::norm(incident[m]);
        const double incoming = gridAdmittance(reflectDielectricConstant, f, courantFactor);
        SpectrumBin& bin = spectrum[m];
        bin.frequency = f;
        bin.incident = power;
        bin.R = nan;
        bin.T = nan;
        if (power > 0 && incoming > 0) {
            bin.R = std::norm(reflectedBins[m]) / power;
            bin.r = reflectedBins[m] / incident[m];
        }
        const double powerThere = std::norm(incidentThere[m]);
        if (powerThere > 0 && incoming > 0) {
            bin.T = gridAdmittance(transmitDielectricConstant, f, courantFactor) / incoming *
                    (std::norm(transmitted[m]) / powerThere);
            bin.t = transmitted[m] / incidentThere[m];
        }
    }
    return spectrum;
}

FrequencyBand incidentBand(const std::vector<SpectrumBin>& spectrum, double fraction)
{
    std::size_t peak = 0;
    for (std::size_t m = 1; m < spectrum.size(); ++m)
        if (spectrum[m].incident > spectrum[peak].incident) peak = m;
    if (spectrum.empty() || !(spectrum[peak].incident > 0)) return {};
    const double threshold = fraction * spectrum[peak].incident;
    std::size_t first = peak;
    while (first > 0 && spectrum[first - 1].incident >= threshold) --first;
    std::size_t last = peak;
    while (last + 1 < spectrum.size() && spectrum[last + 1].incident >= threshold) ++last;
    return {spectrum[first].frequency, spectrum[last].frequency};
}

std::vector<double> frequenciesOf(const std::vector<SpectrumBin>& spectrum)
{
    std::vector<double> frequencies;
    frequencies.reserve(spectrum.size());
    for (const SpectrumBin& bin : spectrum) frequencies.push_back(bin.frequency);
    return frequencies;
}

std::vector<SpectrumRow> combineWithTheory(const std::vector<SpectrumBin>& spectrum,
                                           const std::vector<PowerCoefficients>& theory)
{
    if (theory.size() != spectrum.size())
        throw std::invalid_argument("a theory of " + std::to_string(theory.size()) + " frequencies for " +
                                    std::to_string(spectrum.size()) + " bins");
    std::vector<SpectrumRow> rows;
    rows.reserve(spectrum.size());
    for (std::size_t m = 0; m < spectrum.size(); ++m) {
        if (theory[m].frequency != spectrum[m].frequency)
            // In full and in no locale's form: two frequencies apart in the
            // seventh digit must not read the same.
            throw std::invalid_argument("the theory's frequency " + Trim(Str(theory[m].frequency)) +
                                        " is not the bin's " + Trim(Str(spectrum[m].frequency)));
        SpectrumRow row{spectrum[m].frequency, spectrum[m].incident, spectrum[m].R,
                        spectrum[m].T,         theory[m].R,          theory[m].T};
        rows.push_back(row);
    }
    return rows;
}
