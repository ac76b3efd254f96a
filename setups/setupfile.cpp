/*
 * Reads setups from JSON text or a file and writes them back as text. readSetupFile opens the file
 * and reads a bounded amount, then parseSetup parses it under a ParseWatch and passes the tree to
 * setupOf, which sends each member to a reader that checks it before storing it in a Setup. A
 * check that fails throws a Refusal from however deep it is, and parseSetup turns it into the one
 * error message of the SetupRead. setupText goes the other way, so its member names, value forms
 * and version rule must stay in step with the readers'.
 */
#include "setups/setupfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>

#include "engine/boundaries.h"
#include "platform/conversions.h"
#include "platform/printabletext.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Marks a JSON object as a setup file and carries its format version. setupOf looks it up before
// any other member, because the version decides which of the others may appear.
constexpr const char versionKey[] = "tamsevo-setup";
// Far more than a name or a box needs, and few enough that a message or a
// window never meets a megabyte of text.
constexpr std::size_t longestName = 200;
constexpr std::size_t longestDescription = 20000;
// Also bounds the keywords of kind, sourcePlay and injection, which are read through text() like a
// box's contents.
constexpr std::size_t longestBoxText = 1000;
// Used for the losses list as well as for the profile.
constexpr std::size_t mostProfileEntries = 10000;
// Also keeps the search for a repeated probe cheap: each probe is compared with the earlier ones,
// at most 64 * 63 / 2 = 2016 comparisons.
constexpr std::size_t mostProbes = 64;

// Far deeper than any member of the format nests, and shallow enough that
// nothing read or shown of a file meets a value nested deeper.
constexpr int deepestNesting = 64;

// What the readers and ParseWatch throw: the path of the member, such as profile[0].eps, and the
// rest of the sentence about it. It does not derive from std::exception, so a handler has to name
// it; parseSetup does so around both the parse and setupOf.
struct Refusal {
    std::string member;
    std::string why;
};

// Being noreturn, it lets a reader carry on after a failed check as if the check had held, with no
// error value to pass back.
[[noreturn]] void refuse(const std::string& member, const std::string& why) { throw Refusal{member, why}; }

const char* typeName(const Json& value)
{
    // The library calls 3 and 2.5 both "number"; naming the integers apart keeps a message such as
    // "is a whole number, not a text" exact. Unsigned values count as integers here too.
    if (value.is_number_integer()) return "a whole number";
    return value.type_name();
}

// The short form of a value for a message: at most about longestExcerpt
// characters, written with a stack of its own, so that a value nested
// however deep costs no more than a short one.
std::string shown(const Json& value)
{
    // A string is cut before it is dumped, so a huge one is never escaped in full. By default dump
    // throws on text that is not UTF-8, which a cut could cause, hence the replacing handler.
    const auto scalar = [](const Json& v) {
        if (!v.is_string()) return v.dump();
        const std::string& s = v.get_ref<const std::string&>();
        // A cut text may end inside a character: it is written replaced.
        return Json(s.substr(0, std::min(s.size(), longestExcerpt)))
            .dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // A container whose opening bracket is written, and the child to write next. A vector of these
    // stands in for recursion.
    struct Open {
        const Json* container;
        Json::const_iterator next;
    };
    std::vector<Open> open;
    std::string text;
    const Json* now = &value;
    // Each turn either writes the value in now or, when now is null, lets the innermost open
    // container decide: close it, or pick its next child. {"a": [1, 2]} gives {, then "a": and [,
    // then 1, then a comma and 2, then ] and }. The loop also ends once the text is past the
    // limit, so the work does not grow with the size of the value.
    while (text.size() <= longestExcerpt) {
        if (now) {
            if (now->is_structured()) {
                text += now->is_object() ? '{' : '[';
                open.push_back({now, now->cbegin()});
            } else {
                text += scalar(*now);
            }
            now = nullptr;
            continue;
        }
        if (open.empty()) break;
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            text += top.container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin()) text += ", ";
        if (top.container->is_object()) text += scalar(Json(top.next.key())) + ": ";
        // The child is only noted here and written on the next turn. That turn may push onto open
        // and move its elements, so top must not be used beyond the advance of next.
        now = &*top.next;
        ++top.next;
    }
    if (text.size() > longestExcerpt || now || !open.empty()) {
        // Cut at a character's first byte, so that the message stays UTF-8.
        std::size_t end = std::min(text.size(), longestExcerpt);
        while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        text = text.substr(0, end) + "...";
    }
    return printableText(text);
}

