// The Wave Generator's time-steps box and the controls beside it, over the
// core as the window drives it: a sequence of texts typed into the time-steps
// and real-time boxes, slider positions and ticks of the shapes, each handled
// as the window's handlers do (the time-steps handler's limits to 1..1000 and
// their nested Change included). After every event: sampleCount from 1
// to 1000 and the count the box shows; a table of sampleCount + 1 finite
// samples, sourceReady set; the two durations finite and their captions
// within their lengths, reading back the durations they show.
//
// The window's handlers live in its Qt class; their few lines of logic are
// written again here over the same core calls. The superposition keeps the
// window's 30 terms, so no synthesis comes near the core's work bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/conversions.h"
#include "source/sourcetable.h"
#include "source/synthesis.h"
#include "source/timescale.h"
#include "support/check.h"
#include "support/checkedsurface.h"

namespace {

const char* const unitCaptions[6] = {"sec", "ms", "\xC2\xB5s", "ps", "fs", "as"};

// The Wave Generator's state and its handlers, as in its window class.
struct WaveGenerator {
    SourceTable source;
    TimeScale timeScale;
    WaveSettings box; // the controls' current values
    TimeScaleCaptions captions;
    CheckedSurface plot;
    std::string history; // the events so far, for a failure's message

    void load()
    {
        readPulseSettings(source, box);
        showTimeScale();
        synthesise();
    }
    void synthesise() { generateSourceWaveform(source, box, &plot); }
    void showTimeScale() { captions = updateTimeScale(timeScale, source.sampleCount, box); }

    // QLineEdit::setText raises Change only when the text changes, and the
    // nested handler runs to its end first.
    void setTimeStepsText(const std::string& text)
    {
        if (text == box.timeStepsText) return;
        box.timeStepsText = text;
        timeStepsTextChange();
    }
    void timeStepsTextChange()
    {
        std::int32_t& sampleCount = source.sampleCount;
        sampleCount = roundToInt32(Val(box.timeStepsText));
        if (sampleCount <= 1) {
            sampleCount = 1;
            setTimeStepsText("1");
        }
        if (sampleCount > 1000) {
            sampleCount = 1000;
            setTimeStepsText("1000");
        }
        readPulseSettings(source, box);
        showTimeScale();
        synthesise();
    }
    void setRealTimeText(const std::string& text)
    {
        if (text == box.realTimeText) return;
        box.realTimeText = text;
        readPulseSettings(source, box);
        showTimeScale();
    }
    void moveSlider(int position)
    {
        box.timeSliderPosition = position;
        showTimeScale();
    }
    void tick(int k)
    {
        box.optionChecked[k] = !box.optionChecked[k];
        synthesise();
    }
};

bool near(double shown, double value, double relative)
{
    return std::fabs(shown - value) <= relative * std::fabs(value) + 1e-300;
}

void checkState(const WaveGenerator& w)
{
    const std::string& what = w.history;
    const std::int32_t N = w.source.sampleCount;
    FUZZ_CHECK(N >= 1 && N <= 1000, what << ": sampleCount " << N);
    FUZZ_CHECK(roundToInt32(Val(w.box.timeStepsText)) == N,
               what << ": the box shows " << escaped(w.box.timeStepsText) << " for " << N << " samples");
    FUZZ_CHECK(w.source.sourceSamples.size() == std::size_t(N) + 1,
               what << ": " << w.source.sourceSamples.size() << " elements for " << N << " samples");
    FUZZ_CHECK(w.source.sourceReady == flagTrue, what << ": sourceReady " << w.source.sourceReady);
    for (std::int32_t i = 1; i <= N; ++i)
        FUZZ_CHECK(std::isfinite(w.source.sourceSamples[i]),
                   what << ": sample " << i << " is " << w.source.sourceSamples[i]);

    // The durations: T / N in the slider's unit, and in seconds.
    const int position = std::clamp(w.box.timeSliderPosition, 1, 6);
    const std::string unit = unitCaptions[position - 1];
    const double perStep = Val(w.box.realTimeText) / N;
    FUZZ_CHECK(w.timeScale.timeStepInUnit == coordinateToSingle(perStep),
               what << ": timeStepInUnit " << w.timeScale.timeStepInUnit << " for " << perStep);
    FUZZ_CHECK(std::isfinite(w.timeScale.timeStepSeconds),
               what << ": timeStepSeconds " << w.timeScale.timeStepSeconds);
    FUZZ_CHECK(w.captions.timeUnitLabel == unit, what << ": unit " << escaped(w.captions.timeUnitLabel));

    // "1.23457E-05 ms": the duration in six digits, a blank, the unit.
    const std::string& step = w.captions.timeStepLabel;
    const std::size_t blank = step.find(' ');
    FUZZ_CHECK(blank != std::string::npos && blank >= 1 && blank <= 22 && step.substr(blank + 1) == unit,
               what << ": time step caption " << escaped(step));
    const std::string number = step.substr(0, blank);
    FUZZ_CHECK(Trim(Str(Val(number))) == number, what << ": time step caption " << escaped(step));
    FUZZ_CHECK(near(Val(number), w.timeScale.timeStepInUnit, 1e-5),
               what << ": time step caption " << escaped(step) << " for " << w.timeScale.timeStepInUnit);

    // "(1.235e-05 sec)": the seconds in four digits.
    const std::string& seconds = w.captions.label8;
    const std::string tail = " sec)";
    FUZZ_CHECK(seconds.size() > 1 + tail.size() && seconds.size() <= 20 && seconds[0] == '(' &&
                   seconds.compare(seconds.size() - tail.size(), tail.size(), tail) == 0,
               what << ": seconds caption " << escaped(seconds));
    const std::string secondsNumber = seconds.substr(1, seconds.size() - 1 - tail.size());
    FUZZ_CHECK(secondsNumber.find_first_not_of("0123456789.e-") == std::string::npos &&
                   near(Val(secondsNumber), w.timeScale.timeStepSeconds, 1e-3),
               what << ": seconds caption " << escaped(seconds) << " for " << w.timeScale.timeStepSeconds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    WaveGenerator w;
    w.load();
    w.history = "load";
    checkState(w);
    for (int events = 0; events < 64 && input.remaining_bytes() > 0; ++events) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const std::string text = input.ConsumeRandomLengthString(24);
            w.history += ", time steps " + escaped(text);
            w.setTimeStepsText(text);
            break;
        }
        case 1: {
            const std::string text = input.ConsumeRandomLengthString(24);
            w.history += ", real time " + escaped(text);
            w.setRealTimeText(text);
            break;
        }
        case 2: {
            // The slider's own range is 1 to 6; the core limits any other.
            const int position = input.ConsumeIntegralInRange(-1, 8);
            w.history += ", slider " + std::to_string(position);
            w.moveSlider(position);
            break;
        }
        default: {
            const int k = input.ConsumeIntegralInRange(0, 4);
            w.history += ", tick " + std::to_string(k);
            w.tick(k);
            break;
        }
        }
        checkState(w);
    }
    return 0;
}
