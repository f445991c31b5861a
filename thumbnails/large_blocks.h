#pragma once

// Has the allocator give large blocks (decoded pictures, encoder planes) back to the system
// when they are freed. Left to itself, glibc's raises its threshold for that to the largest
// block freed so far, and then keeps such blocks in each worker thread's own arena for good:
// a pool of many threads holds its peak many times over. Elsewhere it does nothing.
void ReturnLargeBlocksToSystem();
