#include "setups/setupfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/boundaries.h"
#include "platform/conversions.h"
#include "platform/printabletext.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char versionKey[] = "tamsevo-setup";
// Far more than a name or a box needs, and few enough that a message or a
// window never meets a megabyte of text.
constexpr std::size_t longestName = 200;
constexpr std::size_t longestDescription = 20000;
constexpr std::size_t longestBoxText = 1000;
constexpr std::size_t mostProfileEntries = 10000;
constexpr std::size_t mostProbes = 64;

struct Refusal {
    std::string member;
    std::string why;
};

[[noreturn]] void refuse(const std::string& member, const std::string& why) { throw Refusal{member, why}; }

const char* typeName(const Json& value)
{
    if (value.is_number_integer()) return "a whole number";
    return value.type_name();
}

// The short form of a value for a message.
std::string shown(const Json& value)
{
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

void expectObject(const Json& value, const std::string& member)
{
    if (!value.is_object()) refuse(member, std::string("is ") + typeName(value) + ", not an object");
}

void expectArray(const Json& value, const std::string& member)
{
    if (!value.is_array()) refuse(member, std::string("is ") + typeName(value) + ", not an array");
}

bool boolean(const Json& value, const std::string& member)
{
    if (!value.is_boolean()) refuse(member, std::string("is ") + typeName(value) + ", not true or false");
    return value.get<bool>();
}

double number(const Json& value, const std::string& member)
{
    if (!value.is_number()) refuse(member, std::string("is ") + typeName(value) + ", not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v)) refuse(member, shown(value) + " is not a finite number");
    return v;
}

long long whole(const Json& value, const std::string& member, long long low, long long high)
{
    const std::string range = " from " + std::to_string(low) + " to " + std::to_string(high);
    if (!value.is_number_integer())
        refuse(member, std::string("is ") + typeName(value) + ", not a whole number" + range);
    // A whole number beyond the signed range arrives unsigned.
    const bool inRange = value.is_number_unsigned()
                             ? value.get<unsigned long long>() <= static_cast<unsigned long long>(high) &&
                                   value.get<long long>() >= low
                             : value.get<long long>() >= low && value.get<long long>() <= high;
    if (!inRange) refuse(member, shown(value) + " is not" + range);
    return value.get<long long>();
}

std::string text(const Json& value, const std::string& member, std::size_t longest)
{
    if (!value.is_string()) refuse(member, std::string("is ") + typeName(value) + ", not a text");
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() > longest) refuse(member, "is longer than " + std::to_string(longest) + " bytes");
    return s;
}

double dielectric(const Json& value, const std::string& member)
{
    const double v = number(value, member);
    if (v < 1 || v > 15) refuse(member, shown(value) + " is not from 1 to 15");
    return v;
}

// "auto", or a count of steps.
std::int32_t spectrumSteps(const Json& value, const std::string& member)
{
    if (value.is_string()) {
        if (value.get_ref<const std::string&>() == "auto") return automaticSpectrumSteps;
        refuse(member, shown(value) + " is not \"auto\" nor a whole number of steps");
    }
    return static_cast<std::int32_t>(whole(value, member, 1, std::numeric_limits<std::int32_t>::max()));
}

int cell(const Json& value, const std::string& member)
{
    return static_cast<int>(whole(value, member, 0, setupLastCell));
}

// Each member of an object through its reader; any other member is refused.
template <typename Readers> void members(const Json& object, const std::string& where, const Readers& readers)
{
    expectObject(object, where.empty() ? "the file" : where);
    for (const auto& [key, value] : object.items()) {
        const std::string member = where.empty() ? key : where + "." + key;
        bool known = false;
        for (const auto& [name, read] : readers)
            if (key == name) {
                read(value, member);
                known = true;
                break;
            }
        if (!known) refuse(printableText(member), "is not a member of a setup file");
    }
}

using Reader = std::function<void(const Json&, const std::string&)>;
using Readers = std::vector<std::pair<std::string, Reader>>;

ProfileEntry profileEntry(const Json& value, const std::string& member)
{
    expectObject(value, member);
    if (value.contains("layers")) {
        ProfileLayers layers;
        bool hasEps = false;
        members(
            value, member,
            Readers{{"layers",
                     [&](const Json& v, const std::string& m) {
                         members(
                             v, m,
                             Readers{{"empty", [&](const Json& x,
                                                   const std::string& n) { layers.empty = number(x, n); }},
                                     {"filled", [&](const Json& x,
                                                    const std::string& n) { layers.filled = number(x, n); }},
                                     {"start", [&](const Json& x,
                                                   const std::string& n) { layers.start = number(x, n); }},
                                     {"number", [&](const Json& x, const std::string& n) {
                                          layers.number = number(x, n);
                                      }}});
                     }},
                    {"eps", [&](const Json& v, const std::string& m) {
                         layers.eps = dielectric(v, m);
                         hasEps = true;
                     }}});
        if (!hasEps) refuse(member, "has no eps");
        return layers;
    }
    ProfileRange range;
    bool hasFrom = false, hasTo = false, hasEps = false;
    members(
        value, member,
        Readers{
            {"from", [&](const Json& v, const std::string& m) { range.first = cell(v, m), hasFrom = true; }},
            {"to", [&](const Json& v, const std::string& m) { range.last = cell(v, m), hasTo = true; }},
            {"eps",
             [&](const Json& v, const std::string& m) { range.eps = dielectric(v, m), hasEps = true; }}});
    if (!hasFrom || !hasTo || !hasEps) refuse(member, "needs from, to and eps, or layers and eps");
    if (range.first > range.last)
        refuse(member,
               "from " + std::to_string(range.first) + " is greater than to " + std::to_string(range.last));
    return range;
}

// Version 3's members (the lossy cells, the matched ends, the lab source),
// each refused in an older file, which cannot hold them.
void needsVersion3(const Json& version, const std::string& member)
{
    if (version < 3) refuse(member, "is not a member of a version " + shown(version) + " setup file (it came with 3)");
}

double lossValue(const Json& value, const std::string& member)
{
    const double v = number(value, member);
    if (!(v >= 0 && v <= largestLossValue))
        refuse(member, shown(value) + " is not from 0 to " + shown(Json(largestLossValue)));
    return v;
}

// {"from": K0, "to": K1, "conductivity": G}, or {"from": K0, "to": K1,
// "plasma": WP, "collision": GAMMA} (the collision rate may be left out: 0).
LossEntry lossEntry(const Json& value, const std::string& member)
{
    expectObject(value, member);
    int first = 0, last = 0;
    bool hasFrom = false, hasTo = false;
    std::optional<double> conductance, plasma, collision;
    members(value, member,
            Readers{{"from", [&](const Json& v, const std::string& m) { first = cell(v, m), hasFrom = true; }},
                    {"to", [&](const Json& v, const std::string& m) { last = cell(v, m), hasTo = true; }},
                    {"conductivity", [&](const Json& v, const std::string& m) { conductance = lossValue(v, m); }},
                    {"plasma", [&](const Json& v, const std::string& m) { plasma = lossValue(v, m); }},
                    {"collision", [&](const Json& v, const std::string& m) { collision = lossValue(v, m); }}});
    if (!hasFrom || !hasTo || (conductance.has_value() == plasma.has_value()) || (conductance && collision))
        refuse(member, "needs from, to and conductivity, or from, to, plasma and collision");
    if (first > last) refuse(member, "from " + std::to_string(first) + " is greater than to " + std::to_string(last));
    if (conductance) return ConductivityRange{first, last, *conductance};
    return MetalRange{first, last, *plasma, collision.value_or(0)};
}

std::vector<LossEntry> lossEntries(const Json& value, const std::string& member)
{
    expectArray(value, member);
    if (value.size() > mostProfileEntries)
        refuse(member, "has more than " + std::to_string(mostProfileEntries) + " entries");
    std::vector<LossEntry> entries;
    for (std::size_t k = 0; k < value.size(); ++k)
        entries.push_back(lossEntry(value[k], member + "[" + std::to_string(k) + "]"));
    return entries;
}

int matchedCells(const Json& value, const std::string& member)
{
    return static_cast<int>(whole(value, member, 0, mostMatchedCells));
}

// {"kind": "toneBurst", "frequency": F, "periods": N} or {"kind": "sine",
// "frequency": F}, checked at the program's Courant factor of 0.5.
LabSource labSource(const Json& value, const std::string& member)
{
    LabSource source;
    std::optional<double> periods;
    bool hasKind = false, hasFrequency = false;
    members(value, member,
            Readers{{"kind",
                     [&](const Json& v, const std::string& m) {
                         const std::string kind = text(v, m, longestBoxText);
                         if (kind == "toneBurst")
                             source.kind = LabSourceKind::toneBurst;
                         else if (kind == "sine")
                             source.kind = LabSourceKind::sine;
                         else
                             refuse(m, "'" + printableText(kind) + "' is not toneBurst or sine");
                         hasKind = true;
                     }},
                    {"frequency",
                     [&](const Json& v, const std::string& m) {
                         source.frequency = number(v, m);
                         hasFrequency = true;
                     }},
                    {"periods", [&](const Json& v, const std::string& m) { periods = number(v, m); }}});
    if (!hasKind || !hasFrequency || (source.kind == LabSourceKind::toneBurst) != periods.has_value())
        refuse(member, "needs kind toneBurst, frequency and periods, or kind sine and frequency");
    source.periods = periods.value_or(0);
    if (const std::string problem = labSourceProblem(source, 0.5f); !problem.empty()) refuse(member, problem);
    return source;
}

bool usesVersion3(const Setup& setup)
{
    return !setup.losses.empty() || setup.matchedLeft != 0 || setup.matchedRight != 0 ||
           setup.labSource.kind != LabSourceKind::none;
}

void writeVersion3(OrderedJson& root, const Setup& setup)
{
    if (setup.labSource.kind != LabSourceKind::none) {
        OrderedJson& source = root["labSource"];
        const bool burst = setup.labSource.kind == LabSourceKind::toneBurst;
        source["kind"] = burst ? "toneBurst" : "sine";
        source["frequency"] = setup.labSource.frequency;
        if (burst) source["periods"] = setup.labSource.periods;
    }
    if (setup.matchedLeft != 0) root["matchedLeft"] = setup.matchedLeft;
    if (setup.matchedRight != 0) root["matchedRight"] = setup.matchedRight;
    if (setup.losses.empty()) return;
    OrderedJson losses = OrderedJson::array();
    for (const LossEntry& entry : setup.losses) {
        OrderedJson e;
        if (const auto* range = std::get_if<ConductivityRange>(&entry)) {
            e["from"] = range->first;
            e["to"] = range->last;
            e["conductivity"] = range->conductance;
        } else {
            const auto& metal = std::get<MetalRange>(entry);
            e["from"] = metal.first;
            e["to"] = metal.last;
            e["plasma"] = metal.plasmaFrequency;
            e["collision"] = metal.collisionRate;
        }
        losses.push_back(e);
    }
    root["losses"] = losses;
}

void waveGenerator(const Json& value, const std::string& member, WaveSettings& wave)
{
    members(
        value, member,
        Readers{{"timeSteps",
                 [&](const Json& v, const std::string& m) {
                     wave.timeStepsText = text(v, m, longestBoxText);
                     // The window rewrites any other count into this range.
                     const std::int32_t count = roundToInt32(Val(wave.timeStepsText));
                     if (count < 1 || count > 1000)
                         refuse(m, "'" + printableText(wave.timeStepsText) +
                                       "' is not a number of samples from 1 to 1000");
                 }},
                {"realTime", [&](const Json& v,
                                 const std::string& m) { wave.realTimeText = text(v, m, longestBoxText); }},
                {"timeSlider",
                 [&](const Json& v, const std::string& m) {
                     wave.timeSliderPosition = static_cast<int>(whole(v, m, 1, 6));
                 }},
                {"optionChecked",
                 [&](const Json& v, const std::string& m) {
                     expectArray(v, m);
                     if (v.size() != 5) refuse(m, "has " + std::to_string(v.size()) + " entries, not 5");
                     for (std::size_t k = 0; k < 5; ++k)
                         wave.optionChecked[k] = boolean(v[k], m + "[" + std::to_string(k) + "]");
                 }},
                {"magnitude",
                 [&](const Json& v, const std::string& m) {
                     expectArray(v, m);
                     if (v.size() != 5) refuse(m, "has " + std::to_string(v.size()) + " entries, not 5");
                     for (std::size_t k = 0; k < 5; ++k)
                         wave.magnText[k] = text(v[k], m + "[" + std::to_string(k) + "]", longestBoxText);
                 }},
                {"sigma",
                 [&](const Json& v, const std::string& m) { wave.sigmaText = text(v, m, longestBoxText); }},
                {"superpos", [&](const Json& v, const std::string& m) {
                     wave.superposText = text(v, m, longestBoxText);
                 }}});
}

Setup setupOf(const Json& root)
{
    expectObject(root, "the file");
    if (!root.contains(versionKey)) refuse(versionKey, "is missing: this is not a setup file");
    const Json& version = root[versionKey];
    if (!version.is_number_integer() || version < oldestSetupFormatVersion || version > setupFormatVersion)
        refuse(versionKey, "version " + shown(version) + " is unknown; this program reads versions " +
                               std::to_string(oldestSetupFormatVersion) + " to " +
                               std::to_string(setupFormatVersion));
    Setup setup;
    members(
        root, "",
        Readers{
            {versionKey, [](const Json&, const std::string&) {}},
            {"name", [&](const Json& v, const std::string& m) { setup.name = text(v, m, longestName); }},
            {"description",
             [&](const Json& v, const std::string& m) {
                 setup.description = text(v, m, longestDescription);
             }},
            {"profile",
             [&](const Json& v, const std::string& m) {
                 expectArray(v, m);
                 if (v.size() > mostProfileEntries)
                     refuse(m, "has more than " + std::to_string(mostProfileEntries) + " entries");
                 for (std::size_t k = 0; k < v.size(); ++k)
                     setup.profile.push_back(profileEntry(v[k], m + "[" + std::to_string(k) + "]"));
             }},
            {"waveGenerator", [&](const Json& v, const std::string& m) { waveGenerator(v, m, setup.wave); }},
            {"absorbLeft", [&](const Json& v, const std::string& m) { setup.absorbLeft = boolean(v, m); }},
            {"absorbRight", [&](const Json& v, const std::string& m) { setup.absorbRight = boolean(v, m); }},
            {"matchedLeft",
             [&](const Json& v, const std::string& m) { needsVersion3(version, m), setup.matchedLeft = matchedCells(v, m); }},
            {"matchedRight",
             [&](const Json& v, const std::string& m) { needsVersion3(version, m), setup.matchedRight = matchedCells(v, m); }},
            {"losses", [&](const Json& v, const std::string& m) { needsVersion3(version, m), setup.losses = lossEntries(v, m); }},
            {"labSource",
             [&](const Json& v, const std::string& m) { needsVersion3(version, m), setup.labSource = labSource(v, m); }},
            {"sourcePlay",
             [&](const Json& v, const std::string& m) {
                 const std::string s = text(v, m, longestBoxText);
                 if (s == "repeat")
                     setup.play = SourcePlay::repeat;
                 else if (s == "once")
                     setup.play = SourcePlay::once;
                 else
                     refuse(m, "'" + printableText(s) + "' is not repeat or once");
             }},
            {"injection",
             [&](const Json& v, const std::string& m) {
                 const std::string s = text(v, m, longestBoxText);
                 if (s == "hard")
                     setup.injection = SourceInjection::hard;
                 else if (s == "transparent")
                     setup.injection = SourceInjection::transparent;
                 else
                     refuse(m, "'" + printableText(s) + "' is not hard or transparent");
             }},
            {"pace",
             [&](const Json& v, const std::string& m) {
                 const double pace = number(v, m);
                 setup.pace = pace;
                 if (pace != 0 && !(pace >= 10 && pace <= 100000))
                     refuse(m, shown(v) + " is not 0 (flat out) nor from 10 to 100000 steps a second");
             }},
            {"probes",
             [&](const Json& v, const std::string& m) {
                 expectArray(v, m);
                 if (v.size() > mostProbes)
                     refuse(m, "has more than " + std::to_string(mostProbes) + " probes");
                 for (std::size_t k = 0; k < v.size(); ++k) {
                     const int c = cell(v[k], m + "[" + std::to_string(k) + "]");
                     for (int earlier : setup.probes)
                         if (earlier == c)
                             refuse(m + "[" + std::to_string(k) + "]",
                                    "cell " + std::to_string(c) + " is given twice");
                     setup.probes.push_back(c);
                 }
             }},
            {"spectrum",
             [&](const Json& v, const std::string& m) {
                 members(v, m,
                         Readers{{"reflect",
                                  [&](const Json& x, const std::string& n) {
                                      setup.spectrum.reflectProbe = cell(x, n);
                                  }},
                                 {"transmit",
                                  [&](const Json& x, const std::string& n) {
                                      setup.spectrum.transmitProbe = cell(x, n);
                                  }},
                                 {"steps", [&](const Json& x, const std::string& n) {
                                      setup.spectrum.steps = spectrumSteps(x, n);
                                  }}});
                 const SpectrumSettings& s = setup.spectrum;
                 if (s.reflectProbe && s.transmitProbe && *s.transmitProbe <= *s.reflectProbe)
                     refuse(m + ".transmit", "cell " + std::to_string(*s.transmitProbe) +
                                                 " is not right of the reflect probe at cell " +
                                                 std::to_string(*s.reflectProbe));
             }},
            {"scroll", [&](const Json& v, const std::string& m) { setup.scroll = cell(v, m); }},
            {"gain", [&](const Json& v, const std::string& m) {
                 const double g = number(v, m);
                 if (!(g > 0 && g <= 1e6)) refuse(m, shown(v) + " is not greater than 0 and at most 1000000");
                 setup.gain = static_cast<float>(g);
             }}});
    return setup;
}

std::string fileRefusal(const std::string& fileName, const std::string& member, const std::string& why)
{
    return printableText(fileName) + ": " + (member.empty() ? "" : member + ": ") + printableText(why);
}

} // namespace

