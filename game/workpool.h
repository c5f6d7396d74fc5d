// A small pool of helper threads for the passes of the tick whose pieces are
// independent of one another (the market pass). The calling thread takes
// pieces too, so a pool of no helpers simply runs every piece in turn.
//
// The pieces of one job may run in any order and on any thread: a pass hands
// the pool only work whose results do not depend on that order, so the world
// stays the same to the bit whatever the number of helpers.
#pragma once

namespace workpool {

// Runs `piece(context, i)` for every i in [0, pieces) and returns when all
// have finished. One job runs at a time; a second caller while a job runs
// (another game on another thread) does its pieces itself.
void run(int pieces, void (*piece)(void* context, int index), void* context);

// The number of helper threads besides the caller: by default one fewer than
// the processor's threads, at most 3. A negative count restores the default;
// 0 runs every job on the caller. Takes effect from the next job.
void setHelpers(int helpers);
int helpers();

}  // namespace workpool
