/*
 * Gives Python the setup and its parts as classes, and turns what Python assigns into the core's
 * types. The rules stay in the setup file's reader: a changed setup is written out as file text
 * and parsed again, and a refusal becomes a SetupError. Most changes are made on a copy or on the
 * parsed text and assigned to the setup last, so a refused one leaves it as it was. The wave's
 * boxes are the exception: they are written in place, and so the setup is checked again when it is
 * saved, turned to text or passed as an argument.
 */
#include <pybind11/stl.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "files/csvwriter.h"
#include "python/bindings.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"

namespace py = pybind11;

namespace {

// The name a setup built in Python goes by in the reader's messages.
constexpr const char builtSetupName[] = "setup";

// A change to a copy of the setup, kept only when the copy passes the checks.
template <class Change> void change(Setup& setup, Change&& apply)
{
    // If apply or the check throws, the copy is dropped and the setup is untouched. On success the
    // new value is moved into the same Setup object, so a Wave that Python obtained from it
    // earlier still refers to its wave. The check covers the whole setup, so a bad text left in a
    // wave box can make an unrelated change fail.
    Setup candidate = setup;
    apply(candidate);
    checkSetup(candidate);
    setup = std::move(candidate);
}

// A property whose setter is checked as the reader checks the file.
template <class Get, class Set>
void checkedProperty(py::class_<Setup>& cls, const char* name, Get get, Set set, const char* doc)
{
    // The setter's type is taken from what the getter returns, so one lambda fixes both: a getter
    // returning std::optional<double> gives a property that takes a number or None. A value that
    // does not convert is a TypeError from pybind11 before any copy is made. The set callable is
    // captured by value because the property outlives this call.
    cls.def_property(
        name, get,
        [set](Setup& setup, const typename std::invoke_result_t<Get, const Setup&>& value) {
            change(setup, [&](Setup& s) { set(s, value); });
        },
        doc);
}

// A box of the Wave Generator takes text, read with Val as the window reads
// it; a number is written as the shortest text that reads back to it.
std::string boxText(const py::handle& value)
{
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    // In Python bool is a subclass of int, so without this test True would pass as a number.
    const bool number = !py::isinstance<py::bool_>(value) &&
                        (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value));
    if (!number) throw py::type_error("a box of the Wave Generator takes a text or a number");
    return setupNumberText(value.cast<double>());
}

// The setters hand their text to the reader, so these words must stay the ones it accepts;
// otherwise a value read from one setup could not be assigned to another.
std::string playName(SourcePlay play) { return play == SourcePlay::once ? "once" : "repeat"; }
std::string injectionName(SourceInjection injection)
{
    return injection == SourceInjection::transparent ? "transparent" : "hard";
}

// The setup with one member of its file replaced, read back as the program
// reads the file: for the members given by name, so that a name the program
// does not know is refused by the reader itself, with its message.
Setup withMember(const Setup& setup, const std::string& object, const std::string& member,
                 const nlohmann::json& value)
{
    // The path is setup to text to JSON, one member changed, then JSON to text to setup. An empty
    // object name means the top level of the file; a null value removes the member instead of
    // storing a null. The setup passed in is not changed: the caller assigns the result, which it
    // never gets when the reader refuses.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(setupText(setup));
    // This has to be a reference into root: a copy would take the change and leave the dumped text
    // as it was.
    nlohmann::ordered_json& where = object.empty() ? root : root[object];
    if (value.is_null())
        where.erase(member);
    else
        where[member] = value;
    const SetupRead read = parseSetup(root.dump(), builtSetupName);
    if (!read.ok()) throw SetupError(read.error);
    return read.setup;
}

std::string reprOf(const ProfileEntry& entry)
{
    // Both forms are written as the Python call that builds the entry, with the keyword names of
    // the constructors bound below, so a change of an argument's name there belongs here too. An
    // entry that is not a range must hold layers, or std::get throws.
    if (const auto* range = std::get_if<ProfileRange>(&entry))
        return "Range(first=" + std::to_string(range->first) + ", last=" + std::to_string(range->last) +
               ", eps=" + csvNumber(range->eps) + ")";
    const auto& layers = std::get<ProfileLayers>(entry);
    return "Layers(empty=" + csvNumber(layers.empty) + ", filled=" + csvNumber(layers.filled) +
           ", start=" + csvNumber(layers.start) + ", number=" + csvNumber(layers.number) +
           ", eps=" + csvNumber(layers.eps) + ")";
}

} // namespace

