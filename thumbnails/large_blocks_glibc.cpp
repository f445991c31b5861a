#include "thumbnails/large_blocks.h"

#include <malloc.h>

void ReturnLargeBlocksToSystem() {
    // A fixed threshold also stops glibc from raising it. A megabyte keeps rows, lists and
    // strings on the heap; mapping and unmapping a picture costs little beside decoding it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}
