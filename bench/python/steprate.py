#!/usr/bin/python3
"""The Python module's step rate against tamsevo-run's, on the same line.

    PYTHONPATH=build/release/python bench/python/steprate.py build/release/tamsevo-run

The runner's rate is measured as the difference of two runs, one long and
one of a single step, so that its start-up and its output drop out; the
module's as Simulation.step(n), and as n calls of step(1) for the cost of a
call. Runs alternate, and each figure is the median of the repetitions:
the ratio module / runner is what counts (at most 1.1 expected), not the
times, which swing with the machine's load."""

import statistics
import subprocess
import sys
import time

import tamsevo

STEPS = 400_000
REPETITIONS = 7


def runner_seconds(runner, setup, steps):
    arguments = [runner, "--steps", str(steps)] + (["--setup", setup] if setup else [])
    start = time.perf_counter()
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    runner = sys.argv[1] if len(sys.argv) > 1 else "build/release/tamsevo-run"
    setup = sys.argv[2] if len(sys.argv) > 2 else None
    runner_times, module_times, single_times = [], [], []
    for _ in range(REPETITIONS):
        runner_times.append(runner_seconds(runner, setup, STEPS + 1) - runner_seconds(runner, setup, 1))
        sim = tamsevo.Simulation(setup)
        start = time.perf_counter()
        sim.step(STEPS)
        module_times.append(time.perf_counter() - start)
        sim = tamsevo.Simulation(setup)
        step = sim.step
        start = time.perf_counter()
        for _ in range(STEPS // 10):
            step(1)
        single_times.append((time.perf_counter() - start) * 10)
    runner_s, module_s, single_s = map(statistics.median, (runner_times, module_times, single_times))
    print(f"runner         {STEPS / runner_s:12,.0f} steps/s")
    print(f"step(n)        {STEPS / module_s:12,.0f} steps/s   module_over_runner {module_s / runner_s:.3f} "
          f"(range {min(module_times) / max(runner_times):.3f}-{max(module_times) / min(runner_times):.3f})")
    print(f"step(1) calls  {STEPS / single_s:12,.0f} steps/s   calls_over_runner  {single_s / runner_s:.3f}")


if __name__ == "__main__":
    main()