// Like the other readers, it tests the type before anything is fetched. The library's own type
// errors would pass through parseSetup's second try, which catches only Refusal.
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

// Whole numbers are accepted too and converted, so 3 and 3.0 both serve as a dielectric constant
// or a frequency.
double number(const Json& value, const std::string& member)
{
    if (!value.is_number()) refuse(member, std::string("is ") + typeName(value) + ", not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v)) refuse(member, shown(value) + " is not a finite number");
    return v;
}

// Both bounds are inclusive. A number written with a fraction, even 3.0, is stored by the parser
// as floating point and refused, so counts and cells have to be written as 3.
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
    // Reached only by values within low and high, so the conversion to signed is exact. The
    // callers' casts to int or int32_t lose nothing either, as the bounds they pass fit those
    // types.
    return value.get<long long>();
}

// The limit counts bytes, not characters: a text of 150 two-byte characters is 300 bytes and too
// long for a name of at most 200.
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
    // The count starts at 1, so a plain 0 is refused although automaticSpectrumSteps is 0. In a
    // file only "auto" asks for the automatic length.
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
    // Members are read in the order of the file's object, not of the table. A reader therefore
    // cannot rely on another having run, and rules that join two members are checked by the caller
    // after this returns.
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const auto& [name, read] : readers)
            if (key == name) {
                // The reader gets the full path for its messages: inside profile[0] the member eps
                // becomes profile[0].eps, while at the root, where the path is empty, it is the
                // key alone.
                read(value, where.empty() ? key : where + "." + key);
                known = true;
                break;
            }
        // The name as far as a message quotes it: it may be megabytes long.
        if (!known)
            refuse((where.empty() ? "" : where + ".") + printableExcerpt(key),
                   "is not a member of a setup file");
    }
}

using Reader = std::function<void(const Json&, const std::string&)>;
using Readers = std::vector<std::pair<std::string, Reader>>;

// The presence of layers picks the form, and each form has its own table. An entry that mixes
// them, such as layers with from, is refused because from is unknown to the layers table.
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
        // Only eps is demanded here: a part left out of layers (empty, filled, start or number)
        // keeps its default of 0.
        if (!hasEps) refuse(member, "has no eps");
        return layers;
    }
    ProfileRange range;
    // Flags, because the defaults are valid values: a missing from would otherwise pass as cell 0,
    // and a missing eps as 1.
    bool hasFrom = false, hasTo = false, hasEps = false;
    members(
        value, member,
        Readers{
            {"from", [&](const Json& v, const std::string& m) { range.first = cell(v, m), hasFrom = true; }},
            {"to", [&](const Json& v, const std::string& m) { range.last = cell(v, m), hasTo = true; }},
            {"eps",
             [&](const Json& v, const std::string& m) { range.eps = dielectric(v, m), hasEps = true; }}});
    if (!hasFrom || !hasTo || !hasEps) refuse(member, "needs from, to and eps, or layers and eps");
    // Checked once both ends are known, as to may come before from in the file. Equal ends are
    // allowed and name a single cell.
    if (range.first > range.last)
        refuse(member,
               "from " + std::to_string(range.first) + " is greater than to " + std::to_string(range.last));
    return range;
}

