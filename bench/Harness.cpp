/*
 * Prepares each registered benchmark's inputs in a forked process, then measures every side
 * repeatedly, each run in a fresh process. A run is either this executable started again with
 * --child, which finds the side by benchmark name and index and prints "seconds" and "metric"
 * lines, or an external program measured whole. The parent reads wall time, processor time and
 * peak resident memory from wait4, takes medians, and subtracts an idle child's peak for
 * in-process sides. It then links each row to its reference and to its next smaller size, and
 * prints one table for all benchmarks.
 */
#include "Harness.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>

// The parent's environment, passed unchanged to every posix_spawn so children see the same
// variables.
extern char** environ;

namespace bench {

// A function-local static, so Registration objects in other files can push into it during static
// initialization, whatever order the files are initialized in.
std::vector<Benchmark>& benchmarks() {
  static std::vector<Benchmark> all;
  return all;
}

Registration::Registration(Benchmark benchmark) { benchmarks().push_back(std::move(benchmark)); }

namespace {

// One run of one side: wall and processor seconds, peak resident bytes, and the metrics the child
// printed (empty for program sides).
struct Measurement {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakBytes = 0;
  std::map<std::string, double> metrics;
};

// Takes the vector by value so sorting leaves the caller's data alone; needs at least one value.
// Odd counts take the middle ({3,1,2} gives 2); even counts average the two middles ({1,2,3,4}
// gives 2.5).
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Example: 2 s and 500000 µs give 2.5.
double toSeconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs `args` (args[0] the program) with standard output into `out` (or
// thrown away when null) and standard error thrown away, or kept when
// `keepErrors`. Fills the wall time from start to exit, the processor
// time and the peak resident memory (wait4); false when it could not run
// or exited with a status other than 0.
bool spawn(std::vector<std::string> args, std::string* out, bool keepErrors, Measurement& m) {
  // Both ends stay -1 when no output is wanted; a pipe is made only when `out` is given.
  int pipeEnds[2] = {-1, -1};
  if (out && pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    // The child's standard output goes into the write end, and the child drops the read end so
    // that only the parent holds it.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (!keepErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // argv points into `args`, which was taken by value, so the strings stay alive and writable
  // until posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // The clock starts before spawning, so the wall time includes process start and exit.
  const auto begin = std::chrono::steady_clock::now();
  // posix_spawn (not posix_spawnp) takes argv[0] as a path and does no PATH search.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end at once; otherwise the read loop below would never see end
  // of file after the child exits.
  if (out) close(pipeEnds[1]);
  if (spawned != 0) {
    if (out) close(pipeEnds[0]);
    return false;
  }
  if (out) {
    char buf[4096];
    // Reads until end of file; draining before waiting keeps a child with much output from
    // blocking on a full pipe.
    for (ssize_t n; (n = read(pipeEnds[0], buf, sizeof buf)) > 0;) out->append(buf, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 gives the rusage of this child alone; on Linux ru_maxrss is in kilobytes, hence the
  // factor 1024 below.
  const bool waited = wait4(pid, &status, 0, &usage) == pid;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  m.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
  m.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs this program again as a child with `args`: the child reports the
// time and metrics of the work; its peak resident memory comes from wait4.
std::optional<Measurement> spawnChild(const std::vector<std::string>& args) {
  // /proc/self/exe starts this same executable again; "--child" is argv[1], so the caller's args
  // become argv[2] onward in runChild.
  std::vector<std::string> all{"/proc/self/exe", "--child"};
  all.insert(all.end(), args.begin(), args.end());
  Measurement m;
  std::string text;
  // keepErrors is true so that a failing side's messages on standard error stay visible.
  if (!spawn(all, &text, true, m)) return std::nullopt;
  std::istringstream lines(text);
  // "seconds X" replaces spawn's wall time with the child's own timing; "metric name value" adds a
  // metric; any other word is skipped.
  for (std::string word; lines >> word;) {
    if (word == "seconds") {
      lines >> m.seconds;
    } else if (word == "metric") {
      std::string name;
      double value;
      lines >> name >> value;
      m.metrics[name] = value;
    }
  }
  // The child's cpu_seconds replaces wait4's whole-process processor time with the timed part, and
  // is removed so it is not reported as a metric.
  if (auto cpu = m.metrics.find("cpu_seconds"); cpu != m.metrics.end()) {
    m.cpuSeconds = cpu->second;
    m.metrics.erase(cpu);
  }
  return m;
}

// Runs a program side on an input: the whole process is measured.
std::optional<Measurement> spawnProgram(const Side& side, const std::string& input) {
  Measurement m;
  // Program sides keep spawn's own figures: wall time from start to exit and the whole process's
  // rusage.
  if (!spawn(side.command(input), nullptr, false, m)) return std::nullopt;
  return m;
}

// Decimal megabytes: 55,000,000 bytes give 55.0.
double megabytes(double bytes) { return bytes / 1e6; }

// Writes one input in a process of its own. Preparing may load a whole
// world, and this process must stay small: Linux counts the memory of the
// process that posix_spawn runs a side from in the side's peak (the child
// shares it until it executes the program).
std::optional<Input> prepareApart(const Benchmark& b, const std::filesystem::path& folder, int size) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  // fork rather than posix_spawn: the child runs b.prepare in a copy of this process, and
  // everything it allocates disappears at _exit.
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(out[0]);
    int status = 0;
    try {
      const Input input = b.prepare(folder, size);
      // Three fields separated by newlines, description last: the parent takes everything after
      // the second newline as the description.
      const std::string text = input.path + '\n' + std::to_string(input.bytes) + '\n' + input.description;
      status = write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", b.name.c_str(), e.what());
      status = 1;
    }
    // _exit skips static destructors and the flushing of stdio buffers copied from the parent, so
    // nothing is written twice.
    _exit(status);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  // A failed wait, a signal or any nonzero exit status gives nullopt.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  // Example: "in/a.wrl\n0\nmesh" gives first 8 and second 10, path "in/a.wrl", bytes "0" and
  // description "mesh".
  Input input{text.substr(0, first), text.substr(second + 1), std::atof(text.substr(first + 1, second - first - 1).c_str())};
  // Bytes 0 means that the input stands for the size of its file.
  if (input.bytes <= 0) input.bytes = static_cast<double>(std::filesystem::file_size(input.path));
  return input;
}

struct Options {
  int runs = 5;
  bool keep = false;
  bool list = false;
  bool tableOnly = false;
  std::vector<std::string> names;
};

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // atoi gives 0 for a non-number, and max lifts it to 1, so median always receives at least one
    // run.
    if (a == "--runs" && i + 1 < argc) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep") o.keep = true;
    else if (a == "--list") o.list = true;
    else if (a == "--table") o.tableOnly = true;
    else o.names.push_back(a);
  }
  return o;
}

// The medians of one side at one size: a row of the closing table.
struct Row {
  std::string benchmark;
  int size = 0;
  std::string side;
  bool reference = false;
  bool program = false;  // a whole process: the memory is its whole peak
  double seconds = 0;
  double cpuSeconds = 0;
  double memory = 0;  // peak memory above an idle process (programs: the whole peak), bytes
  double bytes = 0;   // of the input
  std::string notes;  // the metrics the side shows
  const Row* against = nullptr;   // the reference side of the same input
  const Row* smaller = nullptr;   // the same side at the next smaller size
};

// Progress and details; nothing with --table.
bool quiet = false;

// The format attribute lets the compiler check each call's arguments; the fflush makes progress
// appear during long runs even when stdout is a pipe.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
  if (quiet) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

// The peak of a process that loads the same libraries and does nothing:
// the memory every side starts from.
double idlePeak() {
  // Three idle children; if all fail the idle peak is 0, and in-process memory becomes the whole
  // peak.
  std::vector<double> idle;
  for (int r = 0; r < 3; ++r) {
    if (auto m = spawnChild({"--idle"})) idle.push_back(m->peakBytes);
  }
  return idle.empty() ? 0 : median(idle);
}

// Returns 1 at the first failure, before any of this benchmark's rows are added; returns 0
// otherwise.
int measure(const Benchmark& b, const Options& o, const std::filesystem::path& folder, double idle,
            std::deque<Row>& rows) {
  say("%s: %s\n", b.name.c_str(), b.summary.c_str());
  std::vector<Input> inputs;
  for (const int size : b.sizes) {
    // One folder per size, e.g. "name-1000"; size 0 uses the plain name.
    const std::filesystem::path sized = folder / (b.name + (size ? "-" + std::to_string(size) : ""));
    std::filesystem::create_directories(sized);
    std::optional<Input> prepared = prepareApart(b, sized, size);
    if (!prepared) {
      std::fprintf(stderr, "%s: cannot write the input of size %d\n", b.name.c_str(), size);
      return 1;
    }
    inputs.push_back(std::move(*prepared));
    const Input& input = inputs.back();
    say("  input: %s, %.1f MB (%s)\n", input.path.c_str(), megabytes(input.bytes), input.description.c_str());
  }
  say("  %d runs of each side and size, each in a fresh process, taking turns; medians\n", o.runs);

  // Sides and sizes take turns, so that a change in the machine's load
  // touches them all alike.
  std::vector<std::vector<std::vector<Measurement>>> runs(inputs.size(),
                                                          std::vector<std::vector<Measurement>>(b.sides.size()));
  // Rounds are outermost, so each round visits every size and side once before the next round
  // begins.
  for (int r = 0; r < o.runs; ++r) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      for (std::size_t s = 0; s < b.sides.size(); ++s) {
        // A side with `command` set is a program; otherwise the child gets name, side index and
        // input path, which runChild reads as argv[2], argv[3] and argv[4].
        auto m = b.sides[s].command ? spawnProgram(b.sides[s], inputs[i].path)
                                    : spawnChild({b.name, std::to_string(s), inputs[i].path});
        if (!m) {
          std::fprintf(stderr, "%s: side \"%s\" failed\n", b.name.c_str(), b.sides[s].name.c_str());
          return 1;
        }
        runs[i][s].push_back(*m);
      }
    }
  }

  // This benchmark's rows start here; the linking below looks only at them.
  const std::size_t first = rows.size();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs.size() > 1) say("  size %d:\n", b.sizes[i]);
    say("  %-44s %10s %10s %10s %12s %14s\n", "side", "time", "cpu", "MB/s", "peak RSS", "above idle");
    for (std::size_t s = 0; s < b.sides.size(); ++s) {
      const Side& side = b.sides[s];
      std::vector<double> seconds, cpu, peaks;
      std::map<std::string, std::vector<double>> metrics;
      for (const Measurement& m : runs[i][s]) {
        seconds.push_back(m.seconds);
        cpu.push_back(m.cpuSeconds);
        peaks.push_back(m.peakBytes);
        for (const auto& [k, v] : m.metrics) metrics[k].push_back(v);
      }
      const bool program = static_cast<bool>(side.command);
      const double peak = median(peaks);
      // Example: an in-process peak of 120 MB with an idle peak of 20 MB records 100 MB; a program
      // keeps its whole 120 MB.
      Row row{b.name, b.sizes[i], side.name, side.reference, program, median(seconds), median(cpu),
              program ? peak : peak - idle, inputs[i].bytes, {}, nullptr, nullptr};
      say("  %-44s %8.3f s %8.3f s %10.1f %9.1f MB", row.side.c_str(), row.seconds, row.cpuSeconds,
          megabytes(row.bytes) / row.seconds, megabytes(peak));
      if (program) say("      (program)\n");
      else say(" %11.1f MB\n", megabytes(row.memory));
      // Every metric goes to the details; only the ones in `shown` go into the notes, in that
      // order, and those no run reported are skipped.
      for (const auto& [k, v] : metrics) say("  %s: %s = %.6g\n", row.side.c_str(), k.c_str(), median(v));
      for (const std::string& k : side.shown) {
        if (!metrics.contains(k)) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%s%s %.4g", row.notes.empty() ? "" : ", ", k.c_str(), median(metrics[k]));
        row.notes += text;
      }
      // Appending to a deque leaves existing elements in place, so the pointers set below stay
      // valid.
      rows.push_back(row);
    }
  }
  say("  (an idle process of this program peaks at %.1f MB; a program side's memory is its whole peak)\n",
      megabytes(idle));

