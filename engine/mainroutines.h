#pragma once

#include <string>

// The run loop and the main window's run commands. The Qt window connects its
// buttons to these; tests drive them through a scripted window system.

// One time step in its fixed order: count and time label, electric field,
// source, boundaries, magnetic field.
void timeStep();
// The time label's text for the current stepCount.
std::string timeLabelText();

// Entered from Start; returns only when the process has been ended by a
// window system that returns from endProcess (tests).
void runSimulation();
// True while runSimulation is on the stack, so Start never nests a loop.
bool runLoopActive();

void mainFormLoad();
void mainFormUnload();
void startCommandClick();
void stopCommandClick();
void exitCommandClick();
