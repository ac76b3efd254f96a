/*
 * Tests the lab model with no window attached, through observers that record the change bits they
 * are told. The setters are called twice with equal values to show that a repeat stays silent.
 * Other tests cover limits on the pace, removal of an observer during a notification, and refusal
 * of a lab source that cannot be played. A parameterized test then stores a spectrum with the
 * current setup generation, announces one change and checks whether the spectrum has aged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/labmodel.h"
#include "run/simulation.h"

// The lab model alone: every observer is told what changed, once, and only
// of a change; a spectrum goes stale with what it measured and only then.
namespace {

class Recorder : public LabObserver {
public:
    void labChanged(LabModel&, unsigned changes) override
    {
        // Recorded before the hook runs, so the notification is counted even when the hook changes
        // the list of observers.
        told.push_back(changes);
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (then) then();
    }
    std::vector<unsigned> told;
    std::function<void()> then;
};

class Model : public ::testing::Test {
protected:
    // Has to come before model, which is constructed from it.
    Simulation sim;
    LabModel model{sim};
    Recorder first, second;
};

TEST_F(Model, EveryObserverIsToldWhatChangedAndOnlyOfAChange)
{
    model.addObserver(&first);
    model.addObserver(&second);
    model.addObserver(&first); // once is enough
    // Each setting is made twice in a row with equal values, apart from the time unit, yet the
    // expected list has one entry for each. An observer added twice would show as doubled entries.
    model.setPace(50);
    model.setPace(50);
    model.setProbes({10, 20});
    model.setProbes({10, 20});
    model.setTimeUnit("fs");
    model.setSourceModes(SourcePlay::once, SourceInjection::transparent);
    model.setSourceModes(SourcePlay::once, SourceInjection::transparent);
    const std::vector<unsigned> expected{paceChange, probesChange, timeUnitChange, sourceModesChange};
    EXPECT_EQ(first.told, expected);
    EXPECT_EQ(second.told, expected);
    EXPECT_EQ(model.pace(), 50);
    EXPECT_EQ(sim.source.play, SourcePlay::once);
    EXPECT_EQ(sim.source.injection, SourceInjection::transparent);
}

TEST_F(Model, APaceIsHeldWithinTheLoopsRangeBeforeAnyLoopIsThere)
{
    // Values above 0 are held between 10 and 100000, so 3 becomes 10. Zero lies outside that range
    // and has a meaning of its own, which a negative pace is turned into.
    model.setPace(3);
    EXPECT_EQ(model.pace(), 10);
    model.setPace(1e9);
    EXPECT_EQ(model.pace(), 100000);
    model.setPace(-1);
    EXPECT_EQ(model.pace(), 0) << "flat out";
}

TEST_F(Model, AnObserverRemovedWhileOthersAreToldHearsNoMore)
{
    model.addObserver(&first);
    model.addObserver(&second);
    // first was added earlier and is told earlier, so second is removed while the notification is
    // still under way and before its turn. The model must not go on with a list it took
    // beforehand.
    first.then = [&] { model.removeObserver(&second); };
    model.setTimeUnit("ps");
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_TRUE(second.told.empty());
}

// A lab source is set only as the runner would take it, told once, and
// plays from its own start whenever it changes.
TEST_F(Model, ALabSourceIsSetOnlyAsTheRunnerTakesItAndStartsItsCountAfresh)
{
    model.addObserver(&first);
    LabSource burst{LabSourceKind::toneBurst, 0.05, 4};
    EXPECT_TRUE(model.setLabSource(burst));
    // Setting an equal source still succeeds. The result says whether the source is acceptable,
    // not whether anything changed.
    EXPECT_TRUE(model.setLabSource(burst));
    EXPECT_EQ(first.told, std::vector<unsigned>{labSourceChange}) << "the same source again tells nothing";
    EXPECT_TRUE(sim.source.lab == burst);

    // A count that is not zero, so that a refused source which restarted it would be noticed.
    sim.source.labStep = 900;
    const struct {
        const char* name;
        LabSource source;
    } refused[] = {{"beyond the cutoff", {LabSourceKind::sine, 0.17, 0}},
                   {"no frequency", {LabSourceKind::toneBurst, 0, 4}},
                   {"under a period", {LabSourceKind::toneBurst, 0.05, 0.5}}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(model.setLabSource(row.source));
        EXPECT_TRUE(sim.source.lab == burst);
        EXPECT_EQ(sim.source.labStep, 900);
    }
    EXPECT_EQ(first.told.size(), 1u);

    // A single differing field is enough to count as a change: it is told, and the step count goes
    // from 900 to 0.
    burst.periods = 5;
    EXPECT_TRUE(model.setLabSource(burst));
    EXPECT_EQ(sim.source.labStep, 0);
    EXPECT_TRUE(model.setLabSource(LabSource()));
    EXPECT_EQ(sim.source.lab.kind, LabSourceKind::none);
    // One notification each for the first burst, the longer burst and the empty source. The repeat
    // and the three refused sources add none.
    EXPECT_EQ(first.told.size(), 3u);
}

// The changes a spectrum measures make it stale; the others leave it be.
struct StaleRow {
    // Also becomes the end of the test's name, where googletest accepts no spaces or punctuation.
    const char* name;
    unsigned change;
    bool stale;
};

class SpectrumAge : public Model, public ::testing::WithParamInterface<StaleRow> {};

TEST_P(SpectrumAge, ASpectrumIsStaleAfterAChangeToWhatItMeasured)
{
    model.addObserver(&first);
    // An empty measurement will do, since its age is judged by the generation handed over with it
    // and not by its contents.
    const auto measured = std::make_shared<Measurement>();
    model.setSpectrum(measured, model.setupGeneration());
    EXPECT_EQ(model.spectrum(), measured.get());
    EXPECT_FALSE(model.spectrumStale());
    // Storing the spectrum may have told the observer something too. Cleared, the list holds just
    // what the announcement causes.
    first.told.clear();
    model.announce(GetParam().change);
    EXPECT_EQ(model.spectrumStale(), GetParam().stale);
    ASSERT_EQ(first.told.size(), 1u);
    // The spectrum bit travels in the same call as the change. A second call for it would already
    // have failed the size check above.
    EXPECT_EQ((first.told[0] & spectrumChange) != 0, GetParam().stale) << "told with the change";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SpectrumAge,
    ::testing::Values(StaleRow{"Profile", profileChange, true}, StaleRow{"Ends", endsChange, true},
                      StaleRow{"Wave", waveChange, true}, StaleRow{"SetupOpened", setupOpened, true},
                      StaleRow{"LabSource", labSourceChange, true}, StaleRow{"Run", runChange, false},
                      StaleRow{"Probes", probesChange, false}, StaleRow{"Pace", paceChange, false},
                      StaleRow{"FieldScale", fieldScaleChange, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