  // Link each row to its reference and to its smaller size.
  for (std::size_t i = first; i < rows.size(); ++i) {
    Row& row = rows[i];
    for (std::size_t j = first; j < rows.size(); ++j) {
      const Row& other = rows[j];
      // Reference rows get no `against`; with several reference sides at one size, the last one
      // wins.
      if (other.size == row.size && other.reference && !row.reference) row.against = &other;
      // Keeps the largest smaller size: with sizes 1000, 10000 and 100000, the 100000 row links to
      // 10000.
      if (other.side == row.side && other.size < row.size && (!row.smaller || other.size > row.smaller->size))
        row.smaller = &other;
    }
    if (row.against)
      say("  %s against %s: %.3fx the time, %.3fx the processor time, %.2fx the memory\n", row.side.c_str(),
          row.against->side.c_str(), row.seconds / row.against->seconds, row.cpuSeconds / row.against->cpuSeconds,
          row.memory / row.against->memory);
    if (row.smaller)
      say("  %s: %d is %.1fx %d and takes %.2fx the time, %.2fx the processor time\n", row.side.c_str(), row.size,
          static_cast<double>(row.size) / row.smaller->size, row.smaller->size, row.seconds / row.smaller->seconds,
          row.cpuSeconds / row.smaller->cpuSeconds);
  }
  say("\n");
  return 0;
}

