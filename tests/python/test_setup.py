"""Setups built and saved from Python: checked as the program checks a setup
file, refused with its messages, and read by the program as they were built."""

import json

import numpy as np
import pytest

import tamsevo


def set_wave(**boxes):
    def change(setup):
        for name, value in boxes.items():
            setattr(setup.wave, name, value)
        setup.text()
    return change


# Each row: a change in Python, and the same change to the file's members.
REFUSALS = {
    "a constant above 15": (lambda s: s.add_range(10, 20, 15.5),
                            lambda f: f["profile"].append({"from": 10, "to": 20, "eps": 15.5})),
    "a range ending before it starts": (lambda s: s.add_range(30, 20, 2),
                                        lambda f: f["profile"].append({"from": 30, "to": 20, "eps": 2})),
    "a range off the line": (lambda s: s.add_range(10, 3001, 2),
                             lambda f: f["profile"].append({"from": 10, "to": 3001, "eps": 2})),
    "layers of a constant below 1": (lambda s: s.add_layers(5, 5, 100, 3, 0.5),
                                     lambda f: f["profile"].append(
                                         {"layers": {"empty": 5, "filled": 5, "start": 100, "number": 3},
                                          "eps": 0.5})),
    "a probe given twice": (lambda s: setattr(s, "probes", [7, 9, 7]), lambda f: f.update(probes=[7, 9, 7])),
    "a probe off the line": (lambda s: s.add_probe(3001), lambda f: f.update(probes=[3001])),
    "transmit left of reflect": ((lambda s: setattr(s, "reflect_probe", 900),
                                  lambda s: setattr(s, "transmit_probe", 800)),
                                 lambda f: f.update(spectrum={"reflect": 900, "transmit": 800})),
    "no samples": (set_wave(time_steps="0"), lambda f: f["waveGenerator"].update(timeSteps="0")),
    "a time slider past 6": (set_wave(time_slider=7), lambda f: f["waveGenerator"].update(timeSlider=7)),
    "a pace too slow": (lambda s: setattr(s, "pace", 5), lambda f: f.update(pace=5.0)),
    "no gain": (lambda s: setattr(s, "gain", 0), lambda f: f.update(gain=0.0)),
    "a play the program lacks": (lambda s: setattr(s, "source_play", "twice"),
                                 lambda f: f.update(sourcePlay="twice")),
    "an injection the program lacks": (lambda s: setattr(s, "injection", "soft"),
                                       lambda f: f.update(injection="soft")),
    "spectrum steps neither auto nor a count": (lambda s: setattr(s, "spectrum_steps", "often"),
                                                lambda f: f.update(spectrum={"steps": "often"})),
    "no spectrum steps": (lambda s: setattr(s, "spectrum_steps", 0), lambda f: f.update(spectrum={"steps": 0})),
    "a name too long": (lambda s: setattr(s, "name", "n" * 201), lambda f: f.update(name="n" * 201)),
}


@pytest.mark.parametrize("python_change,file_change", REFUSALS.values(), ids=REFUSALS.keys())
def test_refusals_are_the_programs_own(runner, tmp_path, python_change, file_change):
    members = json.loads(tamsevo.Setup().text())
    file_change(members)
    path = tmp_path / "refused.json"
    path.write_text(json.dumps(members))
    said = runner("--setup", path, status=2).stderr.strip()
    program = said.removeprefix(f"tamsevo-run: --setup: {path}: ")
    assert program != said, said

    setup = tamsevo.Setup()
    setup.name = "kept"
    # A row of two changes: the first is accepted, the second refused.
    if isinstance(python_change, tuple):
        prepare, python_change = python_change
        prepare(setup)
    before = setup.text()
    with pytest.raises(tamsevo.SetupError) as refused:
        python_change(setup)
    assert str(refused.value) == "setup: " + program
    if python_change.__name__ != "change":  # a wave box is edited in place, refused when used
        assert setup.text() == before, "a refused change leaves the setup as it was"
    with pytest.raises(tamsevo.SetupError) as reading:
        tamsevo.Setup.read(path)
    assert str(reading.value) == f"{path}: {program}"
    assert isinstance(refused.value, ValueError)


