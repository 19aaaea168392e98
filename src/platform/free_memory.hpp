// Handing memory the program has freed back to the system. The C library
// keeps freed memory for later allocations; after the start-up's large
// temporary buffers (fonts, pictures, settings files) that can be several
// megabytes an idle window would otherwise hold for good. Asking never
// fails and changes nothing the program sees.
#pragma once

namespace kalv::platform {

// Returns the free memory of every allocation arena that the system can
// take back.
void release_free_memory();

// From now on a block of 128 KiB or more (a picture, a response body) is
// given back to the system as soon as it is freed, whichever thread made
// it, instead of the library keeping such blocks once it has seen a few.
// Called once, early, by a program that runs for long.
void return_large_blocks_promptly();

}  // namespace kalv::platform
