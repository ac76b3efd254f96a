"""The module's line is the runner's: the same setup stepped from Python gives
tamsevo-run's line, traces and energy bit for bit; its fields are views of
the line itself."""

import _thread
import gc
import threading
import time

import numpy as np
import pytest

import tamsevo


def built_setup():
    """A setup built in Python, far from the defaults: layers and a range,
    a superposition beside the Gaussian, the table once and transparent, a
    reflecting right end, probes."""
    setup = tamsevo.Setup()
    setup.name = "built"
    setup.add_layers(empty=12, filled=7, start=900, number=6, eps=2.25)
    setup.add_range(1400, 1450, 11.5)
    setup.wave.time_steps = 220
    setup.wave.option_checked = [True, True, False, False, False]
    setup.wave.magnitude = ["0.7", "0.4", "1", "1", "1"]
    setup.wave.sigma = "17.5"
    setup.wave.superpos = 9
    setup.source_play = "once"
    setup.injection = "transparent"
    setup.absorb_right = False
    setup.probes = [2, 950, 1425, 2999]
    return setup


SETUPS = {
    "the defaults": None,
    "half-space": "02-half-space.json",
    "Fabry-Perot": "03-fabry-perot.json",
    "Bragg mirror": "05-bragg-mirror.json",
    "hard-source echo": "08-hard-source-echo.json",
    "built in Python": built_setup,
}


@pytest.fixture(params=SETUPS.values(), ids=SETUPS.keys())
def setup_file(request, examples, tmp_path):
    """The case as a setup file (None: no file, the defaults)."""
    if request.param is None:
        return None
    if callable(request.param):
        path = tmp_path / "built.json"
        request.param().save(path)
        return path
    return examples / request.param


def runner_outputs(runner, setup_file, steps, tmp_path):
    arguments = [] if setup_file is None else ["--setup", setup_file]
    line, trace = tmp_path / "runner-line.csv", tmp_path / "runner-trace.csv"
    has_probes = setup_file is not None and tamsevo.Simulation(setup_file).probes
    outputs = ["--line", line] + (["--trace", trace] if has_probes else [])
    summary = runner(*arguments, "--steps", steps, *outputs).stdout
    return summary, line, trace if has_probes else None


@pytest.mark.parametrize("steps", [1, 2777, 7001])
def test_stepped_setup_is_the_runners_line_bit_for_bit(runner, setup_file, steps, tmp_path):
    summary, runner_line, runner_trace = runner_outputs(runner, setup_file, steps, tmp_path)
    sim = tamsevo.Simulation(setup_file)
    sim.step(steps)
    assert sim.steps == steps

    # The files, byte for byte, and the views against the runner's numbers.
    sim.save_line(tmp_path / "line.csv")
    assert (tmp_path / "line.csv").read_bytes() == runner_line.read_bytes()
    cell, ex, hy, eps = np.loadtxt(runner_line, delimiter=",", skiprows=2, unpack=True)
    assert np.array_equal(sim.ex, ex) and np.array_equal(sim.hy, hy)
    assert np.array_equal(sim.eps, eps.astype(np.float32))
    if runner_trace:
        sim.save_traces(tmp_path / "trace.csv")
        assert (tmp_path / "trace.csv").read_bytes() == runner_trace.read_bytes()
        columns = np.loadtxt(runner_trace, delimiter=",", skiprows=1, ndmin=2)
        for k, trace in enumerate(sim.traces()):
            assert np.array_equal(trace.steps, columns[:, 0])
            assert np.array_equal(trace.ex, columns[:, 1 + 2 * k])
            assert np.array_equal(trace.hy, columns[:, 2 + 2 * k])
    # The summary's energy has 17 digits: it reads back to the same double.
    energy = next(line for line in summary.splitlines() if line.startswith("energy "))
    assert float(energy.split()[1]) == sim.energy()


def test_steps_in_pieces_a_reset_and_a_setup_object_give_the_same_line(examples):
    path = examples / "03-fabry-perot.json"
    whole = tamsevo.Simulation(path)
    whole.step(3001)
    pieces = tamsevo.Simulation(tamsevo.Setup.read(path))
    pieces.step(0)
    for n in [1, 1000, 7, 1993]:
        pieces.step(n)
    assert np.array_equal(pieces.ex, whole.ex) and np.array_equal(pieces.hy, whole.hy)

    pieces.reset()
    assert pieces.steps == 0 and not pieces.ex.any() and not pieces.hy.any()
    pieces.step(3001)
    assert np.array_equal(pieces.ex, whole.ex) and np.array_equal(pieces.hy, whole.hy)
    with pytest.raises(ValueError):
        pieces.step(-1)