// Version 3's members (the lossy cells, the matched ends, the lab source),
// each refused in an older file, which cannot hold them.
void needsVersion3(const Json& version, const std::string& member)
{
    // setupOf has already found the version to be a whole number in the known range, so this
    // comparison is numeric. The mere presence of the member counts: a version 2 file with
    // matchedLeft 0 is refused too, although 0 is the default.
    if (version < 3)
        refuse(member, "is not a member of a version " + shown(version) + " setup file (it came with 3)");
}

// Serves the conductivity, the plasma frequency and the collision rate alike. Zero is allowed, and
// a negative value is refused for each of them.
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
    // Optionals keep a value given as 0 apart from one left out, which the choice between the two
    // kinds of entry depends on.
    std::optional<double> conductance, plasma, collision;
    members(
        value, member,
        Readers{{"from", [&](const Json& v, const std::string& m) { first = cell(v, m), hasFrom = true; }},
                {"to", [&](const Json& v, const std::string& m) { last = cell(v, m), hasTo = true; }},
                {"conductivity", [&](const Json& v, const std::string& m) { conductance = lossValue(v, m); }},
                {"plasma", [&](const Json& v, const std::string& m) { plasma = lossValue(v, m); }},
                {"collision", [&](const Json& v, const std::string& m) { collision = lossValue(v, m); }}});
    // Equal has_value() results mean that conductivity and plasma are both given or both missing,
    // and either is refused. So {"conductivity": 0.1, "collision": 0.2} fails on the last test,
    // while plasma alone passes and gets a collision rate of 0.
    if (!hasFrom || !hasTo || (conductance.has_value() == plasma.has_value()) || (conductance && collision))
        refuse(member, "needs from, to and conductivity, or from, to, plasma and collision");
    if (first > last)
        refuse(member, "from " + std::to_string(first) + " is greater than to " + std::to_string(last));
    // After the check above exactly one of conductance and plasma holds a value, so plasma can be
    // dereferenced below without another test.
    if (conductance) return ConductivityRange{first, last, *conductance};
    return MetalRange{first, last, *plasma, collision.value_or(0)};
}

std::vector<LossEntry> lossEntries(const Json& value, const std::string& member)
{
    expectArray(value, member);
    if (value.size() > mostProfileEntries)
        refuse(member, "has more than " + std::to_string(mostProfileEntries) + " entries");
    std::vector<LossEntry> entries;
    // The index goes into the path, so a fault in the third entry is reported under losses[2].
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
    // Held apart from the source until the kind is known, since periods may come before kind in
    // the file.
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
                             refuse(m, "'" + printableExcerpt(kind) + "' is not toneBurst or sine");
                         hasKind = true;
                     }},
                    {"frequency",
                     [&](const Json& v, const std::string& m) {
                         source.frequency = number(v, m);
                         hasFrequency = true;
                     }},
                    {"periods", [&](const Json& v, const std::string& m) { periods = number(v, m); }}});
    // A tone burst must have periods and a sine must not: the last test compares "is a burst" with
    // "has periods" and refuses when they differ, so a sine with periods fails just as a burst
    // without them does.
    if (!hasKind || !hasFrequency || (source.kind == LabSourceKind::toneBurst) != periods.has_value())
        refuse(member, "needs kind toneBurst, frequency and periods, or kind sine and frequency");
    source.periods = periods.value_or(0);
    // The limits on the values themselves come from labSourceProblem; an empty text from it means
    // that the source can be used.
    if (const std::string problem = labSourceProblem(source, 0.5f); !problem.empty()) refuse(member, problem);
    return source;
}

// Has to cover each member that setupOf guards with needsVersion3 and that writeVersion3 writes.
// If one were left out here, a setup using only that member would be labelled version 2 and then
// refused when read back.
bool usesVersion3(const Setup& setup)
{
    return !setup.losses.empty() || setup.matchedLeft != 0 || setup.matchedRight != 0 ||
           setup.labSource.kind != LabSourceKind::none;
}

