#pragma once

#include <cstdint>

#include "engine/grid.h"
#include "source/sourcetable.h"

// Writes the next sample into the source cell, replacing its field, and moves
// the index on, back to 1 after the last sample. Types other than 0 do
// nothing. Played once, the table gives zeros after its last sample; a
// transparent injection adds the sample to the field instead of replacing it.
void injectSource(SourceTable& source, Line& line, std::int16_t sourceType);