def test_fields_are_views_of_the_line_itself():
    sim = tamsevo.Simulation()
    ex, hy, eps = sim.ex, sim.hy, sim.eps
    assert ex.shape == hy.shape == eps.shape == (tamsevo.last_cell + 1,)
    assert (ex.dtype, hy.dtype, eps.dtype) == (np.float64, np.float64, np.float32)
    assert not ex.flags.owndata and np.shares_memory(ex, sim.ex)

    # Taken before the steps, the view shows the line after them.
    sim.step(400)
    assert ex.any() and np.array_equal(ex, sim.ex)
    assert ex[150:250].any() and not ex[405:].any(), "nothing on the grid travels faster than a cell a step"

    # Writing the view writes the line: the energy and the next step see it.
    sim.reset()
    ex[1500] = 2.0
    eps[1500] = 4.0
    assert sim.energy() == 16.0
    sim.step(1)
    assert sim.hy[1499] == -0.5 * 2.0 and sim.hy[1500] == 0.5 * 2.0


def test_a_view_keeps_its_simulation_alive():
    sim = tamsevo.Simulation()
    sim.step(300)
    ex = sim.ex
    kept = ex.copy()
    del sim
    gc.collect()
    # Another simulation's cells would take the freed memory.
    other = tamsevo.Simulation()
    other.step(900)
    assert np.array_equal(ex, kept)


def test_energy_and_its_split_around_the_structure():
    """One pulse through two slabs: before them, among them, past them; the
    grid's energy stays while nothing has reached an end."""
    setup = tamsevo.Setup()
    setup.add_range(1200, 1299, 4)
    setup.add_range(1600, 1649, 2)
    setup.source_play = "once"
    sim = tamsevo.Simulation(setup)
    empty = sim.energy_split()
    assert (empty.energy, empty.left, empty.inside, empty.right) == (0, 0, 0, 0)
    splits = []
    for steps in [1000, 2400, 2000]:
        sim.step(steps)
        split = sim.energy_split()
        assert (split.first, split.last) == (1200, 1649)
        assert split.energy == sim.energy() > 0
        assert split.left + split.inside + split.right == pytest.approx(1, abs=1e-12)
        splits.append(split)
    before, among, past = splits
    assert (before.left, before.inside, before.right) == (1, 0, 0)
    assert among.inside > 0.7 and past.right > 0.7
    assert past.energy == pytest.approx(before.energy, rel=1e-12)


def test_probes_record_every_step_from_their_adding():
    sim = tamsevo.Simulation()
    sim.step(10)
    sim.add_probe(5)
    sim.add_probe(40)
    sim.step(100)
    five = sim.trace(5)
    assert np.array_equal(five.steps, np.arange(11, 111))
    assert five.ex[-1] == sim.ex[5] and five.hy[-1] == sim.hy[5]
    forty = sim.trace(40).ex
    assert not forty[:20].any() and forty[-1] != 0, "the pulse reaches cell 40 after step 40, not before"
    for bad in [-1, 3001, 5]:
        with pytest.raises(ValueError):
            sim.add_probe(bad)
    sim.remove_probe(5)
    assert sim.probes == [40] and len(sim.trace(40).steps) == 0, "a change starts every trace afresh"
    with pytest.raises(ValueError):
        sim.trace(5)


def test_step_lets_other_threads_run_and_refuses_a_second_stepper():
    sim = tamsevo.Simulation()
    started = threading.Event()
    steps = 1_000_000

    def stepping():
        started.set()
        sim.step(steps)

    thread = threading.Thread(target=stepping)
    thread.start()
    started.wait()
    seen, refused = set(), False
    while thread.is_alive():
        time.sleep(0.001)
        seen.add(sim.steps)
        if 0 < sim.steps < steps and not refused:
            with pytest.raises(RuntimeError, match="stepping in another thread"):
                sim.step(1)
            refused = True
    thread.join()
    assert any(0 < s < steps for s in seen), "Python ran only before or after the steps"
    assert refused and sim.steps == steps


def test_ctrl_c_ends_a_long_step_or_measurement(examples):
    """A notebook's interrupt is Python's SIGINT, heard while the core runs."""
    sim = tamsevo.Simulation()
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        sim.step(10**9)
    timer.join()
    assert 0 < sim.steps < 10**9
    sim.step(1)  # and it steps on

    sim = tamsevo.Simulation(examples / "03-fabry-perot.json")
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        sim.measure_spectrum(steps=50000)  # some seconds
    timer.join()


def test_simulations_in_threads_of_their_own_share_nothing(examples):
    """Each thread steps its own line at the same time as the others; every
    line ends as it does stepped alone."""
    paths = [examples / name for name in ["03-fabry-perot.json", "05-bragg-mirror.json",
                                          "06-microcavity.json", "08-hard-source-echo.json"]]
    alone = []
    for path in paths:
        sim = tamsevo.Simulation(path)
        sim.step(30000)
        alone.append(sim.ex.copy())
    together = [tamsevo.Simulation(path) for path in paths]
    threads = [threading.Thread(target=sim.step, args=(30000,)) for sim in together]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for sim, ex in zip(together, alone):
        assert np.array_equal(sim.ex, ex)


def test_module_says_its_version_and_documents_itself(runner):
    assert runner("--version").stdout == f"tamsevo-run {tamsevo.__version__}\n", "the one project version"
    for thing in [tamsevo, tamsevo.Simulation, tamsevo.Simulation.step, tamsevo.Simulation.measure_spectrum,
                  tamsevo.Setup, tamsevo.grid_theory, tamsevo.Spectrum]:
        assert len(thing.__doc__ or "") > 40, thing
