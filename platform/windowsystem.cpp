/*
 * Holds the process-wide window system, never null: installing nullptr brings the headless one
 * back.
 */
#include "platform/windowsystem.h"

namespace {
WindowSystem headless;
WindowSystem* installed = &headless;
}  // namespace

WindowSystem& windowSystem() { return *installed; }

void installWindowSystem(WindowSystem* system) { installed = system ? system : &headless; }
