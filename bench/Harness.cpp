#include "Harness.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>

extern char** environ;

namespace bench {

std::vector<Benchmark>& benchmarks() {
  static std::vector<Benchmark> all;
  return all;
}

Registration::Registration(Benchmark benchmark) { benchmarks().push_back(std::move(benchmark)); }

namespace {

struct Measurement {
  double seconds = 0;
  double peakBytes = 0;
  std::map<std::string, double> metrics;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs this program again as a child with `args`; its peak resident memory
// comes from wait4.
std::optional<Measurement> spawnChild(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all{"/proc/self/exe", "--child"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;

  Measurement m;
  m.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  std::istringstream lines(text);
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
  return m;
}

double megabytes(double bytes) { return bytes / 1e6; }

// Writes one input in a process of its own. Preparing may load a whole
// world, and this process must stay small: Linux counts the memory of the
// process that posix_spawn runs a side from in the side's peak (the child
// shares it until it executes the program).
std::optional<Input> prepareApart(const Benchmark& b, const std::filesystem::path& folder, int size) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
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
      const std::string text = input.path + '\n' + input.description;
      status = write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", b.name.c_str(), e.what());
      status = 1;
    }
    _exit(status);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  return Input{text.substr(0, newline), text.substr(newline + 1)};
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
  double seconds = 0;
  double aboveIdle = 0;  // peak memory above an idle process, bytes
  const Row* against = nullptr;   // the reference side of the same input
  const Row* smaller = nullptr;   // the same side at the next smaller size
};

// Progress and details; nothing with --table.
bool quiet = false;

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
  std::vector<double> idle;
  for (int r = 0; r < 3; ++r) {
    if (auto m = spawnChild({"--idle"})) idle.push_back(m->peakBytes);
  }
  return idle.empty() ? 0 : median(idle);
}

int measure(const Benchmark& b, const Options& o, const std::filesystem::path& folder, double idle,
            std::deque<Row>& rows) {
  say("%s: %s\n", b.name.c_str(), b.summary.c_str());
  std::vector<Input> inputs;
  for (const int size : b.sizes) {
    const std::filesystem::path sized = folder / (b.name + (size ? "-" + std::to_string(size) : ""));
    std::filesystem::create_directories(sized);
    std::optional<Input> prepared = prepareApart(b, sized, size);
    if (!prepared) {
      std::fprintf(stderr, "%s: cannot write the input of size %d\n", b.name.c_str(), size);
      return 1;
    }
    inputs.push_back(std::move(*prepared));
    const Input& input = inputs.back();
    say("  input: %s, %.1f MB (%s)\n", input.path.c_str(),
        megabytes(static_cast<double>(std::filesystem::file_size(input.path))), input.description.c_str());
  }
  say("  %d runs of each side and size, each in a fresh process, taking turns; medians\n", o.runs);

  // Sides and sizes take turns, so that a change in the machine's load
  // touches them all alike.
  std::vector<std::vector<std::vector<Measurement>>> runs(inputs.size(),
                                                          std::vector<std::vector<Measurement>>(b.sides.size()));
  for (int r = 0; r < o.runs; ++r) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      for (std::size_t s = 0; s < b.sides.size(); ++s) {
        auto m = spawnChild({b.name, std::to_string(s), inputs[i].path});
        if (!m) {
          std::fprintf(stderr, "%s: side \"%s\" failed\n", b.name.c_str(), b.sides[s].name.c_str());
          return 1;
        }
        runs[i][s].push_back(*m);
      }
    }
  }

  const std::size_t first = rows.size();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const double bytes = static_cast<double>(std::filesystem::file_size(inputs[i].path));
    if (inputs.size() > 1) say("  size %d:\n", b.sizes[i]);
    say("  %-40s %10s %10s %12s %14s\n", "side", "time", "MB/s", "peak RSS", "above idle");
    for (std::size_t s = 0; s < b.sides.size(); ++s) {
      std::vector<double> seconds, peaks;
      std::map<std::string, std::vector<double>> metrics;
      for (const Measurement& m : runs[i][s]) {
        seconds.push_back(m.seconds);
        peaks.push_back(m.peakBytes);
        for (const auto& [k, v] : m.metrics) metrics[k].push_back(v);
      }
      Row row{b.name, b.sizes[i], b.sides[s].name, b.sides[s].reference, median(seconds), median(peaks) - idle};
      say("  %-40s %8.3f s %10.1f %9.1f MB %11.1f MB\n", row.side.c_str(), row.seconds,
          megabytes(bytes) / row.seconds, megabytes(row.aboveIdle + idle), megabytes(row.aboveIdle));
      for (const auto& [k, v] : metrics) say("  %s: %s = %.6g\n", row.side.c_str(), k.c_str(), median(v));
      rows.push_back(row);
    }
  }
  say("  (an idle process of this program peaks at %.1f MB)\n", megabytes(idle));

  // Link each row to its reference and to its smaller size.
  for (std::size_t i = first; i < rows.size(); ++i) {
    Row& row = rows[i];
    for (std::size_t j = first; j < rows.size(); ++j) {
      const Row& other = rows[j];
      if (other.size == row.size && other.reference && !row.reference) row.against = &other;
      if (other.side == row.side && other.size < row.size && (!row.smaller || other.size > row.smaller->size))
        row.smaller = &other;
    }
    if (row.against)
      say("  %s against %s: %.1fx the speed, %.2fx the memory above idle\n", row.side.c_str(),
          row.against->side.c_str(), row.against->seconds / row.seconds, row.aboveIdle / row.against->aboveIdle);
    if (row.smaller)
      say("  %s: %d is %.1fx %d and takes %.2fx the time\n", row.side.c_str(), row.size,
          static_cast<double>(row.size) / row.smaller->size, row.smaller->size, row.seconds / row.smaller->seconds);
  }
  say("\n");
  return 0;
}

