// Freed memory back to the system through glibc's malloc_trim, which also
// gives back free pages inside the heap, not only at its end.
#include "platform/free_memory.hpp"

#include <malloc.h>

namespace kalv::platform {

void release_free_memory() { (void)malloc_trim(0); }

}  // namespace kalv::platform
