#pragma once

#include <string>
#include <vector>

// Which window the program opens with: the main window "Tamsevo", as always,
// or the lab workspace. --lab asks for the workspace, --classic for the main
// window whatever the user chose to start with last time.
struct FrontEndChoice {
    bool lab = false;
    bool classic = false;
    std::string error; // one line naming the options; empty when they agree
    bool ok() const { return error.empty(); }
};

// Takes --lab and --classic out of arguments, leaving the rest in their
// order for the other options' reader. Both together are refused.
FrontEndChoice takeFrontEndOptions(std::vector<std::string>& arguments);

// What --help adds for them: their part of the usage line, and their lines
// among the options.
std::string frontEndUsage();
std::string frontEndHelpText();

// Whether the program opens with the workspace: asked for, or chosen last
// time and not overruled by --classic.
bool startsWithWorkspace(const FrontEndChoice& choice, bool remembered);
