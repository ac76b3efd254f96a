/*
 * Gives Python a simulation that steps a line of cells, records probes and measures spectra. A
 * setup becomes runner options, the options build the line, and the probes are set as observer of
 * its loop, so stepping fills the traces by itself. Long work runs with the GIL released; a flag
 * set while stepping makes calls that change the line or handle its traces raise an error instead
 * of waiting. Fields go out as numpy views that share the line's memory, while traces and spectrum
 * columns go out as copies.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/measurement.h"
#include "lab/probes.h"
#include "python/bindings.h"
#include "runner/runnerline.h"
#include "runner/runnersetup.h"
#include "setups/setupline.h"

namespace py = pybind11;

namespace {

// Declared ahead because ModuleSimulation::step calls it; the definition follows the class.
bool inMainThread();

// The runner's line made from a setup as tamsevo-run --setup makes it, with
// probes at every cell the setup names, recording every step.
class ModuleSimulation {
public:
    explicit ModuleSimulation(const Setup& setup) : setup(setup)
    {
        // The order counts: RunnerLine and runnerProbeCells both read options, so the setup has to
        // be put there first.
        putSetup(options, setup);
        line = std::make_unique<RunnerLine>(options);
        // The answer of add is not read here, so a cell it refuses, such as one probed already, is
        // passed over without an error; add_probe turns the same answer into a ValueError.
        for (int cell : runnerProbeCells(options)) probes.add(cell);
        // The loop gets the address of this object's own probes, so a ModuleSimulation has to stay
        // where it was built: after a move the loop would still point at the old object. The
        // binding builds it with make_unique, which keeps it in place.
        line->loop().setStepObserver(&probes);
    }

    // Steps in blocks of 65536 and looks for signals in the gaps. With n = 150000 in the main
    // thread the blocks end at 65536, 131072 and 150000, and signals are looked for after the
    // first two. An n of 0 passes the checks and takes no step. After an interrupt the steps of
    // the finished blocks remain, with their traces.
    void step(std::int64_t n)
    {
        if (n < 0) throw py::value_error("step takes a number of steps of 0 or more");
        requireIdle();
        // Ctrl-C (a notebook's interrupt) is heard between two blocks of
        // steps, some 40 ms apart, at no cost to the steps. Python hears
        // signals in its main thread only; another thread steps on.
        constexpr std::int64_t signalBlock = 1 << 16;
        // Asked while the GIL is still held, since inMainThread calls into Python. A call of 65536
        // steps or fewer is a single block without a gap to listen in, so the comparison comes
        // first and spares short calls the lookup.
        const bool listens = n > signalBlock && inMainThread();
        bool interrupted = false;
        {
            // Other Python threads run meanwhile; what they would change
            // of this simulation is refused until the steps are done.
            const Stepping busy(stepping);
            // Declared after busy and so destroyed before it: the GIL is back by the time busy
            // clears stepping. In the other order the flag would be written without the GIL.
            py::gil_scoped_release released;
            RunLoop& loop = line->loop();
            for (std::int64_t done = 0; done < n && !interrupted;) {
                const std::int64_t end = std::min(n, done + signalBlock);
                for (; done < end; ++done) loop.timeStep();
                // No look after the last block: when done has reached n the work is complete, and
                // a signal that came late is left to the interpreter once the call returns.
                if (done < n && listens) {
                    py::gil_scoped_acquire held;
                    // Nonzero means that a signal handler raised. The exception stays pending in
                    // this thread, and the loop ends at its condition before another block begins.
                    interrupted = PyErr_CheckSignals() != 0;
                }
            }
        }
        // Thrown outside the inner scope because error_already_set fetches the pending Python
        // exception, which needs the GIL that released has given back by then.
        if (interrupted) throw py::error_already_set();
    }

    // What changes the line or the traces waits for no step of another
    // thread: it is refused while one runs.
    void requireIdle() const
    {
        // pybind11 turns this into Python's RuntimeError. Callers hold the GIL here, so the flag
        // cannot change between this test and the work that follows, as long as that work keeps
        // the GIL.
        if (stepping) throw std::runtime_error("the simulation is stepping in another thread");
    }

    // A unique_ptr does not pass its own constness on to what it points to, so the const overload
    // adds it: bindings that take a const ModuleSimulation get a line they cannot change.
    Simulation& sim() { return line->simulation(); }
    const Simulation& sim() const { return line->simulation(); }

    // Kept for the setup property and the repr. The line was built from options, so a change to
    // this copy would not reach it.
    Setup setup;
    // Read again by measure, for the probes, step count and cap that the caller leaves out.
    RunnerOptions options;
    std::unique_ptr<RunnerLine> line;
    // Written by the loop during step, possibly while another Python thread runs; the calls that
    // read or change traces therefore ask requireIdle first.
    Probes probes;

private:
    // stepping set for as long as it lives, whatever ends the steps.
    class Stepping {
    public:
        explicit Stepping(bool& flag) : flag(flag) { flag = true; }
        ~Stepping() { flag = false; }
        // Not to be copied: the end of a copy would clear the flag while the first one still
        // stands for running steps.
        Stepping(const Stepping&) = delete;
        Stepping& operator=(const Stepping&) = delete;

    private:
        bool& flag;
    };

    bool stepping = false; // read and written with the GIL held
};

// Compares the two thread objects by identity, as Python's "is" does. The GIL must be held, and a
// thread that Python did not start counts as not the main one.
bool inMainThread()
{
    const py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// A view of one field of every cell of the grid, 0 to 3000, without a copy:
// base keeps the simulation, and so the cells, alive while the view lives.
template <class T> py::array_t<T> fieldView(T* cells, const Grid& grid, const py::object& base)
{
    // highestZ is the last index, not a count: 3000 gives 3001 values. Without a grid the view has
    // length 0.
    const py::ssize_t count = grid.exists() ? grid.highestZ() + 1 : 0;
    // Given a base, pybind11 wraps the pointer and holds a reference to base; without one it would
    // copy the cells. The stride is in bytes, 8 for a field of doubles.
    return py::array_t<T>({count}, {static_cast<py::ssize_t>(sizeof(T))}, cells, base);
}

// No base is given, so pybind11 copies the values. The array owns its memory, outlives the vector,
// and does not change when the simulation steps on.
template <class T> py::array_t<T> arrayOf(const std::vector<T>& values)
{
    return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Entry k of steps, ex and hy belongs to the same recorded step. The arrays are filled through
// arrayOf, so a Trace keeps its numbers after clear_traces or reset.
struct Trace {
    int cell;
    py::array_t<std::int32_t> steps;
    py::array_t<double> ex, hy;
};

// A measured spectrum, its rows as columns of the spectrum file.
struct Spectrum {
    Measurement measurement;

    // One function serves each numeric column: the member pointer picks the field, and entry k
    // comes from row k. A new array is made at each call, so writing to it leaves the measurement
    // as it was. It allocates a Python object and needs the GIL.
    py::array_t<double> column(double SpectrumRow::*field) const
    {
        py::array_t<double> values(static_cast<py::ssize_t>(measurement.rows.size()));
        // Unchecked access tests no bounds; the loop stays inside because the array was sized from
        // the same rows.
        auto out = values.mutable_unchecked<1>();
        for (std::size_t k = 0; k < measurement.rows.size(); ++k)
            out(static_cast<py::ssize_t>(k)) = measurement.rows[k].*field;
        return values;
    }
};

// Lets the save methods end in one call: a good write passes silently, and a failed one hands its
// error to raiseWriteError.
void throwIfFailed(const WriteResult& written)
{
    if (!written.ok()) raiseWriteError(written.error);
}

// Takes what Python's own file functions take: os.fspath accepts str, bytes or a path object and
// raises TypeError for anything else, and os.fsdecode makes bytes into str. A
// pathlib.Path("out.csv") comes back as "out.csv".
std::string pathArgument(const py::object& path)
{
    const py::object os = py::module_::import("os");
    return os.attr("fsdecode")(os.attr("fspath")(path)).cast<std::string>();
}

// Settles each setting in turn, an argument before the setup's own, then checks the whole and runs
// it with the GIL released. Bad settings, a problem found beforehand and an error of the run
// itself come out as ValueError; an interrupt comes out as the exception its handler raised.
Spectrum measure(ModuleSimulation& self, std::optional<int> reflect, std::optional<int> transmit,
                 const py::object& steps, std::optional<std::int32_t> cap)
{
    // The setup's own settings, as tamsevo-run --setup FILE --spectrum uses them.
    const int reflectCell = reflect ? *reflect : self.options.reflectProbe.value_or(-1);
    // Here -1 stands for "not given". With reflect=200 and no transmit in the call or the setup,
    // the pair is 200 and -1 and is refused below; a negative cell given outright ends the same
    // way.
    const int transmitCell = transmit ? *transmit : self.options.transmitProbe.value_or(-1);
    if (reflectCell < 0 || transmitCell < 0)
        throw py::value_error("a spectrum needs a reflect and a transmit probe: the setup names "
                              "none, give reflect= and transmit=");
    self.requireIdle();
    // The setup's count stands when steps is None. The text "auto" replaces it with
    // automaticSteps, and a number replaces it after the test for 1 or more, which keeps 0 and
    // negative counts from being passed on as a request.
    std::int32_t count = self.options.spectrumSteps.count;
    if (py::isinstance<py::str>(steps)) {
        if (steps.cast<std::string>() != "auto")
            throw py::value_error("steps is 'auto' or a number of steps");
        count = automaticSteps;
    } else if (!steps.is_none()) {
        count = steps.cast<std::int32_t>();
        if (count < 1) throw py::value_error("steps is 'auto' or a number of steps of 1 or more");
    }
    // Built from the simulation as it stands, after requireIdle and with the GIL held, so no step
    // of another thread can change the line while it is read.
    MeasurementSetup setup = measurementSetup(self.sim(), reflectCell, transmitCell, count);
    setup.stepCap = cap ? *cap : self.options.spectrumSteps.cap;
    // An empty text means no problem. Asked before the run, so a setup that cannot be measured
    // fails at once with its reason.
    if (const std::string problem = measurementProblem(setup); !problem.empty())
        throw py::value_error(problem);

    // Set by progress and handed to the run by address, which is how the callback asks it to stop;
    // interrupted separately remembers that a Python exception is pending.
    std::atomic<bool> cancel{false};
    bool interrupted = false;
    Spectrum spectrum;
    {
        py::gil_scoped_release released;
        // Ctrl-C in a notebook ends the measurement between two steps.
        const auto progress = [&](double) {
            // The run calls this without the GIL, and PyErr_CheckSignals needs it. In a thread
            // other than the main one the check finds nothing, so there a measurement is not
            // interrupted.
            py::gil_scoped_acquire held;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                cancel = true;
            }
        };
        spectrum.measurement = runSpectrumMeasurement(setup, &cancel, progress);
    }
    // Tested before the measurement's own error: the pending Python exception has to be raised,
    // not left behind under a ValueError.
    if (interrupted) throw py::error_already_set();
    if (!spectrum.measurement.error.empty()) throw py::value_error(spectrum.measurement.error);
    return spectrum;
}

} // namespace

// EnergySplit, Trace and Spectrum are registered before Simulation, whose methods return them.
// pybind11 writes a method's signature text when the method is defined, and a type not registered
// by then would show under its C++ name.
void bindSimulation(py::module_& m)
{
    py::class_<EnergySplit>(m, "EnergySplit",
                            "The line's energy around its structure, the cells from the first to the last\n"
                            "whose medium differs from the source cell's: fractions left of it, inside it\n"
                            "and right of it, adding to 1 (all 0 on a line without energy).")
        .def_readonly("energy", &EnergySplit::energy, "the whole, as Simulation.energy() gives it")
        .def_readonly("left", &EnergySplit::left)
        .def_readonly("inside", &EnergySplit::inside)
        .def_readonly("right", &EnergySplit::right)
        .def_readonly("first", &EnergySplit::first, "the structure's first cell, -1 without one")
        .def_readonly("last", &EnergySplit::last, "the structure's last cell, -1 without one")
        .def("__repr__", [](const EnergySplit& s) {
            return "EnergySplit(left=" + csvNumber(s.left) + ", inside=" + csvNumber(s.inside) +
                   ", right=" + csvNumber(s.right) + ")";
        });

    py::class_<Trace>(m, "Trace", "What a probe recorded: ex and hy of its cell after each step.")
        .def_readonly("cell", &Trace::cell)
        .def_readonly("steps", &Trace::steps, "the step count after each recorded step")
        .def_readonly("ex", &Trace::ex)
        .def_readonly("hy", &Trace::hy, "hy at cell + 1/2, half a step after ex");

    // The properties that go through column build their array at each read, so a loop in Python
    // does better to keep spectrum.R in a variable than to index the property each time.
    py::class_<Spectrum>(m, "Spectrum",
                         "A reflection and transmission spectrum beside the grid's own theory, the\n"
                         "columns of the spectrum file as numpy arrays (NaN where the file is empty).")
        .def_property_readonly(
            "frequency", [](const Spectrum& s) { return s.column(&SpectrumRow::frequency); },
            "cycles per time step")
        .def_property_readonly(
            "incident", [](const Spectrum& s) { return s.column(&SpectrumRow::incident); },
            "|X(f)|^2 of the reference's ex at the reflect probe")
        .def_property_readonly("R", [](const Spectrum& s) { return s.column(&SpectrumRow::R); })
        .def_property_readonly("T", [](const Spectrum& s) { return s.column(&SpectrumRow::T); })
        .def_property_readonly("R_theory", [](const Spectrum& s) { return s.column(&SpectrumRow::theoryR); })
        .def_property_readonly("T_theory", [](const Spectrum& s) { return s.column(&SpectrumRow::theoryT); })
        .def_property_readonly(
            "wavelength", [](const Spectrum& s) { return s.column(&SpectrumRow::wavelength); },
            "the vacuum wavelength on this grid, cells per period")
        .def_property_readonly(
            "phase_R", [](const Spectrum& s) { return s.column(&SpectrumRow::phaseR); },
            "radians, the phase of r at the structure's first face")
        .def_property_readonly(
            "phase_T", [](const Spectrum& s) { return s.column(&SpectrumRow::phaseT); },
            "radians, the phase of t from the structure's first face to its last")
        .def_property_readonly(
            "group_delay_T", [](const Spectrum& s) { return s.column(&SpectrumRow::groupDelayT); },
            "steps, -d phase_T / d(2 pi f)")
        .def_property_readonly(
            "R_continuum", [](const Spectrum& s) { return s.column(&SpectrumRow::continuumR); },
            "the textbook's answer for the same layers as a continuous medium")
        .def_property_readonly("T_continuum",
                               [](const Spectrum& s) { return s.column(&SpectrumRow::continuumT); })
        .def_property_readonly(
            "valid", [](const Spectrum& s) { return s.measurement.valid(); },
            "within its stated accuracy over its band")
        .def_property_readonly(
            "notes", [](const Spectrum& s) { return measurementNotes(s.measurement); },
            "the lines the spectrum file puts above its numbers")
        .def_property_readonly(
            "band",
            [](const Spectrum& s) { return py::make_tuple(s.measurement.band.low, s.measurement.band.high); },
            "(low, high): where the incident power is at least 1e-3 of its peak")
        .def_property_readonly("truncated", [](const Spectrum& s) { return s.measurement.truncated; })
        .def_property_readonly("warnings", [](const Spectrum& s) { return s.measurement.warnings; })
        .def_property_readonly(
            "steps", [](const Spectrum& s) { return s.measurement.stepsTaken; }, "the steps of each run")
        .def_property_readonly("accuracy", [](const Spectrum& s) { return s.measurement.accuracy; })
        .def_property_readonly(
            "theory_departure", [](const Spectrum& s) { return s.measurement.theoryDeparture; },
            "the largest |R - R_theory| or |T - T_theory| in the band")
        .def("__repr__",
             [](const Spectrum& s) {
                 return "<tamsevo.Spectrum of " + std::to_string(s.measurement.rows.size()) +
                        " frequencies, " + (s.measurement.valid() ? "valid" : "not valid") + ">";
             })
        .def(
            "csv",
            [](const Spectrum& s) {
                // Takes the same rows and notes as save, so the text and the file come from the
                // same data.
                return spectrumCsv(s.measurement.rows, measurementNotes(s.measurement));
            },
            "The spectrum file's text, as tamsevo-run --spectrum writes it.")
        .def(
            "save",
            [](const Spectrum& s, const py::object& path) {
                throwIfFailed(writeSpectrumCsv(pathArgument(path), s.measurement.rows,
                                               measurementNotes(s.measurement)));
            },
            py::arg("path"), "Writes the spectrum file, as tamsevo-run --spectrum writes it.");

    py::class_<ModuleSimulation>(
        m, "Simulation",
        "The line of 3000 cells that tamsevo-run steps, made from a setup as tamsevo-run --setup\n"
        "makes it: step for step the same numbers, bit for bit.\n\n"
        "Simulation(setup=None): setup is a setup file's path, a tamsevo.Setup, or None for the\n"
        "program's defaults. A setup the program would refuse raises SetupError with its message.\n"
        "The setup's probes and its spectrum's probes record ex and hy after every step, 16 bytes\n"
        "a step for each probe until clear_traces().")
        .def(py::init([](const py::object& setup) {
                 // setupArgument runs first; when it raises, no simulation has been built. The
                 // unique_ptr matches pybind11's default holder, so Python takes over ownership
                 // without moving the object.
                 return std::make_unique<ModuleSimulation>(setupArgument(setup));
             }),
             py::arg("setup") = py::none())
        .def("__repr__",
             [](const ModuleSimulation& s) {
                 return "<tamsevo.Simulation '" + s.setup.name + "' at step " +
                        std::to_string(s.sim().run.stepCount) + ">";
             })
        .def("step", &ModuleSimulation::step, py::arg("n") = 1,
             "Takes n time steps, each in its fixed order: the electric field, the source, the\n"
             "absorbing ends, the magnetic field. Other Python threads run meanwhile. Ctrl-C ends\n"
             "it early, with KeyboardInterrupt; the steps taken so far stay taken.")
        .def_property_readonly(
            "steps", [](const ModuleSimulation& s) { return s.sim().run.stepCount; },
            "time steps taken since the start")
        .def_property_readonly(
            "cell_count", [](const ModuleSimulation& s) { return s.sim().line.cellCount; },
            "the cells the engine updates, 0 to cell_count - 1; the views hold one more")
        .def_property_readonly(
            "ex",
            [](py::object self) {
                // The property takes self as a Python object, not as a ModuleSimulation reference,
                // because the view needs that object as its base.
                Line& line = self.cast<ModuleSimulation&>().sim().line;
                return fieldView(line.grid.ex(), line.grid, self);
            },
            "ex of cells 0 to 3000: a numpy view of the line itself, no copy. It changes as the\n"
            "line steps, stays valid while any view or the simulation lives, and writing it writes\n"
            "the line.")
        .def_property_readonly(
            "hy",
            [](py::object self) {
                Line& line = self.cast<ModuleSimulation&>().sim().line;
                return fieldView(line.grid.hy(), line.grid, self);
            },
            "hy of cells 0 to 3000 (at cell + 1/2, half a step after ex): a view as ex is")
        .def_property_readonly(
            "eps",
            [](py::object self) {
                Line& line = self.cast<ModuleSimulation&>().sim().line;
                // The element type follows from the pointer: this field is float, so the view
                // steps 4 bytes a cell where ex and hy step 8.
                return fieldView(line.grid.dielectricConstant(), line.grid, self);
            },
            "the dielectric constant of cells 0 to 3000 (float32): a view as ex is")
        .def(
            "energy", [](const ModuleSimulation& s) { return lineEnergy(s.sim().line); },
            "The grid's conserved energy: the sum over the line of eps ex(n)^2 + hy(n+1/2) hy(n-1/2),\n"
            "constant to rounding on a closed lossless line; what tamsevo-run's summary prints.")
        .def(
            "energy_split",
            [](const ModuleSimulation& s) {
                // The source cell goes along because its medium is the background: cells that
                // differ from it mark where the structure begins and ends.
                return lineEnergySplit(s.sim().line, s.sim().source.sourceCell.z);
            },
            "The energy left of, inside and right of the structure, as an EnergySplit.")
        .def(
            "reset",
            [](ModuleSimulation& s) {
                // Refused while stepping, since the fields would be cleared under the running
                // loop.
                s.requireIdle();
                resetKeepingSetup(s.sim());
                // Emptied together with the step count; otherwise the recorded steps could run 1
                // to 500 and then begin at 1 again. The probes stay in place.
                s.probes.clearTraces();
            },
            "Back to step 0 with the setup kept: fields and the ends' memory cleared, the table from\n"
            "its first sample, the traces emptied.")
        .def_property_readonly(
            "setup", [](const ModuleSimulation& s) { return s.setup; },
            "a copy of the setup it was made from")
        .def_property_readonly(
            "probes", [](const ModuleSimulation& s) { return s.probes.cells(); }, "the probed cells")
        .def(
            "add_probe",
            [](ModuleSimulation& s, int cell) {
                // The running loop writes to the probes without the GIL, so a probe may not be
                // added or removed under it.
                s.requireIdle();
                if (!s.probes.add(cell))
                    throw py::value_error("cell " + std::to_string(cell) +
                                          " is not a cell of the line (0 to 3000) or is probed already");
            },
            py::arg("cell"), "A probe at cell, from the next step on; every trace starts afresh.")
        .def(
            "remove_probe",
            [](ModuleSimulation& s, int cell) {
                s.requireIdle();
                if (!s.probes.remove(cell))
                    throw py::value_error("cell " + std::to_string(cell) + " is not probed");
            },
            py::arg("cell"), "Removes the probe at cell; every trace starts afresh.")
        .def(
            "clear_traces",
            [](ModuleSimulation& s) {
                s.requireIdle();
                s.probes.clearTraces();
            },
            "Forgets what the probes recorded; they record on.")
        .def(
            "trace",
            [](const ModuleSimulation& s, int cell) {
                s.requireIdle();
                // A probe's place p in cells is also its index in ex and hy. The step counts have
                // no such index: one list serves all probes, so each trace has to be as long as
                // that list.
                const std::vector<int>& cells = s.probes.cells();
                for (std::size_t p = 0; p < cells.size(); ++p)
                    if (cells[p] == cell)
                        return Trace{cell, arrayOf(s.probes.steps()), arrayOf(s.probes.ex(p)),
                                     arrayOf(s.probes.hy(p))};
                // Reached when no cell matched, also when there are no probes at all.
                throw py::value_error("cell " + std::to_string(cell) + " is not probed");
            },
            py::arg("cell"), "The probe's Trace so far, as copies.")
        .def(
            "traces",
            [](const ModuleSimulation& s) {
                s.requireIdle();
                // Each Trace gets its own copy of the shared step counts: three probes of 1000
                // steps make three arrays of 1000 counts.
                std::vector<Trace> traces;
                for (std::size_t p = 0; p < s.probes.cells().size(); ++p)
                    traces.push_back(Trace{s.probes.cells()[p], arrayOf(s.probes.steps()),
                                           arrayOf(s.probes.ex(p)), arrayOf(s.probes.hy(p))});
                return traces;
            },
            "Every probe's Trace, in the order of probes.")
        .def(
            "save_line",
            [](const ModuleSimulation& s, const py::object& path) {
                // Holds ex, hy, eps and the step count to one moment: a step between the copies
                // would put two states of the line into one file.
                s.requireIdle();
                const Line& line = s.sim().line;
                const Grid& grid = line.grid;
                // The end of a range lies one past its last value, hence highestZ plus 1: a last
                // cell of 3000 gives 3001 values.
                std::vector<double> ex(grid.ex(), grid.ex() + grid.highestZ() + 1);
                std::vector<double> hy(grid.hy(), grid.hy() + grid.highestZ() + 1);
                std::vector<float> eps(grid.dielectricConstant(),
                                       grid.dielectricConstant() + grid.highestZ() + 1);
                throwIfFailed(writeLineCsv(pathArgument(path), s.sim().run.stepCount, ex, hy, eps));
            },
            py::arg("path"), "Writes the line file, as tamsevo-run --line writes it.")
        .def(
            "save_traces",
            [](const ModuleSimulation& s, const py::object& path) {
                s.requireIdle();
                std::vector<ProbeTrace> traces;
                for (std::size_t p = 0; p < s.probes.cells().size(); ++p)
                    traces.push_back({s.probes.cells()[p], s.probes.ex(p), s.probes.hy(p)});
                // The step counts go in once beside the traces, since they are common to the
                // probes.
                throwIfFailed(writeTracesCsv(pathArgument(path), s.probes.steps(), traces));
            },
            py::arg("path"), "Writes the trace file, as tamsevo-run --trace writes it.")
        .def("measure_spectrum", &measure, py::arg("reflect") = py::none(), py::arg("transmit") = py::none(),
             py::arg("steps") = py::none(), py::arg("cap") = py::none(),
             "Measures reflection and transmission between the reflect and the transmit probe, as\n"
             "tamsevo-run --spectrum does: two runs of the table played once on lines of their own\n"
             "(the line's profile, table and ends as they are now; its fields are not touched),\n"
             "beside the grid's exact theory. With no arguments, the setup's own probes and steps.\n"
             "steps: 'auto' or a count; cap: the most steps of an automatic run (50000). A setup\n"
             "that cannot be measured raises ValueError with the reason; Ctrl-C ends it with\n"
             "KeyboardInterrupt. Returns a Spectrum.");
}
