#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "setups/setup.h"

// The module's parts, each defining its classes and functions on the module.
// The binding only translates: every rule, check and message is the core's.
void bindSetup(pybind11::module_& module);
void bindSimulation(pybind11::module_& module);
void bindTheory(pybind11::module_& module);

// A setup the program would refuse, with the program's message; raised in
// Python as tamsevo.SetupError, a ValueError.
struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The setup as the program would open it from its own file: its saved text
// read back, which holds it to every check of the file reader. Throws
// SetupError with the reader's message, naming the member at fault.
void checkSetup(const Setup& setup);

// A file the core could not write, as Python's OSError with the core's
// message, which names the file and the cause.
[[noreturn]] void raiseWriteError(const std::string& message);

// The setup a Simulation is made from: None for the program's defaults, a
// tamsevo.Setup, or a setup file's path (str or os.PathLike).
Setup setupArgument(const pybind11::object& argument);
