// The Python module tamsevo: the runner's line, its setups, probes and
// spectra, and the grid's theory, over the same core as the programs.

#include <pybind11/pybind11.h>

#include "python/bindings.h"

namespace py = pybind11;

PYBIND11_MODULE(tamsevo, m)
{
    m.doc() = "The one-dimensional FDTD line of tamsevo, from Python.\n\n"
              "Simulation: the line tamsevo-run steps, made from a Setup or a setup file, with its\n"
              "fields as numpy views, its energy, probes and spectra. Setup: what a setup file holds,\n"
              "built and saved with the program's checks. grid_theory, continuous_theory: reflection\n"
              "and transmission of a profile.\n\n"
              "    import tamsevo\n"
              "    sim = tamsevo.Simulation('examples/03-fabry-perot.json')\n"
              "    sim.step(2000)\n"
              "    spectrum = sim.measure_spectrum()";
    m.attr("__version__") = TAMSEVO_VERSION;
    m.attr("last_cell") = setupLastCell;
    py::register_exception<SetupError>(m, "SetupError", PyExc_ValueError);
    bindSetup(m);
    bindSimulation(m);
    bindTheory(m);
}
