// The processor time the calling thread has used, for figures that must not
// count the time other programs of a loaded machine take from it (a frame's
// glyph work measured by wall clock grows with the machine's load, not with
// ours). Nothing else about clocks.
#pragma once

namespace kalv::platform {

// Milliseconds of processor time this thread has used since it started.
double thread_cpu_ms();

}  // namespace kalv::platform
