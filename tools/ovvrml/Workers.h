#pragma once
// Work on many files spread over several processes: Coin keeps process-wide
// state (its type system, name dictionary, error handlers) that two threads
// must not share, so each worker is a child process of its own.
//
//   runInWorkers(files.size(), 4,
//                [&](std::size_t i) { return serialize(checkFile(files[i])); },   // in a worker
//                [&](std::size_t i, const std::optional<std::string>& result) { ... });  // here, in order
//
// A worker takes the next item as soon as it is done with one, so a large
// file does not hold up the others. Results reach `done` in item order,
// each as soon as it and every item before it are in. A worker that dies
// (a crash in the file it was on) gives that item no result (nullopt); a
// new worker takes over the remaining items.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The cores this process may run on (at least 1).
unsigned availableCores();

// Runs work(i) for i in [0, count) on `jobs` worker processes (or here,
// one after the other, when jobs is 1 or there is one item).
void runInWorkers(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)>& work,
                  const std::function<void(std::size_t, const std::optional<std::string>&)>& done);