void printTable(const std::deque<Row>& rows) {
  std::printf("| benchmark | size | side | time (median) | peak memory above idle | against the reference | growth |\n");
  std::printf("|---|---:|---|---:|---:|---|---|\n");
  for (const Row& row : rows) {
    std::string against = row.reference ? "(reference)" : "";
    if (row.against) {
      char text[96];
      std::snprintf(text, sizeof text, "%.1fx the speed, %.2fx the memory", row.against->seconds / row.seconds,
                    row.aboveIdle / row.against->aboveIdle);
      against = text;
    }
    std::string growth;
    if (row.smaller) {
      char text[96];
      std::snprintf(text, sizeof text, "%.2fx the time of %d", row.seconds / row.smaller->seconds, row.smaller->size);
      growth = text;
    }
    const std::string size = row.size ? std::to_string(row.size) : "";
    std::printf("| %s | %s | %s | %.3f s | %.1f MB | %s | %s |\n", row.benchmark.c_str(), size.c_str(),
                row.side.c_str(), row.seconds, megabytes(row.aboveIdle), against.c_str(), growth.c_str());
  }
}

}  // namespace

double Probe::cpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int runChild(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[2], "--idle") == 0) return 0;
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
    const bool probed = probe.started_ && probe.stopped_;
    const auto elapsed = probed ? probe.end_ - probe.begin_ : end - begin;
    std::printf("seconds %.9f\n", std::chrono::duration<double>(elapsed).count());
    std::printf("metric cpu_seconds %.6f\n", probed ? probe.cpuEnd_ - probe.cpuBegin_ : cpuEnd - cpuBegin);
    for (const auto& [k, v] : probe.metrics_) std::printf("metric %s %.17g\n", k.c_str(), v);
    return ok ? 0 : 1;
  }
  return 2;
}

int runParent(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  if (o.list) {
    for (const Benchmark& b : benchmarks()) std::printf("%-16s %s\n", b.name.c_str(), b.summary.c_str());
    return 0;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ovvrml_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const double idle = idlePeak();
  quiet = o.tableOnly;
  std::deque<Row> rows;  // rows point at each other: their places stay
  int status = 0;
  for (const Benchmark& b : benchmarks()) {
    if (!o.names.empty() && std::find(o.names.begin(), o.names.end(), b.name) == o.names.end()) continue;
    status |= measure(b, o, folder, idle, rows);
  }
  printTable(rows);
  if (o.keep) std::printf("inputs kept in %s\n", folder.c_str());
  else std::filesystem::remove_all(folder);
  return status;
}

}  // namespace bench
