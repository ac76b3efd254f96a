// The folders a batch gives its setups, from the LIST's file names (the input
// split at its line breaks). What must hold: a name for every file, in order;
// no two alike; none of the batch's own files (batch.json, summary.csv), none
// empty, none "." or "..", none with a slash, so each is one folder inside
// the batch's; and a name that only one file has as its own is that file's.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runner/batch.h"
#include "support/check.h"

namespace {

constexpr std::size_t mostFiles = 200;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> files(1);
    for (std::size_t i = 0; i < size && files.size() <= mostFiles; ++i) {
        if (data[i] == '\n')
            files.emplace_back();
        else
            files.back() += char(data[i]);
    }
    std::string what = "files";
    for (const std::string& file : files) what += " " + escaped(file);

    const std::vector<std::string> names = batchNames(files);
    FUZZ_CHECK(names.size() == files.size(), what << ": " << names.size() << " names");
    std::set<std::string> seen;
    std::map<std::string, int> owners;
    for (const std::string& file : files) ++owners[std::filesystem::path(file).filename().stem().string()];
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        FUZZ_CHECK(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos,
                   what << ": name " << escaped(name));
        FUZZ_CHECK(name != "batch.json" && name != "summary.csv", what << ": name " << escaped(name));
        FUZZ_CHECK(seen.insert(name).second, what << ": " << escaped(name) << " twice");
        const std::string stem = std::filesystem::path(files[i]).filename().stem().string();
        if (owners[stem] == 1 && stem != "." && stem != ".." && !stem.empty() && stem != "batch.json" &&
            stem != "summary.csv")
            FUZZ_CHECK(name == stem, what << ": " << escaped(files[i]) << " named " << escaped(name));
    }
    return 0;
}