// Written with printf rather than say, so the table appears even with --table; one row per side
// and size, in the order measured.
void printTable(const std::deque<Row>& rows) {
  std::printf(
      "| benchmark | size | side | time | processor time | MB/s | peak memory | against the reference | growth | notes |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|---|---|---|\n");
  for (const Row& row : rows) {
    std::string against = row.reference ? "(reference)" : "";
    if (row.against) {
      char text[128];
      std::snprintf(text, sizeof text, "time %.3fx, processor %.3fx, memory %.2fx", row.seconds / row.against->seconds,
                    row.cpuSeconds / row.against->cpuSeconds, row.memory / row.against->memory);
      against = text;
    }
    std::string growth;
    if (row.smaller) {
      char text[128];
      std::snprintf(text, sizeof text, "%.2fx the time, %.2fx the processor time of %d",
                    row.seconds / row.smaller->seconds, row.cpuSeconds / row.smaller->cpuSeconds, row.smaller->size);
      growth = text;
    }
    // Size 0 (a benchmark with a single input) is left blank.
    const std::string size = row.size ? std::to_string(row.size) : "";
    std::printf("| %s | %s | %s | %.3f s | %.3f s | %.0f | %.1f MB%s | %s | %s | %s |\n", row.benchmark.c_str(),
                size.c_str(), row.side.c_str(), row.seconds, row.cpuSeconds, megabytes(row.bytes) / row.seconds,
                megabytes(row.memory), row.program ? " (whole)" : "", against.c_str(), growth.c_str(),
                row.notes.c_str());
  }
}

}  // namespace

