// The engine's parallel loops: a model's pass over its elements (the sections and edges of a
// river chain, the planes of a subsurface lattice) in chunks of consecutive indices, on the team
// of persistent threads that also runs the 2D program's loops (parloop/TeamChunks.h), with the
// thread count that setupOpenMP set on the calling thread.
//
// A loop of one chunk, or on one thread, runs on the calling thread in index order and starts
// no thread: a small region pays nothing for threads. Otherwise the threads take chunks one at
// a time as they come free, so a thread that the system deschedules holds up only its own
// chunk, and a thread that waits for others gives its core away after a few microseconds
// instead of spinning while other programs need the cores. A loop started inside an OpenMP
// parallel region or inside another loop runs on its caller. Which thread takes a chunk must not
// change what a body computes: a body writes only what its index owns, and a loop that combines
// values over its indices does so per chunk, in chunk order (forEachChunk).
//
// A body that throws ends its chunk; later chunks are skipped, and the loop raises on the
// calling thread the exception of the lowest failing chunk, the one a run on one thread raises.
#pragma once

namespace Korvella {

// The threads of the engine's loops on this thread: OpenMP's thread count (setupOpenMP).
int loopThreadCount();

// The number of chunks of a loop of `count` indices in chunks of `grain` (the last one may be
// shorter): the chunks forEachChunk hands out.
int chunkCountOf(int count, int grain);

// For tests that take a small region through the threads: while one lives, every loop's chunks
// are `divisor` times smaller (at least one index each).
class SmallerChunks {
public:
  explicit SmallerChunks(int divisor);
  ~SmallerChunks();
  SmallerChunks(const SmallerChunks&) = delete;
  SmallerChunks& operator=(const SmallerChunks&) = delete;

private:
  int previous_;
};

// The team thread that runs the calling body (1 .. threads - 1), 0 on the caller of a loop and
// outside every loop; and whether the caller is inside a loop's body on more than one thread.
int loopThreadNumber();
bool insideThreadedLoop();

namespace detail {
using ChunkWork = void (*)(const void* context, int chunk);
void runChunks(int chunks, ChunkWork work, const void* context);
int chunkSize(int grain);
}  // namespace detail

// Runs body(chunk, first, end) for the chunks of [0, count): chunk c covers [c g, min(count,
// (c + 1) g)), g = grain (smaller under SmallerChunks).
template <typename Body>
void forEachChunk(int count, int grain, const Body& body) {
  struct Context {
    const Body& body;
    int count;
    int grain;
  } context{body, count, detail::chunkSize(grain)};
  detail::runChunks(chunkCountOf(count, grain), [](const void* raw, int chunk) {
    const Context& c = *static_cast<const Context*>(raw);
    const int first = chunk * c.grain;
    c.body(chunk, first, first + c.grain < c.count ? first + c.grain : c.count);
  }, &context);
}

// Runs body(i) for every i of [begin, end), in chunks of `grain` indices.
template <typename Body>
void forEachIndex(int begin, int end, int grain, const Body& body) {
  if (end <= begin) return;
  forEachChunk(end - begin, grain, [&](int, int first, int last) {
    for (int i = begin + first; i < begin + last; ++i) body(i);
  });
}

}  // namespace Korvella
