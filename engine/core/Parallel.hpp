#pragma once
#include <cstddef>
#include <functional>

namespace Engine {

// Runs work(i) for every i below count, on the calling thread and up to maxThreads - 1 helpers
// (never more threads than items, nor than the machine has cores). Items are taken in order
// from a shared counter, so uneven items balance; each call must touch only its own results.
// Returns when every item is done; an item that throws does not stop the others, and the
// exception of the lowest such item is rethrown here.
void ParallelFor(size_t count, const std::function<void(size_t)>& work, int maxThreads = 8);

}  // namespace Engine
