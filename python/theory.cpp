/*
 * Gives Python the theory that spectra are compared with: reflection and transmission of a profile
 * on the grid or as a continuous medium, and two helpers for single waves. The two spectrum
 * functions share theoryOf, which checks the shapes, copies the input out of numpy, computes with
 * the GIL released and returns two new arrays. The helpers are bound directly.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <vector>

#include "lab/gridtheory.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace {

using Profile = py::array_t<float, py::array::c_style | py::array::forcecast>;
using Frequencies = py::array_t<double, py::array::c_style | py::array::forcecast>;

// theory is gridTheory or continuousTheory, called with the same arguments in the same order.
// Result k belongs to frequency k.
template <class Theory>
py::tuple theoryOf(Theory theory, const Profile& eps, int reflect, int transmit, const Frequencies& frequency,
                   float courant)
{
    // A plain number arrives as an array of 0 dimensions and size 1, so it passes and gives R and
    // T of length 1. A table of frequencies is refused, as its shape would be lost in the flat
    // copy.
    if (eps.ndim() != 1 || frequency.ndim() > 1)
        throw py::value_error("eps is one value a cell, frequency a number or one value a frequency");
    // Copied while the GIL is held: eps may be a view of a line that another thread steps or
    // writes, and the calculation must not read Python's memory without the GIL. The pointer range
    // relies on the contiguous layout that the Profile type forces.
    const std::vector<float> profile(eps.data(), eps.data() + eps.size());
    const std::vector<double> frequencies(frequency.data(), frequency.data() + frequency.size());
    std::vector<PowerCoefficients> coefficients;
    {
        // The inner scope ends before the numpy arrays are made, which needs the GIL; it is taken
        // back too when theory throws.
        py::gil_scoped_release released;
        coefficients = theory(profile, reflect, transmit, courant, frequencies);
    }
    py::array_t<double> R(static_cast<py::ssize_t>(coefficients.size()));
    py::array_t<double> T(static_cast<py::ssize_t>(coefficients.size()));
    auto r = R.mutable_unchecked<1>();
    auto t = T.mutable_unchecked<1>();
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        r(static_cast<py::ssize_t>(k)) = coefficients[k].R;
        t(static_cast<py::ssize_t>(k)) = coefficients[k].T;
    }
    return py::make_tuple(R, T);
}

// The shared end of both help texts, so that the description of the arguments is kept in one
// place.
constexpr const char theoryArguments[] =
    "eps: the dielectric constant by cell (Simulation.eps, or any sequence of numbers); the\n"
    "reflect probe at cell reflect and the transmit probe at cell transmit. Left of the reflect\n"
    "probe is a half-space of its cell's constant, right of the transmit probe one of its\n"
    "cell's; the cells between are the structure, lit from the left. frequency: cycles per\n"
    "time step. Returns (R, T), power coefficients, as numpy arrays; ValueError for cells off\n"
    "the profile, reflect > transmit, or a constant that is not a positive finite number.";

} // namespace

void bindTheory(py::module_& m)
{
    // The joined help text is a temporary that lives until m.def returns; pybind11 keeps its own
    // copy, so the pointer from c_str need not last longer.
    m.def(
        "grid_theory",
        [](const Profile& eps, int reflect, int transmit, const Frequencies& frequency, float courant) {
            return theoryOf(gridTheory, eps, reflect, transmit, frequency, courant);
        },
        py::arg("eps"), py::arg("reflect"), py::arg("transmit"), py::arg("frequency"),
        py::arg("courant") = 0.5f,
        (std::string("Reflection and transmission of a profile as the line's own update equations give\n"
                     "them: the exact transfer matrix of the discretised line, cell by cell, numerical\n"
                     "dispersion included, at the Courant factor courant. What a spectrum measurement\n"
                     "is held against.\n\n") +
         theoryArguments)
            .c_str());
    m.def(
        "continuous_theory",
        [](const Profile& eps, int reflect, int transmit, const Frequencies& frequency, float courant) {
            return theoryOf(continuousTheory, eps, reflect, transmit, frequency, courant);
        },
        py::arg("eps"), py::arg("reflect"), py::arg("transmit"), py::arg("frequency"),
        py::arg("courant") = 0.5f,
        (std::string("The textbook transfer matrix of the same profile as a continuous medium, each\n"
                     "cell a layer of index sqrt(eps): the low-frequency limit of grid_theory.\n\n") +
         theoryArguments)
            .c_str());
    m.def("grid_admittance", &gridAdmittance, py::arg("eps"), py::arg("frequency"), py::arg("courant") = 0.5f,
          "The power a wave on a uniform stretch of the grid carries per |ex|^2: sqrt(eps) cos(kappa/2),\n"
          "0 at and above the medium's cutoff.");
    // At low frequency the result nears courant / frequency: 0.5 / 0.01 gives about 50 cells.
    m.def("vacuum_wavelength", &vacuumWavelength, py::arg("frequency"), py::arg("courant") = 0.5f,
          "The wavelength in cells of a wave of this frequency in vacuum on this grid, from its exact\n"
          "dispersion; infinite at 0, NaN at and above the cutoff.");
}
