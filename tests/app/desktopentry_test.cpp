/*
 * Checks the desktop entry in the source tree against the validator tool, the list of main
 * categories and the declared MIME type. The tests share two paths and valueOf, which reads the
 * entry afresh at each call, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// Three steps up from this file: its name, then app, then tests.
const std::filesystem::path source =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
const std::filesystem::path entry = source / "app" / "tamsevo.desktop";

// The value of a key of the entry, or empty.
std::string valueOf(const std::string& key)
{
    // The first match in file order wins, whatever its group. A missing key and an empty value
    // both give an empty string.
    std::ifstream file(entry);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

TEST(DesktopEntryTest, DesktopFileValidateHasNothingToSayAboutIt)
{
    ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The output is read to its end first, so the child cannot block on a full pipe. pclose gives
    // a wait status, from which the exit code must be extracted; the shell reports 127 for a
    // command it cannot find.
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 127) << "desktop-file-validate is missing: install desktop-file-utils";
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // Hints too: a hint leaves the status at 0.
    EXPECT_EQ(output, "");
}

// A menu shows the program once, under its one main category.
TEST(DesktopEntryTest, NamesExactlyOneMainCategory)
{
    const std::set<std::string> mainCategories = {
        "AudioVideo", "Audio",  "Video",   "Development", "Education", "Game",   "Graphics",
        "Network",    "Office", "Science", "Settings",    "System",    "Utility"};
    std::istringstream categories(valueOf("Categories"));
    std::string category;
    // A category listed twice counts twice; the closing semicolon adds no empty item.
    int main = 0;
    while (std::getline(categories, category, ';')) main += mainCategories.count(category) > 0;
    EXPECT_EQ(main, 1) << valueOf("Categories");
}

// The entry opens what the program's MIME type names, a file at a time, and
// its one action opens the lab workspace.
TEST(DesktopEntryTest, OpensSetupFilesAndOffersTheWorkspace)
{
    std::ifstream types(source / "data" / "mime" / "tamsevo.xml");
    std::stringstream text;
    text << types.rdbuf();
    const std::string mime = text.str();
    const std::string declared = "<mime-type type=\"";
    const std::size_t at = mime.find(declared);
    ASSERT_NE(at, std::string::npos) << "no type in data/mime/tamsevo.xml";
    // With the marker found at 100 and 17 characters long, a closing quote at 140 gives the 23
    // characters from 117.
    const std::string type =
        mime.substr(at + declared.size(), mime.find('"', at + declared.size()) - at - declared.size());
    EXPECT_EQ(valueOf("MimeType"), type + ";");
    EXPECT_EQ(valueOf("Exec"), "tamsevo %f");
    EXPECT_EQ(valueOf("Actions"), "lab;");

    std::ifstream file(entry);
    // valueOf would stop at the first Exec, so the group is tracked here to reach the action's
    // own.
    std::string line, group, labExec;
    while (std::getline(file, line)) {
        if (!line.empty() && line.front() == '[') group = line;
        if (group == "[Desktop Action lab]" && line.rfind("Exec=", 0) == 0) labExec = line.substr(5);
    }
    EXPECT_EQ(labExec, "tamsevo --lab");
}

} // namespace
