#!/usr/bin/python3
"""A first session with the tamsevo module: a slab's spectrum against its
theory, a sweep of slab thicknesses, and an animation of the pulse.

    python3 tutorial.py [FOLDER]

writes into FOLDER (default: tutorial-output) slab-spectrum.png, sweep.png,
sweep.csv, pulse.gif and results.json, the numbers it prints. Read it from
the top: each part is a few lines of the module, then a plot.

Units are the grid's own: cells for lengths, time steps for times, so
frequencies are in cycles per time step. Light crosses half a cell a step
(the Courant factor 0.5), so a slab of d cells of dielectric constant eps
(index n = sqrt(eps)) is a whole number m of half waves thick at
f = m * 0.5 / (2 * n * d): there it lets everything through (T = 1).
"""

import json
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # files only: no window is opened
import matplotlib.animation as animation  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import tamsevo  # noqa: E402

COURANT = 0.5
EPS = 4.0


def slab(thickness, eps=EPS, start=1000):
    """A setup: one slab in vacuum, the spectrum's probes on either side.
    Every setter is checked as the program checks a setup file."""
    setup = tamsevo.Setup()
    setup.name = f"a slab of {thickness} cells"
    setup.add_range(start, start + thickness - 1, eps)
    setup.source_play = "once"
    setup.reflect_probe = 800
    setup.transmit_probe = 2000
    return setup


def in_band(spectrum):
    """Where the pulse carries power: only there are R and T measured well."""
    low, high = spectrum.band
    return (spectrum.frequency >= low) & (spectrum.frequency <= high)


def part1_spectrum(folder):
    """A slab's spectrum beside the grid's exact theory and the textbook's."""
    sim = tamsevo.Simulation(slab(20))
    spectrum = sim.measure_spectrum()  # the setup's probes, steps chosen by the measurement
    band = in_band(spectrum)
    f, R, T = spectrum.frequency[band], spectrum.R[band], spectrum.T[band]
    # The textbook's continuous slab: the grid's theory at low frequencies.
    R_textbook, _ = tamsevo.continuous_theory(sim.eps, 800, 2000, f)

    figure, axes = plt.subplots(figsize=(8, 4.5))
    axes.plot(f, R, "o", markersize=2, label="R measured")
    axes.plot(f, T, "o", markersize=2, label="T measured")
    axes.plot(f, spectrum.R_theory[band], "-", label="R, the grid's theory")
    axes.plot(f, spectrum.T_theory[band], "-", label="T, the grid's theory")
    axes.plot(f, R_textbook, ":", color="black", label="R, the textbook's slab")
    axes.set_xlabel("frequency (cycles per time step)")
    axes.set_ylabel("power coefficient")
    axes.set_title("A slab of 20 cells of eps 4")
    axes.legend(loc="center right")
    figure.savefig(folder / "slab-spectrum.png", dpi=100)
    plt.close(figure)

    results = {
        "valid": spectrum.valid,
        "notes": spectrum.notes,
        "largest_R": float(R.max()),
        # Below the first resonance, f < 1 / 160: where the grid is nearly the continuous slab.
        "first_R_peak": float(R[f < 0.00625].max()),
        "theory_departure": spectrum.theory_departure,
        "accuracy": spectrum.accuracy,
        "largest_R_plus_T_error": float(np.abs(R + T - 1).max()),
        "textbook_departure_below_0.005": float(np.abs(R - R_textbook)[f < 0.005].max()),
    }
    print(f"Part 1: {spectrum.notes[0]}; the first peak of R {results['first_R_peak']:.4f} (two faces of "
          f"index 2: 0.36), the largest {results['largest_R']:.4f} (the grid's dispersion near the band's "
          f"edge); largest |R - theory| {spectrum.theory_departure:.2g}")
    return results


