#include "Workers.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Exactly `size` bytes; false at the end of the pipe or on an error.
bool readAll(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

struct Worker {
  pid_t pid = -1;
  int tasks = -1;    // we write item numbers here
  int results = -1;  // and read results here: a 64-bit length, then the bytes
  std::optional<std::size_t> item;  // the item it is on
  std::string received;
};

// The loop of a worker process: item numbers in, results out, until the
// task pipe closes. It never returns.
[[noreturn]] void serve(int tasks, int results, const std::function<std::string(std::size_t)>& work) {
  for (std::uint64_t item = 0; readAll(tasks, &item, sizeof item);) {
    const std::string result = work(static_cast<std::size_t>(item));
    const std::uint64_t size = result.size();
    if (!writeAll(results, &size, sizeof size) || !writeAll(results, result.data(), result.size())) break;
  }
  // No exit handlers: they belong to the parent (Coin's end, leak checks).
  ::_exit(0);
}

class Pool {
public:
  Pool(const std::function<std::string(std::size_t)>& work) : work_(work) {}
  ~Pool() {
    for (Worker& w : workers_) stop(w);
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // A new worker process; false when none could be started.
  bool start() {
    int tasks[2], results[2];
    if (::pipe(tasks) != 0) return false;
    if (::pipe(results) != 0) {
      ::close(tasks[0]);
      ::close(tasks[1]);
      return false;
    }
    // What is buffered would otherwise be written by both processes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The other workers' pipes stay open in a worker only by accident: a
      // task pipe held open here would never tell its worker to finish.
      for (Worker& w : workers_) {
        closeFd(w.tasks);
        closeFd(w.results);
      }
      ::close(tasks[1]);
      ::close(results[0]);
      serve(tasks[0], results[1], work_);
    }
    ::close(tasks[0]);
    ::close(results[1]);
    if (pid < 0) {
      ::close(tasks[1]);
      ::close(results[0]);
      return false;
    }
    Worker& w = workers_.emplace_back();
    w.pid = pid;
    w.tasks = tasks[1];
    w.results = results[0];
    return true;
  }

  std::vector<Worker>& workers() { return workers_; }

  // Closes the task pipe (the worker ends when its last item is done).
  static void finish(Worker& w) { closeFd(w.tasks); }

  // Ends the worker and waits for it.
  static void stop(Worker& w) {
    closeFd(w.tasks);
    closeFd(w.results);
    if (w.pid > 0) {
      int status = 0;
      while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    w.pid = -1;
  }

private:
  const std::function<std::string(std::size_t)>& work_;
  std::vector<Worker> workers_;
};

// Writing to a worker that has died must fail, not end the program.
class IgnoreBrokenPipes {
public:
  IgnoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &before_);
  }
  ~IgnoreBrokenPipes() { ::sigaction(SIGPIPE, &before_, nullptr); }
  IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
  IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

private:
  struct sigaction before_ {};
};

}  // namespace

unsigned availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int cores = CPU_COUNT(&set);
    if (cores > 0) return static_cast<unsigned>(cores);
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

void runInWorkers(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)>& work,
                  const std::function<void(std::size_t, const std::optional<std::string>&)>& done) {
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) done(i, work(i));
    return;
  }
  const IgnoreBrokenPipes ignore;
  Pool pool(work);
  std::vector<std::optional<std::optional<std::string>>> results(count);
  std::size_t next = 0;     // the next item to hand out
  std::size_t emitted = 0;  // items given to done so far
  const auto emitReady = [&] {
    for (; emitted < count && results[emitted]; ++emitted) {
      done(emitted, *results[emitted]);
      results[emitted]->reset();  // stays in, without the bytes
    }
  };
  const auto handOut = [&](Worker& w) {
    if (next == count) {
      Pool::finish(w);
      return;
    }
    const std::uint64_t item = next;
    // A worker that has died takes nothing; its end of file says so.
    if (writeAll(w.tasks, &item, sizeof item)) w.item = next++;
  };

  for (unsigned i = 0; i < jobs && i < count; ++i)
    if (!pool.start()) break;
  // No process could be started: the work is done here.
  if (pool.workers().empty()) {
    for (; next < count; ++next) results[next].emplace(work(next));
    emitReady();
    return;
  }
  for (Worker& w : pool.workers()) handOut(w);

  for (;;) {
    std::vector<pollfd> waiting;
    for (const Worker& w : pool.workers())
      if (w.results >= 0) waiting.push_back({w.results, POLLIN, 0});
    if (waiting.empty()) break;
    if (::poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    std::size_t replacements = 0;
    for (const pollfd& p : waiting) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker* w = nullptr;
      for (Worker& candidate : pool.workers())
        if (candidate.results == p.fd) w = &candidate;
      char buffer[65536];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The worker has ended: after its last item, or in the middle of one.
        if (w->item) results[*w->item].emplace(std::nullopt);
        if (next < count) ++replacements;
        Pool::stop(*w);
        continue;
      }
      w->received.append(buffer, static_cast<std::size_t>(n));
      std::uint64_t size = 0;
      while (w->received.size() >= sizeof size) {
        std::memcpy(&size, w->received.data(), sizeof size);
        if (w->received.size() - sizeof size < size) break;
        if (w->item) results[*w->item].emplace(w->received.substr(sizeof size, size));
        w->received.erase(0, sizeof size + size);
        w->item.reset();
        handOut(*w);
      }
    }
    emitReady();
    for (; replacements > 0 && pool.start(); --replacements) handOut(pool.workers().back());
  }
  // Items no worker could take (every start failed) are done here.
  for (std::size_t i = 0; i < count; ++i)
    if (!results[i]) results[i].emplace(i >= next ? std::optional<std::string>(work(i)) : std::nullopt);
  emitReady();
}