// User plus system time of this whole process so far; only the difference between two calls is
// meaningful.
double Probe::cpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

int runChild(int argc, char** argv) {
  // The idle child returns at once, so its peak is only start-up and the libraries it loads.
  if (argc >= 3 && std::strcmp(argv[2], "--idle") == 0) return 0;
  // Exit status 2 for too few arguments or no matching benchmark and side, which spawn treats as a
  // failure.
  if (argc < 5) return 2;
  const std::string name = argv[2];
  const auto side = static_cast<std::size_t>(std::atoi(argv[3]));
  for (const Benchmark& b : benchmarks()) {
    if (b.name != name || side >= b.sides.size()) continue;
    Probe probe;
    const auto begin = Probe::Clock::now();
    const double cpuBegin = Probe::cpuSeconds();
    const bool ok = b.sides[side].run(argv[4], probe);
    const auto end = Probe::Clock::now();
    const double cpuEnd = Probe::cpuSeconds();
    // The Probe's window is used only when both start and stop were called; otherwise the whole
    // run() is timed.
    const bool probed = probe.started_ && probe.stopped_;
    const auto elapsed = probed ? probe.end_ - probe.begin_ : end - begin;
    std::printf("seconds %.9f\n", std::chrono::duration<double>(elapsed).count());
    // Sent as a metric line, which spawnChild turns into cpuSeconds.
    std::printf("metric cpu_seconds %.6f\n", probed ? probe.cpuEnd_ - probe.cpuBegin_ : cpuEnd - cpuBegin);
    // %.17g prints a double with enough digits to read it back exactly.
    for (const auto& [k, v] : probe.metrics_) std::printf("metric %s %.17g\n", k.c_str(), v);
    return ok ? 0 : 1;
  }
  return 2;
}

std::vector<std::string> readList(const std::string& listFile) {
  std::vector<std::string> paths;
  // A file that cannot be opened yields an empty list; empty lines are skipped.
  std::ifstream in(listFile);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) paths.push_back(line);
  return paths;
}

int runParent(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  // --list prints and returns before any folder is made or anything is measured.
  if (o.list) {
    for (const Benchmark& b : benchmarks()) std::printf("%-16s %s\n", b.name.c_str(), b.summary.c_str());
    return 0;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ovvrml_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Measured once and shared by every benchmark.
  const double idle = idlePeak();
  quiet = o.tableOnly;
  std::deque<Row> rows;  // rows point at each other: their places stay
  int status = 0;
  for (const Benchmark& b : benchmarks()) {
    if (!o.names.empty() && std::find(o.names.begin(), o.names.end(), b.name) == o.names.end()) continue;
    // A failing benchmark does not stop the others; the exit status is 1 if any failed.
    status |= measure(b, o, folder, idle, rows);
  }
  // The table is printed even after failures, with the rows of the benchmarks that finished.
  printTable(rows);
  if (o.keep) std::printf("inputs kept in %s\n", folder.c_str());
  else std::filesystem::remove_all(folder);
  return status;
}

}  // namespace bench