void writeVersion3(OrderedJson& root, const Setup& setup)
{
    if (setup.labSource.kind != LabSourceKind::none) {
        // ordered_json keeps its members in a vector, so this reference holds only until another
        // member is added to root. The source is finished before matchedLeft follows.
        OrderedJson& source = root["labSource"];
        const bool burst = setup.labSource.kind == LabSourceKind::toneBurst;
        source["kind"] = burst ? "toneBurst" : "sine";
        source["frequency"] = setup.labSource.frequency;
        if (burst) source["periods"] = setup.labSource.periods;
    }
    // Zero is what the reader assumes for a missing member, so it is left out, and a file that
    // uses only one of these features shows only that one.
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
            // std::get throws if the entry is neither kind, so another alternative in LossEntry
            // needs a branch of its own here, and a form in lossEntry.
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

// Writes into the settings it is given, so a box the file does not mention keeps the default it
// had in the new Setup.
void waveGenerator(const Json& value, const std::string& member, WaveSettings& wave)
{
    members(
        value, member,
        Readers{{"timeSteps",
                 [&](const Json& v, const std::string& m) {
                     // The box's text is what is kept, not the number read from it, so that the
                     // box shows again just what was saved. The count below serves only to check
                     // it.
                     wave.timeStepsText = text(v, m, longestBoxText);
                     // The window rewrites any other count into this range.
                     const std::int32_t count = roundToInt32(Val(wave.timeStepsText));
                     if (count < 1 || count > 1000)
                         refuse(m, "'" + printableExcerpt(wave.timeStepsText) +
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
                     // A shorter list is refused rather than filled up, and the loop can then
                     // index both the list and the five boxes without further checks.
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
    // The type is tested first: the library also orders values of different types, so a text in
    // this place would otherwise be compared by its type and not as a version.
    if (!version.is_number_integer() || version < oldestSetupFormatVersion || version > setupFormatVersion)
        refuse(versionKey, "version " + shown(version) + " is unknown; this program reads versions " +
                               std::to_string(oldestSetupFormatVersion) + " to " +
                               std::to_string(setupFormatVersion));
    Setup setup;
    // The version, already checked, is listed with an empty reader, since a key absent from the
    // table is refused as unknown. No other member is required: whatever the file leaves out keeps
    // the default in Setup.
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
             [&](const Json& v, const std::string& m) {
                 // The comma runs the version check before the value is read, so an older file is
                 // told that the member came later and not that its value is wrong. The three
                 // members below do the same.
                 needsVersion3(version, m), setup.matchedLeft = matchedCells(v, m);
             }},
            {"matchedRight",
             [&](const Json& v, const std::string& m) {
                 needsVersion3(version, m), setup.matchedRight = matchedCells(v, m);
             }},
            {"losses",
             [&](const Json& v, const std::string& m) {
                 needsVersion3(version, m), setup.losses = lossEntries(v, m);
             }},
            {"labSource",
             [&](const Json& v, const std::string& m) {
                 needsVersion3(version, m), setup.labSource = labSource(v, m);
             }},
            {"sourcePlay",
             [&](const Json& v, const std::string& m) {
                 const std::string s = text(v, m, longestBoxText);
                 if (s == "repeat")
                     setup.play = SourcePlay::repeat;
                 else if (s == "once")
                     setup.play = SourcePlay::once;
                 else
                     refuse(m, "'" + printableExcerpt(s) + "' is not repeat or once");
             }},
            {"injection",
             [&](const Json& v, const std::string& m) {
                 const std::string s = text(v, m, longestBoxText);
                 if (s == "hard")
                     setup.injection = SourceInjection::hard;
                 else if (s == "transparent")
                     setup.injection = SourceInjection::transparent;
                 else
                     refuse(m, "'" + printableExcerpt(s) + "' is not hard or transparent");
             }},
            {"pace",
             [&](const Json& v, const std::string& m) {
                 const double pace = number(v, m);
                 setup.pace = pace;
                 // Zero stands for flat out and is let through by itself. Otherwise both ends
                 // count: 10 and 100000 pass, 5 is refused, and so is any negative pace.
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
                     // The probes read so far are the only ones in the list, since ParseWatch has
                     // refused a second probes member. They keep the file's order.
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
                 // Checked after the whole object, as either probe may come first. Equal cells are
                 // refused too: with reflect at 500, transmit has to be 501 or more. With only one
                 // of them given there is nothing to compare.
                 if (s.reflectProbe && s.transmitProbe && *s.transmitProbe <= *s.reflectProbe)
                     refuse(m + ".transmit", "cell " + std::to_string(*s.transmitProbe) +
                                                 " is not right of the reflect probe at cell " +
                                                 std::to_string(*s.reflectProbe));
             }},
            {"scroll", [&](const Json& v, const std::string& m) { setup.scroll = cell(v, m); }},
            {"gain", [&](const Json& v, const std::string& m) {
                 const double g = number(v, m);
                 if (!(g > 0 && g <= 1e6)) refuse(m, shown(v) + " is not greater than 0 and at most 1000000");
                 // The view keeps it in single precision and divides by it.
                 const float kept = static_cast<float>(g);
                 // A value such as 1e-40 is greater than 0 as a double, but as a float it is
                 // subnormal, so the test has to be made on the converted value.
                 if (!std::isnormal(kept))
                     refuse(m, shown(v) + " is too small for the view's single precision (1.2e-38 at least)");
                 setup.gain = kept;
             }}});
    return setup;
}

// Watches the parse as it goes, before any value of the file is read or
// shown: a value nested beyond deepestNesting and a member named twice in
// one object (which JSON leaves to the reader, and this one never lets the
// last silently win) are refused.
class ParseWatch {
public:
    // Called by the parser at each event. Returning true keeps the value in the tree; false would
    // drop it without a word, so objections are thrown as a Refusal, which leaves the parse at
    // once.
    bool event(int depth, Json::parse_event_t event, const Json& parsed)
    {
        using Event = Json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            // The outermost container starts at depth 0, so depths 0 to 63 pass, which makes 64
            // levels, and the 65th is refused before its contents are read.
            if (depth >= deepestNesting)
                refuse("", "holds values nested more than " + std::to_string(deepestNesting) +
                               " deep, far deeper than a setup file's");
            levels.push_back({event == Event::object_start, {}, {}, 0});
            break;
        case Event::key: {
            Level& object = levels.back();
            object.key = parsed.get_ref<const std::string&>();
            // The key is stored in the level first, because path() reads it from there to name the
            // repeated member.
            if (!object.keys.insert(object.key).second) refuse(path(), "is given twice");
            break;
        }
        case Event::object_end:
        case Event::array_end:
            // The ended container is taken off first, so that counted() moves on the index of the
            // array around it and not its own.
            levels.pop_back();
            counted();
            break;
        case Event::value:
            counted();
            break;
        }
        return true;
    }

private:
    // One object or array still open in the parse; the last in levels is the innermost. Together
    // they spell out the path of the member being read.
    struct Level {
        bool object;
        std::set<std::string> keys; // of an object, so far
        std::string key;            // of an object: its member being read
        std::size_t index;          // of an array: its entry being read
    };
    std::vector<Level> levels;

    // A value ended: an array's next one is the next entry.
    void counted()
    {
        // In [1, [2], 3] the outer index is 1 after the value 1, 2 after the inner array ends, and
        // 3 after the last value. Levels that are objects are named by their key and need no
        // count.
        if (!levels.empty() && !levels.back().object) ++levels.back().index;
    }
    // The member being read, as the reader's messages name it.
    std::string path() const
    {
        // For an eps repeated in the first profile entry, the levels hold the key profile, the
        // index 0 and the key eps, which gives profile[0].eps, the same form that members()
        // builds.
        std::string text;
        for (const Level& level : levels) {
            if (!level.object)
                text += "[" + std::to_string(level.index) + "]";
            else
                text += (text.empty() ? "" : ".") + printableExcerpt(level.key);
        }
        // Deep in long names: the end of the path, which names the member.
        if (text.size() > 2 * longestExcerpt) {
            std::size_t from = text.size() - 2 * longestExcerpt;
            while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xc0) == 0x80) ++from;
            text = "..." + text.substr(from);
        }
        return text;
    }
};

