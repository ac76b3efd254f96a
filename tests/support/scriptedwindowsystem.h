#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/windowsystem.h"

// A window system for tests: the n-th yield runs the clicks scripted for it,
// "end the process" returns to the test, and a watchdog ends a run that would
// otherwise never return.
class ScriptedWindowSystem : public WindowSystem {
public:
    explicit ScriptedWindowSystem(int maxYields = 100000) : maxYields(maxYields) {}

    // Runs action inside the yieldNumber-th yield (counted from 1).
    void at(int yieldNumber, std::function<void()> action) { script[yieldNumber] = std::move(action); }
    // Runs inside every yield, after the scripted action of that yield.
    std::function<void(int yieldNumber)> everyYield;

    void yield() override
    {
        ++yieldCount;
        if (auto it = script.find(yieldCount); it != script.end()) {
            auto action = std::move(it->second);
            script.erase(it);
            action();
        }
        if (everyYield) everyYield(yieldCount);
        if (yieldCount >= maxYields && !ended) {
            watchdogFired = true;
            endProcess();
        }
    }
    void waitForEvents() override
    {
        ++waits;
        yield();
    }
    // The clock is the test's own: it moves only when a timed wait reaches
    // its deadline or the test sets it, so a paced run is exact and instant.
    void waitForEventsUntil(double deadline) override
    {
        deadlines.push_back(deadline);
        if (deadline > now) now = deadline;
        yield();
    }
    double clock() const override { return now; }
    void endProcess() override
    {
        ++endCalls;
        ended = true;
    }
    ScreenMetrics screen() const override { return metrics; }

    int yieldCount = 0;
    int waits = 0;
    int endCalls = 0;
    double now = 0;
    std::vector<double> deadlines; // of every timed wait, in order
    bool watchdogFired = false;
    ScreenMetrics metrics;

private:
    int maxYields;
    std::map<int, std::function<void()>> script;
};