void raiseWriteError(const std::string& message)
{
    // The order matters: error_already_set picks up the Python error that is pending when it is
    // constructed, and pybind11 raises that one again when the exception reaches Python.
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

void checkSetup(const Setup& setup)
{
    // The setup read back is used for its error alone and then dropped, so the caller's setup is
    // neither changed nor brought into a normal form.
    const SetupRead read = parseSetup(setupText(setup), builtSetupName);
    if (!read.ok()) throw SetupError(read.error);
}

Setup setupArgument(const py::object& argument)
{
    // The kinds are told apart in this order: None, then a Setup, then anything else as a path.
    // The result is a copy, so later changes to the Python object do not reach whatever was made
    // from it.
    if (argument.is_none()) return Setup();
    if (py::isinstance<Setup>(argument)) {
        const Setup& setup = argument.cast<const Setup&>();
        // Its wave boxes may have been written in place, unchecked until now.
        checkSetup(setup);
        return setup;
    }
    // os.fspath returns a str or bytes as it is, asks a path object for its text and raises
    // TypeError for anything else, so a number given by mistake never reaches the file reader.
    // os.fsdecode then turns bytes into a str.
    const py::object os = py::module_::import("os");
    const py::object path = os.attr("fsdecode")(os.attr("fspath")(argument));
    const SetupRead read = readSetupFile(path.cast<std::string>());
    if (!read.ok()) throw SetupError(read.error);
    return read.setup;
}

// Range, Layers and Wave are registered before Setup so that the signatures pybind11 writes into
// Setup's docstrings can show their Python names.
void bindSetup(py::module_& m)
{
    py::class_<ProfileRange>(
        m, "Range",
        "A dielectric constant eps (1 to 15) in cells first to last (0 to 3000), as a drag\n"
        "over those cells and Accept in Materials Design give it.")
        .def(py::init([](int first, int last, double eps) {
                 // Nothing is checked here: a Range is a plain value that may hold any numbers,
                 // and the reader looks at it when it enters a Setup's profile. The braces fill
                 // the members in the order the struct declares them.
                 return ProfileRange{first, last, eps};
             }),
             py::arg("first"), py::arg("last"), py::arg("eps"))
        .def_readwrite("first", &ProfileRange::first)
        .def_readwrite("last", &ProfileRange::last)
        .def_readwrite("eps", &ProfileRange::eps)
        .def("__eq__",
             [](const ProfileRange& a, const ProfileRange& b) {
                 // The comparison is exact, with no tolerance: an eps of 0.1 + 0.2 differs from
                 // one of 0.3.
                 return a.first == b.first && a.last == b.last && a.eps == b.eps;
             })
        .def("__repr__", [](const ProfileRange& range) { return reprOf(range); });

    py::class_<ProfileLayers>(
        m, "Layers",
        "A train of layers, as Accept with Materials Design's periodic layers gives it:\n"
        "at most `number` layers of filled + 1 cells of eps, one every empty + filled\n"
        "cells from cell `start`.")
        .def(py::init([](double empty, double filled, double start, double number, double eps) {
                 // All five are doubles filled in by position, so a swap here or in the struct
                 // would still compile and quietly exchange, say, empty and filled.
                 return ProfileLayers{empty, filled, start, number, eps};
             }),
             py::arg("empty"), py::arg("filled"), py::arg("start"), py::arg("number"), py::arg("eps"))
        .def_readwrite("empty", &ProfileLayers::empty)
        .def_readwrite("filled", &ProfileLayers::filled)
        .def_readwrite("start", &ProfileLayers::start)
        .def_readwrite("number", &ProfileLayers::number)
        .def_readwrite("eps", &ProfileLayers::eps)
        .def("__eq__",
             [](const ProfileLayers& a, const ProfileLayers& b) {
                 return a.empty == b.empty && a.filled == b.filled && a.start == b.start &&
                        a.number == b.number && a.eps == b.eps;
             })
        .def("__repr__", [](const ProfileLayers& layers) { return reprOf(layers); });

    // The box setters take any Python object and leave the conversion to boxText. What is stored
    // is a text, so a sigma set as the number 5 is read back as a str.
    py::class_<WaveSettings>(m, "Wave",
                             "The Wave Generator's boxes, as texts that the program reads as the window\n"
                             "does (numbers given here are written as their shortest text). A setup's\n"
                             "wave is edited in place (setup.wave.sigma = 5) and checked when the setup\n"
                             "is used: made into a Simulation, saved, or its text taken.")
        .def(py::init<>())
        .def_property(
            "time_steps", [](const WaveSettings& w) { return w.timeStepsText; },
            [](WaveSettings& w, const py::object& v) { w.timeStepsText = boxText(v); },
            "the number of samples of the table, 1 to 1000")
        .def_property(
            "real_time", [](const WaveSettings& w) { return w.realTimeText; },
            [](WaveSettings& w, const py::object& v) { w.realTimeText = boxText(v); },
            "the duration of a step, in the unit the time slider chooses")
        .def_readwrite("time_slider", &WaveSettings::timeSliderPosition, "the time unit's slider, 1 to 6")
        .def_property(
            "option_checked",
            [](const WaveSettings& w) { return std::vector<bool>(w.optionChecked, w.optionChecked + 5); },
            [](WaveSettings& w, const std::vector<bool>& checked) {
                // The length is tested before the first write, so a wrong count changes none of
                // the flags. The getter builds a new list each time: to change one flag, alter the
                // list and assign all five back.
                if (checked.size() != 5) throw py::value_error("option_checked takes 5 flags");
                for (int k = 0; k < 5; ++k) w.optionChecked[k] = checked[k];
            },
            "the five shapes' boxes: 0 the Gaussian, 1 the superposition of cosines, 3 the constant")
        .def_property(
            "magnitude",
            [](const WaveSettings& w) { return std::vector<std::string>(w.magnText, w.magnText + 5); },
            [](WaveSettings& w, const py::sequence& values) {
                // The array holds exactly five texts. Each item goes through boxText on its own,
                // so numbers and texts can be mixed in one list.
                if (values.size() != 5) throw py::value_error("magnitude takes 5 boxes");
                for (int k = 0; k < 5; ++k) w.magnText[k] = boxText(values[k]);
            },
            "the five shapes' magnitudes")
        .def_property(
            "sigma", [](const WaveSettings& w) { return w.sigmaText; },
            [](WaveSettings& w, const py::object& v) { w.sigmaText = boxText(v); },
            "the Gaussian's width, in samples")
        .def_property(
            "superpos", [](const WaveSettings& w) { return w.superposText; },
            [](WaveSettings& w, const py::object& v) { w.superposText = boxText(v); },
            "the number of cosines superposed");

    py::class_<Setup> setup(m, "Setup",
                            "Everything a user sets on the line, as the program saves it in a setup file:\n"
                            "the profile, the source (the Wave Generator's boxes, how the table is played\n"
                            "and injected), the ends, the probes and the spectrum's settings.\n\n"
                            "Setup() holds the program's defaults. Every attribute set is checked at once\n"
                            "as the program checks a setup file, and refused with its message as a\n"
                            "SetupError, the setup left as it was.");
    // The class object is kept in a variable because checkedProperty adds its properties through
    // it further down. Two setups count as equal when their saved texts are the same, so equality
    // follows whatever the file format holds.
    setup.def(py::init<>())
        .def_static(
            "read", [](const py::object& path) { return setupArgument(path); }, py::arg("path"),
            "The setup file at path, as the program opens it; SetupError with the program's message\n"
            "when it would refuse the file.")
        .def_static(
            "parse",
            [](const std::string& text, const std::string& name) {
                const SetupRead read = parseSetup(text, name);
                if (!read.ok()) throw SetupError(read.error);
                return read.setup;
            },
            py::arg("text"), py::arg("name") = builtSetupName,
            "The setup in a setup file's text; name is the file's name in the messages.")
        .def(
            "text",
            [](const Setup& s) {
                // Needed although the other setters check at once: a wave box may have been
                // written in place since the last check.
                checkSetup(s);
                return setupText(s);
            },
            "The setup file's text, as the program saves it.")
        .def(
            "save",
            [](const Setup& s, const py::object& path) {
                // Checked before the path is even looked at, so a setup that is refused cannot
                // replace a good file.
                checkSetup(s);
                const py::object os = py::module_::import("os");
                const std::string name = os.attr("fsdecode")(os.attr("fspath")(path)).cast<std::string>();
                const WriteResult written = replaceFile(name, setupText(s));
                // raiseWriteError does not return; it leaves through a C++ exception that arrives
                // in Python as OSError.
                if (!written.ok()) raiseWriteError(written.error);
            },
            py::arg("path"),
            "Saves the setup file, replaced whole or left as it was, as the program saves it; a file\n"
            "that cannot be written raises OSError naming it and the cause.")
        .def(
            "add_range",
            [](Setup& s, int first, int last, double eps) {
                // The entry is appended to the copy inside change, so a range the reader refuses
                // never shows up in the profile. Entries apply in order, so one added here lies
                // over those before it.
                change(s, [&](Setup& c) { c.profile.push_back(ProfileRange{first, last, eps}); });
            },
            py::arg("first"), py::arg("last"), py::arg("eps"),
            "Appends Range(first, last, eps) to the profile.")
        .def(
            "add_layers",
            [](Setup& s, double empty, double filled, double start, double number, double eps) {
                // Captured by reference, which holds because change calls this before it returns.
                change(s, [&](Setup& c) {
                    c.profile.push_back(ProfileLayers{empty, filled, start, number, eps});
                });
            },
            py::arg("empty"), py::arg("filled"), py::arg("start"), py::arg("number"), py::arg("eps"),
            "Appends Layers(empty, filled, start, number, eps) to the profile.")
        .def(
            "add_probe", [](Setup& s, int cell) { change(s, [&](Setup& c) { c.probes.push_back(cell); }); },
            py::arg("cell"), "Appends a probe at cell (0 to 3000), recorded at every step.")
        .def("__eq__", [](const Setup& a, const Setup& b) { return setupText(a) == setupText(b); })
        .def("__repr__", [](const Setup& s) { return "<tamsevo.Setup '" + s.name + "'>"; });

    checkedProperty(
        setup, "name", [](const Setup& s) { return s.name; },
        [](Setup& s, const std::string& v) { s.name = v; }, "the setup's name, as the title shows it");
    checkedProperty(
        setup, "description", [](const Setup& s) { return s.description; },
        [](Setup& s, const std::string& v) { s.description = v; }, "what to watch and what to measure");
    // The list is converted item by item into the variant, so an item that is neither a Range nor
    // a Layers is a TypeError before the reader sees anything.
    checkedProperty(
        setup, "profile", [](const Setup& s) { return s.profile; },
        [](Setup& s, const std::vector<ProfileEntry>& v) { s.profile = v; },
        "the dielectric profile: Range and Layers entries, applied in order on a line of 1s. A\n"
        "copy: change the list and assign it back (setup.profile = entries), or use add_range\n"
        "and add_layers.");
    // The getter gives out a reference to the setup's own member, and reference_internal keeps the
    // Setup alive as long as Python holds the Wave. With a copy, setup.wave.sigma = 5 would change
    // a temporary and be lost. Assigning a whole Wave goes through change and is checked at once,
    // unlike a write to one of its boxes.
    setup.def_property(
        "wave", [](Setup& s) -> WaveSettings& { return s.wave; },
        [](Setup& s, const WaveSettings& w) { change(s, [&](Setup& c) { c.wave = w; }); },
        py::return_value_policy::reference_internal, "the Wave Generator's boxes (a Wave), edited in place");
    checkedProperty(
        setup, "absorb_left", [](const Setup& s) { return s.absorbLeft; },
        [](Setup& s, bool v) { s.absorbLeft = v; }, "whether the left end absorbs");
    checkedProperty(
        setup, "absorb_right", [](const Setup& s) { return s.absorbRight; },
        [](Setup& s, bool v) { s.absorbRight = v; }, "whether the right end absorbs");
    // The text goes to the reader as it stands, so an unknown word such as 'twice' comes back as a
    // SetupError with the reader's message. The assignment to s happens after withMember has
    // returned, so a refusal leaves s alone.
    setup.def_property(
        "source_play", [](const Setup& s) { return playName(s.play); },
        [](Setup& s, const std::string& v) { s = withMember(s, "", "sourcePlay", v); },
        "'repeat': the table again and again; 'once': played once, then 0");
    setup.def_property(
        "injection", [](const Setup& s) { return injectionName(s.injection); },
        [](Setup& s, const std::string& v) { s = withMember(s, "", "injection", v); },
        "'hard': the sample replaces ex at the source cell; 'transparent': it is added, so that\n"
        "returning waves pass the source cell");
    setup.def_property(
        "lab_source",
        [](const Setup& s) -> py::object {
            // None stands for the case where the Wave Generator's table is the source. Otherwise
            // the dict has the shape the setter takes, with periods present for a tone burst and
            // left out for a sine, so a value read here can be assigned to another setup.
            if (s.labSource.kind == LabSourceKind::none) return py::none();
            py::dict source;
            const bool burst = s.labSource.kind == LabSourceKind::toneBurst;
            source["kind"] = burst ? "toneBurst" : "sine";
            source["frequency"] = s.labSource.frequency;
            if (burst) source["periods"] = s.labSource.periods;
            return std::move(source);
        },
        [](Setup& s, const py::object& v) {
            // Through the reader, as the file's member, in the version that holds it.
            nlohmann::ordered_json root = nlohmann::ordered_json::parse(setupText(s));
            // The current version is written over whatever version the saved text declares.
            root["tamsevo-setup"] = setupFormatVersion;
            // The old source goes first and a new one is added just for a value other than None,
            // so None ends with no such member. The value travels through Python's json.dumps,
            // which turns a dict into JSON text without conversion code here and raises TypeError
            // for what JSON cannot hold.
            root.erase("labSource");
            if (!v.is_none())
                root["labSource"] =
                    nlohmann::json::parse(py::module_::import("json").attr("dumps")(v).cast<std::string>());
            const SetupRead read = parseSetup(root.dump(), builtSetupName);
            if (!read.ok()) throw SetupError(read.error);
            s = read.setup;
        },
        "a source in the table's place, or None (the Wave Generator's table): {'kind':\n"
        "'toneBurst', 'frequency': F, 'periods': N}, a sine of F cycles a step under a smooth\n"
        "envelope N periods long, or {'kind': 'sine', 'frequency': F}, a continuous sine\n"
        "started smoothly, as tamsevo-run's --tone F,N and --sine F");
    // An empty optional and 0 are different settings: None means that the setup gives no pace, 0
    // asks for a run without one.
    checkedProperty(
        setup, "pace", [](const Setup& s) { return s.pace; },
        [](Setup& s, const std::optional<double>& v) { s.pace = v; },
        "steps a second of the program's run (0 flat out, 10 to 100000), or None");
    // The getter returns a copy, so setup.probes.append(5) changes a temporary list. Assign a
    // whole list, or use add_probe.
    checkedProperty(
        setup, "probes", [](const Setup& s) { return s.probes; },
        [](Setup& s, const std::vector<int>& v) { s.probes = v; }, "the probed cells, each once");
    // Each assignment is checked with the other probe as it stands, so the order can matter. Going
    // from 1000 and 2000 to 2500 and 2800, setting the reflect probe first gives 2500 and 2000, a
    // pair in the wrong order; set the transmit probe first.
    checkedProperty(
        setup, "reflect_probe", [](const Setup& s) { return s.spectrum.reflectProbe; },
        [](Setup& s, const std::optional<int>& v) { s.spectrum.reflectProbe = v; },
        "where the spectrum's reflection is measured, or None");
    checkedProperty(
        setup, "transmit_probe", [](const Setup& s) { return s.spectrum.transmitProbe; },
        [](Setup& s, const std::optional<int>& v) { s.spectrum.transmitProbe = v; },
        "where the spectrum's transmission is measured, right of the reflect probe, or None");
    setup.def_property(
        "spectrum_steps",
        [](const Setup& s) -> py::object {
            if (!s.spectrum.steps) return py::none();
            // The automatic choice is stored as a special number in the same field as a count, so
            // it is tested before the plain number is returned; otherwise Python would see that
            // number in place of 'auto'.
            if (*s.spectrum.steps == automaticSpectrumSteps) return py::str("auto");
            return py::int_(*s.spectrum.steps);
        },
        [](Setup& s, const py::object& v) {
            // The type is sorted out here and the value by the reader: 2.5 or True is a TypeError
            // at once, while a word other than 'auto' goes on to the reader. None leaves this
            // null, which withMember takes as removing the member.
            nlohmann::json value;
            if (py::isinstance<py::str>(v))
                value = v.cast<std::string>();
            else if (py::isinstance<py::int_>(v) && !py::isinstance<py::bool_>(v))
                value = v.cast<long long>();
            else if (!v.is_none())
                throw py::type_error("spectrum_steps takes 'auto', a whole number or None");
            s = withMember(s, "spectrum", "steps", value);
        },
        "the steps of each of the spectrum's runs: 'auto' (until the field at both probes has\n"
        "decayed), a count, or None (as the runner's default, 'auto')");
    checkedProperty(
        setup, "scroll", [](const Setup& s) { return s.scroll; },
        [](Setup& s, const std::optional<int>& v) { s.scroll = v; },
        "the first cell the views show, or None");
    // The gain is kept as a float, so a value may come back slightly changed: 0.1 is read back as
    // 0.10000000149011612. Compare with a tolerance.
    checkedProperty(
        setup, "gain", [](const Setup& s) { return static_cast<double>(s.gain); },
        [](Setup& s, double v) { s.gain = static_cast<float>(v); },
        "the field view's saturation level and half-height");
}