// The parser's own message, with at most an excerpt of the text it last read:
// an unended text may be megabytes long.
std::string parseError(const Json::exception& error)
{
    std::string why = error.what();
    // The library's own message names the line and column; its tag goes.
    if (const std::size_t tag = why.find("] "); tag != std::string::npos) why = why.substr(tag + 2);
    const std::string lastRead = "last read: '";
    const std::size_t from = why.find(lastRead);
    // Messages without this part quote nothing from the file at length and are returned as they
    // are.
    if (from == std::string::npos) return why;
    const std::size_t start = from + lastRead.size();
    // The text read ends before what the parser expected, if it says, else
    // at the message's last quote. The text read may itself hold "'; expected":
    // the parser's own words are the last ones, and short.
    std::size_t to = why.rfind("'; expected");
    // When the words found lie more than 80 bytes from the end, they are taken to be part of the
    // quoted file text, and the message's last quote marks the end instead.
    if (to == std::string::npos || to < start || why.size() - to > 80) to = why.rfind('\'');
    if (to != std::string::npos && to >= start)
        why.replace(start, to - start, printableExcerpt(std::string_view(why).substr(start, to - start)));
    return why;
}

// An empty member is for complaints about the file as a whole, giving "name: why" instead of
// "name: member: why".
std::string fileRefusal(const std::string& fileName, const std::string& member, const std::string& why)
{
    return printableText(fileName) + ": " + (member.empty() ? "" : member + ": ") + printableText(why);
}

} // namespace

