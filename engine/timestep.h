#pragma once

#include "engine/boundaries.h"
#include "engine/fieldupdate.h"

// The physics of one time step, in its fixed order: the whole electric field,
// then the source (handed in by the caller, since the engine knows nothing of
// it), then the absorbing ends, then the whole magnetic field, which so sees
// the sample and the end values of the same step.
template <class InjectSource> void advanceLine(Line& line, AbsorbingEnds& ends, InjectSource&& injectSource)
{
    updateElectricField(line);
    injectSource(line);
    applyAbsorbingBoundaries(line, ends);
    updateMagneticField(line);
}