SetupRead parseSetup(std::string_view text, const std::string& fileName)
{
    SetupRead read;
    if (text.size() > largestSetupFile) {
        read.error = fileRefusal(fileName, "",
                                 "is more than " + std::to_string(largestSetupFile) +
                                     " bytes, too large for a setup file");
        return read;
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // A parse error, or a number too large for a double.
        // The library's own message names the line and column; its tag goes.
        std::string why = error.what();
        if (const std::size_t tag = why.find("] "); tag != std::string::npos) why = why.substr(tag + 2);
        read.error = fileRefusal(fileName, "", "not JSON: " + why);
        return read;
    }
    try {
        read.setup = setupOf(root);
    } catch (const Refusal& refusal) {
        read.setup = Setup();
        read.error = fileRefusal(fileName, refusal.member, refusal.why);
    }
    return read;
}

SetupRead readSetupFile(const std::string& path)
{
    SetupRead read;
    const auto fail = [&](const std::string& why) {
        read.error = printableText(path) + ": " + why;
        return read;
    };
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code) return fail(code.message());
    // A pipe or a device could block or never end.
    if (!std::filesystem::is_regular_file(status)) return fail("is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) return fail(code.message());
    if (size > largestSetupFile)
        return fail("is " + std::to_string(size) + " bytes; a setup file is at most " +
                    std::to_string(largestSetupFile));
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be opened");
    // Read to the bound only: the file may grow while it is read.
    std::string text(largestSetupFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return fail("cannot be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseSetup(text, path);
}

std::string setupText(const Setup& setup)
{
    OrderedJson root;
    root[versionKey] = usesVersion3(setup) ? setupFormatVersion : plainSetupFormatVersion;
    root["name"] = setup.name;
    root["description"] = setup.description;
    OrderedJson profile = OrderedJson::array();
    for (const ProfileEntry& entry : setup.profile) {
        OrderedJson e;
        if (const auto* range = std::get_if<ProfileRange>(&entry)) {
            e["from"] = range->first;
            e["to"] = range->last;
            e["eps"] = range->eps;
        } else {
            const auto& layers = std::get<ProfileLayers>(entry);
            e["layers"] = {{"empty", layers.empty},
                           {"filled", layers.filled},
                           {"start", layers.start},
                           {"number", layers.number}};
            e["eps"] = layers.eps;
        }
        profile.push_back(e);
    }
    root["profile"] = profile;
    const WaveSettings& wave = setup.wave;
    OrderedJson& generator = root["waveGenerator"];
    generator["timeSteps"] = wave.timeStepsText;
    generator["realTime"] = wave.realTimeText;
    generator["timeSlider"] = wave.timeSliderPosition;
    generator["optionChecked"] = OrderedJson::array();
    generator["magnitude"] = OrderedJson::array();
    for (int k = 0; k < 5; ++k) {
        generator["optionChecked"].push_back(wave.optionChecked[k]);
        generator["magnitude"].push_back(wave.magnText[k]);
    }
    generator["sigma"] = wave.sigmaText;
    generator["superpos"] = wave.superposText;
    root["absorbLeft"] = setup.absorbLeft;
    root["absorbRight"] = setup.absorbRight;
    writeVersion3(root, setup);
    root["sourcePlay"] = setup.play == SourcePlay::once ? "once" : "repeat";
    root["injection"] = setup.injection == SourceInjection::transparent ? "transparent" : "hard";
    if (setup.pace) root["pace"] = *setup.pace;
    root["probes"] = setup.probes;
    OrderedJson spectrum = OrderedJson::object();
    if (setup.spectrum.reflectProbe) spectrum["reflect"] = *setup.spectrum.reflectProbe;
    if (setup.spectrum.transmitProbe) spectrum["transmit"] = *setup.spectrum.transmitProbe;
    if (setup.spectrum.steps) {
        if (*setup.spectrum.steps == automaticSpectrumSteps)
            spectrum["steps"] = "auto";
        else
            spectrum["steps"] = *setup.spectrum.steps;
    }
    root["spectrum"] = spectrum;
    if (setup.scroll) root["scroll"] = *setup.scroll;
    root["gain"] = static_cast<double>(setup.gain);
    // Texts that are not UTF-8 are written with replacement characters, not refused.
    return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
}
