// The threads that run the loops of the OpenMP backend: the calling thread and threadCount() - 1
// workers that live from the first parallel loop to parloop::exit.
//
// A loop is a list of items (blocks of an execution plan, or chunks of a direct loop) in phases
// (the plan's colours): no item of a phase starts before every item of the earlier phases has
// finished. Threads take items one at a time as they come free, so a thread that the system
// deschedules holds up the item it is working on, never the loop: the loop ends when its items
// have finished, not when every thread has looked in. A loop of one phase is cut into a share of
// consecutive items per thread: each thread takes from its own share first, then from the
// others', so on an idle machine a thread meets the same elements, still in its cache, in every
// loop over them. A worker that wakes up after the loop has
// ended simply waits for the next one. Idle workers spin for a short while, then sleep in the
// kernel until a loop comes; a loop wakes only as many sleepers as it has items for, and the
// workers that come take its thread numbers in the order they come. The team runs one loop at a
// time: a loop started while another is running (on a second thread, or inside an item) runs on
// its caller alone.
#pragma once

namespace parloop::detail {

// Runs work(context, thread, item) for items 0 .. phaseEnds[phaseCount - 1] - 1, phase p holding
// [phaseEnds[p - 1], phaseEnds[p]), on up to `threads` threads (the caller is thread 0, workers
// are 1 .. threads - 1). Returns when every item has finished. A single item, or a single
// thread, runs on the caller alone, items in order, as does a loop started while the team runs
// another one. Work must not throw.
using ItemWork = void (*)(const void* context, int thread, int item);
void runTeam(int threads, const int* phaseEnds, int phaseCount, ItemWork work, const void* context);

// runTeam with a callable f(thread, item).
template <typename Work>
void runTeam(int threads, const int* phaseEnds, int phaseCount, const Work& work) {
  runTeam(
      threads, phaseEnds, phaseCount,
      [](const void* context, int thread, int item) { (*static_cast<const Work*>(context))(thread, item); }, &work);
}

// Ends the workers (parloop::exit); the next loop starts them again.
void stopTeam();

}  // namespace parloop::detail