// Either setup holds what was read or error says why not; after a refusal the setup is left at its
// defaults. The checks run from cheap to dear: the size, then a NUL, then the parse, then the
// members.
SetupRead parseSetup(std::string_view text, const std::string& fileName)
{
    SetupRead read;
    if (text.size() > largestSetupFile) {
        read.error = fileRefusal(fileName, "",
                                 "is more than " + std::to_string(largestSetupFile) +
                                     " bytes, too large for a setup file");
        return read;
    }
    // The parser would take a NUL for the end of the text and ignore the rest.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        read.error = fileRefusal(
            fileName, "", "holds a NUL byte at byte " + std::to_string(nul) + ": a setup file is text");
        return read;
    }
    Json root;
    ParseWatch watch;
    try {
        // The watch is captured by reference because it carries the open levels from one event to
        // the next. A Refusal it throws passes through the parser unchanged to the second handler
        // below.
        root = Json::parse(text.begin(), text.end(),
                           [&watch](int depth, Json::parse_event_t event, Json& parsed) {
                               return watch.event(depth, event, parsed);
                           });
    } catch (const Json::exception& error) {
        // A parse error, or a number too large for a double.
        read.error = fileRefusal(fileName, "", "not JSON: " + parseError(error));
        return read;
    } catch (const Refusal& refusal) {
        read.error = fileRefusal(fileName, refusal.member, refusal.why);
        return read;
    }
    // A separate try, since from here on the JSON is known to be well formed and only a reader's
    // Refusal is expected.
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
    // Without waiting, so that a pipe put in the file's place after a look
    // at its kind blocks nothing: what is opened is what is looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return fail(std::generic_category().message(errno));
    // Closes the descriptor on each way out below. It is made only after the open has succeeded,
    // so it never holds a negative descriptor.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    // Asks the open descriptor and not the path, so the kind and size belong to the very file that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) return fail(std::generic_category().message(errno));
    // A pipe or a device could block or never end.
    if (!S_ISREG(status.st_mode)) return fail("is not a regular file");
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > largestSetupFile)
        return fail("is " + std::to_string(size) + " bytes; a setup file is at most " +
                    std::to_string(largestSetupFile));
    // As much as the file holds and one byte more, which tells a file that
    // grew since; a grown one is read on in small steps, to the bound only.
    std::string text;
    // For a file of 100 bytes 101 are asked for: the first read usually brings 100, and the next
    // asks for the one left and gets 0, the end. If that byte does arrive, the file has grown.
    std::size_t wanted = static_cast<std::size_t>(size) + 1;
    for (;;) {
        const std::size_t had = text.size();
        // The buffer is stretched before each read and cut back to what arrived, so had marks
        // where the next bytes go. A read that brings less than was asked for therefore just
        // continues on the next turn.
        text.resize(std::min<std::size_t>(wanted, largestSetupFile + 1));
        const ssize_t got = ::read(descriptor, text.data() + had, text.size() - had);
        if (got < 0) {
            if (errno == EINTR) {
                // A signal came before any data: the unfilled tail is dropped so that the next
                // turn starts again from the same place.
                text.resize(had);
                continue;
            }
            return fail("cannot be read: " + std::generic_category().message(errno));
        }
        text.resize(had + static_cast<std::size_t>(got));
        // One byte over the limit is enough to stop; parseSetup then refuses the text for its
        // size.
        if (got == 0 || text.size() > largestSetupFile) break;
        // The buffer is full and the end not yet seen. Without more room the next read would ask
        // for 0 bytes, get 0 and be taken for the end of the file.
        if (text.size() == wanted) wanted += 1u << 16;
    }
    return parseSetup(text, path);
}

