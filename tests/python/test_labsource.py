"""The lab sources in Python: the setup's lab_source, checked by the setup
reader, played as the runner plays --tone and --sine."""

import pytest

import tamsevo

BURST = {"kind": "toneBurst", "frequency": 0.0125, "periods": 12}


def test_a_burst_set_in_python_runs_the_runners_steps(runner, tmp_path):
    setup = tamsevo.Setup()
    assert setup.lab_source is None
    setup.lab_source = BURST
    assert setup.lab_source == BURST
    assert '"tamsevo-setup": 3' in setup.text()
    sim = tamsevo.Simulation(setup)
    sim.step(2000)
    sim.save_line(tmp_path / "mine.csv")
    runner("--tone", "0.0125,12", "--steps", 2000, "--line", tmp_path / "line.csv")
    assert (tmp_path / "mine.csv").read_bytes() == (tmp_path / "line.csv").read_bytes()

    setup.lab_source = None
    assert setup.text() == tamsevo.Setup().text()


@pytest.mark.parametrize("source,says", [
    ({"kind": "square", "frequency": 0.01}, "labSource.kind: 'square' is not toneBurst or sine"),
    ({"kind": "sine", "frequency": 0.2}, "labSource: the frequency 0.2 is not between 0 and the grid's cutoff"),
    ({"kind": "toneBurst", "frequency": 0.01}, "labSource: needs kind toneBurst, frequency and periods"),
    ("sine", "labSource: is string, not an object"),
], ids=["an unknown kind", "above the cutoff", "a burst without periods", "not an object"])
def test_what_no_run_can_play_is_refused_and_nothing_changes(source, says):
    setup = tamsevo.Setup()
    setup.lab_source = BURST
    with pytest.raises(tamsevo.SetupError, match=says):
        setup.lab_source = source
    assert setup.lab_source == BURST


def test_no_spectrum_is_measured_with_a_sine(examples):
    sim = tamsevo.Simulation(examples / "12-standing-wave.json")
    with pytest.raises(ValueError, match="a continuous sine never ends"):
        sim.measure_spectrum()
