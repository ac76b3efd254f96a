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
        told.push_back(changes);
        if (then) then();
    }
    std::vector<unsigned> told;
    std::function<void()> then;
};

class Model : public ::testing::Test {
protected:
    Simulation sim;
    LabModel model{sim};
    Recorder first, second;
};

TEST_F(Model, EveryObserverIsToldWhatChangedAndOnlyOfAChange)
{
    model.addObserver(&first);
    model.addObserver(&second);
    model.addObserver(&first); // once is enough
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
    first.then = [&] { model.removeObserver(&second); };
    model.setTimeUnit("ps");
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_TRUE(second.told.empty());
}

// The changes a spectrum measures make it stale; the others leave it be.
struct StaleRow {
    const char* name;
    unsigned change;
    bool stale;
};

class SpectrumAge : public Model, public ::testing::WithParamInterface<StaleRow> {};

TEST_P(SpectrumAge, ASpectrumIsStaleAfterAChangeToWhatItMeasured)
{
    model.addObserver(&first);
    const auto measured = std::make_shared<Measurement>();
    model.setSpectrum(measured, model.setupGeneration());
    EXPECT_EQ(model.spectrum(), measured.get());
    EXPECT_FALSE(model.spectrumStale());
    first.told.clear();
    model.announce(GetParam().change);
    EXPECT_EQ(model.spectrumStale(), GetParam().stale);
    ASSERT_EQ(first.told.size(), 1u);
    EXPECT_EQ((first.told[0] & spectrumChange) != 0, GetParam().stale) << "told with the change";
}

INSTANTIATE_TEST_SUITE_P(Changes, SpectrumAge,
                         ::testing::Values(StaleRow{"Profile", profileChange, true},
                                           StaleRow{"Ends", endsChange, true},
                                           StaleRow{"Wave", waveChange, true},
                                           StaleRow{"SetupOpened", setupOpened, true},
                                           StaleRow{"Run", runChange, false},
                                           StaleRow{"Probes", probesChange, false},
                                           StaleRow{"Pace", paceChange, false},
                                           StaleRow{"FieldScale", fieldScaleChange, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
