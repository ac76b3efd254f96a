"""The tutorial runs headless, writes its pictures and animation, and its
numbers are the physics it claims."""

import json
import os
import pathlib
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

# Set by the package's test to the packaged tutorial.
TUTORIAL = os.environ.get("TAMSEVO_TUTORIAL",
                          pathlib.Path(__file__).resolve().parents[2] / "examples/python/tutorial.py")


@pytest.fixture(scope="module")
def tutorial(tmp_path_factory):
    folder = tmp_path_factory.mktemp("tutorial")
    environment = dict(os.environ, MPLBACKEND="Agg", MPLCONFIGDIR=str(folder / "matplotlib"))
    environment.pop("DISPLAY", None)
    done = subprocess.run([sys.executable, TUTORIAL, folder], capture_output=True, text=True, env=environment,
                          timeout=300)
    assert done.returncode == 0, done.stderr
    return folder, json.loads((folder / "results.json").read_text()), done.stdout


def test_the_slab_meets_its_theories(tutorial):
    _, results, printed = tutorial
    spectrum = results["spectrum"]
    assert spectrum["valid"] and spectrum["theory_departure"] <= spectrum["accuracy"]
    assert spectrum["largest_R_plus_T_error"] <= spectrum["accuracy"], "a lossless slab: R + T = 1"
    # Two faces of index 2, r = -1/3: the Fabry-Perot peak 4 r^2 / (1 + r^2)^2.
    assert spectrum["first_R_peak"] == pytest.approx(0.36, abs=spectrum["accuracy"])
    assert spectrum["textbook_departure_below_0.005"] < 2e-3
    assert "the first peak of R 0.36" in printed


def test_the_sweep_finds_each_half_wave_resonance(tutorial):
    folder, results, _ = tutorial
    rows = results["sweep"]
    assert [row["thickness"] for row in rows] == [10, 14, 20, 28, 40]
    for row in rows:
        assert row["valid"]
        # Measured on the FFT's bins: within one bin of the grid's exact resonance.
        assert abs(row["measured"] - row["grid"]) <= row["bin"], row
        # The grid's dispersion moves it below the textbook's, by well under 1 %.
        assert 0 < row["textbook"] - row["grid"] < 0.01 * row["textbook"], row
    written = np.loadtxt(folder / "sweep.csv", delimiter=",", skiprows=1)
    assert np.array_equal(written[:, 3], [row["measured"] for row in rows])


def test_the_pictures_and_the_animation_are_written(tutorial):
    folder, results, _ = tutorial
    for picture in ["slab-spectrum.png", "sweep.png"]:
        with Image.open(folder / picture) as image:
            assert image.format == "PNG" and image.size == (800, 450)
            assert len(image.convert("L").getcolors(1 << 16)) > 10, f"{picture} is blank"
    with Image.open(folder / "pulse.gif") as movie:
        assert movie.format == "GIF" and movie.n_frames == results["animation"]["frames"] == 120
        first, last = np.asarray(movie.convert("L")), None
        movie.seek(movie.n_frames - 1)
        last = np.asarray(movie.convert("L"))
        assert (first != last).any(), "the pulse does not move"
    animation = results["animation"]
    assert animation["steps"] == 120 * 25
    # Past the slab: what it sent back and what it let through, nothing in it;
    # the part sent back no more than the slab's largest R.
    assert animation["inside"] < 1e-3
    assert 0.05 < animation["left"] < results["spectrum"]["largest_R"]
    assert animation["left"] + animation["inside"] + animation["right"] == pytest.approx(1)
