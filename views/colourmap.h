#pragma once

#include "platform/colour.h"

// The colour of a cell's bar in the field view: black at 0, red (positive) or
// blue (negative) brightening to full at the level, then towards yellow or
// cyan beyond it.
Colour fieldColour(double value, float level);
