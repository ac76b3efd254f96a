#pragma once

// Qt's drawing routines leave the upper halves of the vector registers dirty;
// baseline code that runs next (the engine's step) then pays a transition
// penalty on every vector instruction, several times its own cost. Clearing
// them after drawing and after each yield keeps the step at its bare speed.
// Does nothing on a processor without AVX.
void clearUpperVectorHalves();