def part2_sweep(folder, thicknesses=(10, 14, 20, 28, 40)):
    """Slabs of several thicknesses: the first frequency that passes whole."""
    rows = []
    figure, axes = plt.subplots(figsize=(8, 4.5))
    for thickness in thicknesses:
        spectrum = tamsevo.Simulation(slab(thickness)).measure_spectrum()
        band = in_band(spectrum)
        f, R = spectrum.frequency[band], spectrum.R[band]
        textbook = COURANT / (2 * np.sqrt(EPS) * thickness)  # one half wave
        # The least R near the textbook's resonance, and the grid's own
        # resonance, from its exact theory on a fine grid of frequencies.
        near = (f > 0.6 * textbook) & (f < 1.4 * textbook)
        measured = float(f[near][np.argmin(R[near])])
        fine = np.linspace(0.6 * textbook, 1.4 * textbook, 4001)
        R_grid, _ = tamsevo.grid_theory(tamsevo.Simulation(slab(thickness)).eps, 800, 2000, fine)
        grid = float(fine[np.argmin(R_grid)])
        rows.append({"thickness": thickness, "textbook": textbook, "grid": grid, "measured": measured,
                     "bin": float(f[1] - f[0]), "valid": spectrum.valid})
        axes.plot(f, R, label=f"{thickness} cells")
        axes.axvline(textbook, color=axes.lines[-1].get_color(), linestyle=":", linewidth=0.8)
    axes.set_xlabel("frequency (cycles per time step)")
    axes.set_ylabel("R")
    axes.set_title("Slabs of eps 4: R vanishes where a slab is half a wave thick (dotted)")
    axes.legend()
    figure.savefig(folder / "sweep.png", dpi=100)
    plt.close(figure)

    with open(folder / "sweep.csv", "w") as out:
        out.write("thickness,textbook,grid,measured\n")
        for row in rows:
            out.write(f"{row['thickness']},{row['textbook']!r},{row['grid']!r},{row['measured']!r}\n")
    print("Part 2: the first resonance, textbook / grid theory / measured, cycles per step")
    for row in rows:
        print(f"  {row['thickness']:3d} cells: {row['textbook']:.5f} / {row['grid']:.5f} / {row['measured']:.5f}")
    return rows


def part3_animation(folder, frames=120, steps_a_frame=25):
    """The pulse meeting the slab: ex every 25 steps, saved as a GIF."""
    sim = tamsevo.Simulation(slab(20))
    ex = sim.ex  # a view of the line: it follows every step without a copy
    cells = np.arange(ex.size)
    figure, axes = plt.subplots(figsize=(8, 3))
    axes.axvspan(1000, 1019, color="0.85", label="the slab, eps 4")
    (curve,) = axes.plot(cells, ex, linewidth=1)
    axes.set_xlim(0, 2000)
    axes.set_ylim(-1.1, 1.1)
    axes.set_xlabel("cell")
    axes.set_ylabel("ex")
    title = axes.set_title("")
    axes.legend(loc="upper right")
    peaks = []

    def frame(_):
        sim.step(steps_a_frame)
        curve.set_ydata(ex)
        title.set_text(f"step {sim.steps}")
        peaks.append(float(np.abs(ex).max()))
        return curve, title

    # The first picture is the line before any step, not one more frame.
    movie = animation.FuncAnimation(figure, frame, frames=frames, init_func=lambda: (curve, title), blit=False)
    movie.save(folder / "pulse.gif", writer=animation.PillowWriter(fps=20))
    plt.close(figure)
    split = sim.energy_split()
    print(f"Part 3: pulse.gif, {frames} frames to step {sim.steps}; the energy now "
          f"{split.left:.3f} left of the slab, {split.inside:.3f} in it, {split.right:.3f} right of it")
    return {"frames": frames, "steps": sim.steps, "left": split.left, "inside": split.inside,
            "right": split.right}


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "tutorial-output")
    folder.mkdir(parents=True, exist_ok=True)
    print(f"tamsevo {tamsevo.__version__}: writing into {folder}")
    results = {
        "spectrum": part1_spectrum(folder),
        "sweep": part2_sweep(folder),
        "animation": part3_animation(folder),
    }
    (folder / "results.json").write_text(json.dumps(results, indent=2) + "\n")


if __name__ == "__main__":
    main()
