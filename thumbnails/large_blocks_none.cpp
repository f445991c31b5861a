#include "thumbnails/large_blocks.h"

void ReturnLargeBlocksToSystem() {}
