// Freed memory back to the system through glibc's malloc_trim, which also
// gives back free pages inside the heap, not only at its end, and mallopt.
#include "platform/free_memory.hpp"

#include <malloc.h>

namespace kalv::platform {

void release_free_memory() { (void)malloc_trim(0); }

// A fixed threshold also turns off glibc's habit of raising it each time
// such a block is freed.
void return_large_blocks_promptly() { (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

}  // namespace kalv::platform