def test_a_wave_edited_in_place_is_checked_when_the_setup_is_used(tmp_path):
    setup = tamsevo.Setup()
    setup.wave.time_steps = 1001
    for use in [lambda: tamsevo.Simulation(setup), setup.text, lambda: setup.save(tmp_path / "s.json")]:
        with pytest.raises(tamsevo.SetupError, match="waveGenerator.timeSteps: '1001' is not a number of samples"):
            use()
    assert not (tmp_path / "s.json").exists()


def full_setup():
    setup = tamsevo.Setup()
    setup.name = "every member"
    setup.description = "built in Python"
    setup.profile = [tamsevo.Range(100, 199, 2.25), tamsevo.Layers(3, 4, 500, 10, 9)]
    setup.add_range(2500, 2600, 0.1 + 1.2)  # a constant with no short decimal text
    setup.wave.time_steps = "300"
    setup.wave.option_checked = [False, True, False, True, False]
    setup.wave.magnitude = [1, 0.25, 1, 0.5, 1]
    setup.wave.superpos = 12
    setup.source_play = "once"
    setup.injection = "transparent"
    setup.absorb_left = False
    setup.probes = [3, 1500]
    setup.reflect_probe = 50
    setup.transmit_probe = 2900
    setup.spectrum_steps = 12345
    return setup


def test_a_saved_setup_is_what_the_program_reads_and_writes_back(runner, tmp_path):
    setup = full_setup()
    path = tmp_path / "full.json"
    setup.save(path)
    assert path.read_text() == setup.text()
    read = tamsevo.Setup.read(path)
    assert read == setup
    assert read.profile == setup.profile and read.profile[2].eps == 0.1 + 1.2
    assert read.wave.magnitude == ["1", "0.25", "1", "0.5", "1"]
    assert (read.reflect_probe, read.transmit_probe, read.spectrum_steps) == (50, 2900, 12345)
    assert tamsevo.Setup.parse(path.read_text(), "x") == setup

    # The runner reads it and writes the same setup back.
    runner("--setup", path, "--steps", 1, "--write-setup", tmp_path / "again.json")
    assert tamsevo.Setup.read(tmp_path / "again.json") == setup

    # And its line is the one this setup makes.
    runner("--setup", path, "--steps", 500, "--line", tmp_path / "line.csv")
    sim = tamsevo.Simulation(setup)
    sim.step(500)
    assert np.array_equal(sim.eps, np.loadtxt(tmp_path / "line.csv", delimiter=",", skiprows=2)[:, 3])
    sim.save_line(tmp_path / "mine.csv")
    assert (tmp_path / "mine.csv").read_bytes() == (tmp_path / "line.csv").read_bytes()


def test_defaults_and_files_that_cannot_be_read(runner, tmp_path):
    assert tamsevo.Setup() == tamsevo.Setup.parse('{"tamsevo-setup": 2}')
    for path, why in [(tmp_path / "missing.json", "No such file or directory"),
                      (tmp_path, "is not a regular file")]:
        with pytest.raises(tamsevo.SetupError, match=why):
            tamsevo.Simulation(path)
    (tmp_path / "broken.json").write_text("{")
    said = runner("--setup", tmp_path / "broken.json", status=2).stderr.strip()
    with pytest.raises(tamsevo.SetupError) as refused:
        tamsevo.Simulation(str(tmp_path / "broken.json"))
    assert said == f"tamsevo-run: --setup: {refused.value}"
    with pytest.raises(OSError, match="broken.json/inside: Not a directory"):
        tamsevo.Setup().save(tmp_path / "broken.json" / "inside")
    with pytest.raises(OSError, match="broken.json/line: Not a directory"):
        tamsevo.Simulation().save_line(tmp_path / "broken.json" / "line")
