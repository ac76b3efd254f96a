/*
 * Separates the two options that pick the opening window from the other arguments, then settles
 * the choice from those options and the remembered one.
 */
#include "workspace/frontend.h"

#include <algorithm>

FrontEndChoice takeFrontEndOptions(std::vector<std::string>& arguments)
{
    FrontEndChoice choice;
    std::vector<std::string> rest;
    for (const std::string& argument : arguments) {
        if (argument == "--lab")
            choice.lab = true;
        else if (argument == "--classic")
            choice.classic = true;
        else
            rest.push_back(argument);
    }
    arguments = std::move(rest);
    if (choice.lab && choice.classic)
        choice.error = "tamsevo: --lab and --classic open different windows; give one";
    return choice;
}

std::string frontEndUsage() { return "[--lab | --classic]"; }

std::string frontEndHelpText()
{
    return "  --lab        open the lab workspace, one window with the view, the run's\n"
           "               controls and menus; it then opens at every start\n"
           "  --classic    open the main window, whatever was chosen last time\n";
}

bool startsWithWorkspace(const FrontEndChoice& choice, bool remembered)
{
    // With the workspace remembered, no option gives true and --classic gives false. --lab wins
    // even when both are given, so a refused pair has to be caught through ok() before this is
    // asked.
    return choice.lab || (remembered && !choice.classic);
}