std::string setupText(const Setup& setup)
{
    OrderedJson root;
    // The lowest version that can hold the setup is written, so a setup read from a version 1 file
    // and saved again becomes version 2, or 3 if it uses the newer members.
    root[versionKey] = usesVersion3(setup) ? setupFormatVersion : plainSetupFormatVersion;
    root["name"] = setup.name;
    root["description"] = setup.description;
    // Made an array explicitly: a default value is null, so an empty profile would be written as
    // null, which expectArray refuses on reading.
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
    // A reference into root's vector of members, so the generator has to be filled completely
    // before absorbLeft or any other member is added.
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
    // An unset optional is left out altogether, and reading it back leaves it unset again. The
    // spectrum's members and scroll below follow the same rule.
    if (setup.pace) root["pace"] = *setup.pace;
    root["probes"] = setup.probes;
    // Made an object explicitly, so that a spectrum with nothing set is written as {} and not as
    // null, which its reader would refuse.
    OrderedJson spectrum = OrderedJson::object();
    if (setup.spectrum.reflectProbe) spectrum["reflect"] = *setup.spectrum.reflectProbe;
    if (setup.spectrum.transmitProbe) spectrum["transmit"] = *setup.spectrum.transmitProbe;
    if (setup.spectrum.steps) {
        // The number 0 cannot be written for the automatic length, as spectrumSteps accepts counts
        // from 1 only.
        if (*setup.spectrum.steps == automaticSpectrumSteps)
            spectrum["steps"] = "auto";
        else
            spectrum["steps"] = *setup.spectrum.steps;
    }
    root["spectrum"] = spectrum;
    if (setup.scroll) root["scroll"] = *setup.scroll;
    // Each float is exact as a double, so reading it back gives the same gain: 0.1f is written as
    // 0.10000000149011612 and narrows to 0.1f again.
    root["gain"] = static_cast<double>(setup.gain);
    // Texts that are not UTF-8 are written with replacement characters, not refused.
    return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
}
