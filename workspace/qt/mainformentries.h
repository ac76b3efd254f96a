#pragma once

#include <functional>

class MainForm;

// The workspace's entries in the main window's field-view menu: "Lab
// workspace..." and the field view's colour gain, x1 checked until the user
// chooses another.
void addWorkspaceEntries(MainForm& form, std::function<void()> openWorkspace);
