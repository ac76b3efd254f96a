"""The module's spectrum is the runner's: with no arguments it measures the
setup's own settings as tamsevo-run --setup FILE --spectrum does, file for
file; the grid's theory of a profile is the one the measurement meets."""

import numpy as np
import pytest

import tamsevo

COLUMNS = ["frequency", "incident", "R", "T", "R_theory", "T_theory", "wavelength", "phase_R", "phase_T",
           "group_delay_T", "R_continuum", "T_continuum"]


@pytest.mark.parametrize("example", ["03-fabry-perot.json", "04-antireflection-coating.json",
                                     "06-microcavity.json"])
def test_spectrum_of_a_setup_is_the_runners_file(runner, examples, tmp_path, example):
    path = examples / example
    done = runner("--setup", path, "--spectrum", tmp_path / "runner.csv", status=0)
    sim = tamsevo.Simulation(path)
    spectrum = sim.measure_spectrum()
    spectrum.save(tmp_path / "module.csv")
    written = (tmp_path / "runner.csv").read_text()
    assert (tmp_path / "module.csv").read_text() == written == spectrum.csv()

    # The arrays are the file's columns; an empty field is NaN.
    header = [line for line in written.splitlines() if not line.startswith("#")][0]
    assert header.split(",") == COLUMNS
    rows = [line.split(",") for line in written.splitlines()[len(spectrum.notes) + 10:]]
    table = np.array([[float(field) if field else np.nan for field in row] for row in rows])
    for k, column in enumerate(COLUMNS):
        assert np.array_equal(getattr(spectrum, column), table[:, k], equal_nan=True), column
    # The summary's notes and validity.
    notes = [line.removeprefix("spectrum: ") for line in done.stdout.splitlines()
             if line.startswith("spectrum: ")]
    assert spectrum.notes == notes and spectrum.valid
    assert spectrum.notes[0].startswith(f"{spectrum.steps} steps")


def test_spectrum_after_steps_measures_the_line_as_it_is_and_leaves_its_fields(examples):
    sim = tamsevo.Simulation(examples / "03-fabry-perot.json")
    before = sim.measure_spectrum()
    sim.step(1234)
    ex = sim.ex.copy()
    after = sim.measure_spectrum()
    assert np.array_equal(after.R, before.R, equal_nan=True)
    assert np.array_equal(sim.ex, ex) and sim.steps == 1234

    # A changed profile is measured as it now is: a thicker slab.
    sim.eps[1020:1040] = 4
    thicker = sim.measure_spectrum()
    assert not np.array_equal(thicker.R, before.R, equal_nan=True)
    low, high = thicker.band
    inside = (thicker.frequency >= low) & (thicker.frequency <= high)
    assert np.abs(thicker.R - thicker.R_theory)[inside].max() <= thicker.accuracy


def test_a_fabry_perot_slab_meets_its_theory(examples):
    """Slab of eps 4, 20 cells: T = 1 where it is a whole number of half
    waves thick (index 2: f = 0.5 / (2 * 20 * 2) ... at the grid's Courant
    factor 0.5, f = m / 160 cycles a step) and R peaks at
    ((n^2 - 1) / (n^2 + 1))^2 = 0.36 between."""
    sim = tamsevo.Simulation(examples / "03-fabry-perot.json")
    spectrum = sim.measure_spectrum()
    low, high = spectrum.band
    inside = (spectrum.frequency >= low) & (spectrum.frequency <= high)
    f, R, T = spectrum.frequency[inside], spectrum.R[inside], spectrum.T[inside]
    assert np.abs(R + T - 1).max() < 3e-3
    peak = np.argmax(R[f < 0.00625])
    assert R[f < 0.00625][peak] == pytest.approx(0.36, abs=5e-3)
    assert f[np.argmin(R[(f > 0.004) & (f < 0.009)]) + np.argmax(f > 0.004)] == pytest.approx(0.00625, abs=2e-4)

    # The grid's theory of the line's profile, at the measurement's frequencies.
    R_grid, T_grid = tamsevo.grid_theory(sim.eps, 800, 2000, f)
    assert np.allclose(R_grid, spectrum.R_theory[inside], rtol=0, atol=1e-12)
    assert np.allclose(T_grid, spectrum.T_theory[inside], rtol=0, atol=1e-12)
    # The continuous theory is its low-frequency limit.
    R_cont, _ = tamsevo.continuous_theory(list(sim.eps), 800, 2000, [0.001, 0.01])
    R_low, _ = tamsevo.grid_theory(sim.eps, 800, 2000, [0.001, 0.01])
    assert abs(R_cont[0] - R_low[0]) < 1e-3 < abs(R_cont[1] - R_low[1]) + 1e-3


def test_settings_the_measurement_refuses_say_why(runner, examples, tmp_path):
    with pytest.raises(ValueError, match="reflect and a transmit probe"):
        tamsevo.Simulation().measure_spectrum()
    setup = tamsevo.Setup.read(examples / "03-fabry-perot.json")
    setup.absorb_right = False
    setup.save(tmp_path / "closed.json")
    said = runner("--setup", tmp_path / "closed.json", "--spectrum", tmp_path / "s.csv", status=2).stderr
    with pytest.raises(ValueError) as refused:
        tamsevo.Simulation(setup).measure_spectrum()
    assert said.strip() == f"tamsevo-run: --spectrum: {refused.value}"
    with pytest.raises(ValueError):
        tamsevo.Simulation(examples / "03-fabry-perot.json").measure_spectrum(steps="often")
    with pytest.raises(ValueError):
        tamsevo.grid_theory([1, 4, 1], 2, 1, [0.01])


def test_arguments_override_the_setups_settings(runner, examples, tmp_path):
    path = examples / "03-fabry-perot.json"
    runner("--setup", path, "--reflect-probe", 700, "--spectrum-steps", 7000, "--spectrum",
           tmp_path / "runner.csv")
    spectrum = tamsevo.Simulation(path).measure_spectrum(reflect=700, steps=7000)
    assert spectrum.csv() == (tmp_path / "runner.csv").read_text()
    assert spectrum.steps == 7000 and spectrum.valid

    # Capped between the least it needs (4206) and where it settles (5230).
    done = runner("--setup", path, "--spectrum-cap", 4500, "--spectrum", tmp_path / "capped.csv", status=None)
    capped = tamsevo.Simulation(path).measure_spectrum(cap=4500)
    assert capped.csv() == (tmp_path / "capped.csv").read_text()
    assert capped.steps == 4500 and capped.valid == (done.returncode == 0)
