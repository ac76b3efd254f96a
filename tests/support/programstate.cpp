/*
 * Puts the globals that the engine, the source and the main window share back to their start
 * values, so that one test leaves nothing for the next. It must run before a test sets up its own
 * state, since it drops the grid, the source table and the selection.
 */
#include "support/programstate.h"

#include "engine/initroutines.h"
#include "materials/materialdesign.h"
#include "source/lightsourceroutines.h"

void resetProgramState()
{
    grid = Grid{};
    stepCount = 0;
    redrawInterval = 0;
    elapsedLength = 0;
    elapsedSeconds = 0;
    fieldScale = 0;
    sizeX = sizeY = sizeZ = 0;
    problemDimension.clear();
    cellCount = 0;
    viewWidth = 0;
    stopRequested = flagFalse;
    exitRequested = flagFalse;
    courantFactor = 0;
    absorbLeft = absorbRight = flagFalse;
    leftHistory = rightHistory = BoundaryHistory{0, 0};
    sourceReady = flagFalse;
    sourceIndex = 0;
    sourceCell = CellIndex{0, 0, 0};

    sourceSamples.clear();
    sampleCount = 0;
    timeStepSeconds = 0;
    timeStepInUnit = 0;

    selectionStart = 0;
    selectionEnd = 0;
    dragY = 0;
}
