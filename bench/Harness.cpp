#include "Harness.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Options {
  int runs = 5;
  bool keep = false;
  bool list = false;
  std::vector<std::string> names;
};

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep") o.keep = true;
    else if (a == "--list") o.list = true;
    else o.names.push_back(a);
  }
  return o;
}

int measure(const Benchmark& b, const Options& o, const std::filesystem::path& folder) {
  std::printf("%s: %s\n", b.name.c_str(), b.summary.c_str());
  std::fflush(stdout);
  const Input input = b.prepare(folder);
  const double bytes = static_cast<double>(std::filesystem::file_size(input.path));
  std::printf("  input: %s, %.1f MB (%s)\n", input.path.c_str(), megabytes(bytes), input.description.c_str());
  std::printf("  %d runs of each side, each in a fresh process, alternating; medians\n", o.runs);
  std::fflush(stdout);

  // A process that loads the same libraries and does nothing: the memory
  // every side starts from.
  std::vector<double> idle;
  for (int r = 0; r < 3; ++r) {
    if (auto m = spawnChild({"--idle"})) idle.push_back(m->peakBytes);
  }
  const double idlePeak = idle.empty() ? 0 : median(idle);

  std::vector<std::vector<Measurement>> runs(b.sides.size());
  for (int r = 0; r < o.runs; ++r) {
    for (std::size_t s = 0; s < b.sides.size(); ++s) {
      auto m = spawnChild({b.name, std::to_string(s), input.path});
      if (!m) {
        std::fprintf(stderr, "%s: side \"%s\" failed\n", b.name.c_str(), b.sides[s].name.c_str());
        return 1;
      }
      runs[s].push_back(*m);
    }
  }

  struct Summary {
    double seconds, peak;
    std::map<std::string, double> metrics;
  };
  std::vector<Summary> summaries;
  std::printf("  %-34s %10s %10s %12s %14s\n", "side", "time", "MB/s", "peak RSS", "above idle");
  for (std::size_t s = 0; s < b.sides.size(); ++s) {
    std::vector<double> seconds, peaks;
    std::map<std::string, std::vector<double>> metrics;
    for (const Measurement& m : runs[s]) {
      seconds.push_back(m.seconds);
      peaks.push_back(m.peakBytes);
      for (const auto& [k, v] : m.metrics) metrics[k].push_back(v);
    }
    Summary sum{median(seconds), median(peaks), {}};
    for (const auto& [k, v] : metrics) sum.metrics[k] = median(v);
    summaries.push_back(sum);
    std::printf("  %-34s %8.3f s %10.1f %9.1f MB %11.1f MB\n", b.sides[s].name.c_str(), sum.seconds,
                megabytes(bytes) / sum.seconds, megabytes(sum.peak), megabytes(sum.peak - idlePeak));
  }
  std::printf("  (an idle process of this program peaks at %.1f MB)\n", megabytes(idlePeak));
  for (std::size_t s = 0; s < b.sides.size(); ++s) {
    for (const auto& [k, v] : summaries[s].metrics) {
      std::printf("  %s: %s = %.6g\n", b.sides[s].name.c_str(), k.c_str(), v);
    }
  }
  const auto ref = std::find_if(b.sides.begin(), b.sides.end(), [](const Side& s) { return s.reference; });
  if (ref != b.sides.end()) {
    const Summary& base = summaries[static_cast<std::size_t>(ref - b.sides.begin())];
    for (std::size_t s = 0; s < b.sides.size(); ++s) {
      if (&b.sides[s] == &*ref) continue;
      std::printf("  %s against %s: %.1fx the speed, %.2fx the memory above idle\n", b.sides[s].name.c_str(),
                  ref->name.c_str(), base.seconds / summaries[s].seconds,
                  (summaries[s].peak - idlePeak) / (base.peak - idlePeak));
    }
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int runChild(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[2], "--idle") == 0) return 0;
  if (argc < 5) return 2;
  const std::string name = argv[2];
  const auto side = static_cast<std::size_t>(std::atoi(argv[3]));
  for (const Benchmark& b : benchmarks()) {
    if (b.name != name || side >= b.sides.size()) continue;
    Probe probe;
    const auto begin = Probe::Clock::now();
    const bool ok = b.sides[side].run(argv[4], probe);
    const auto end = Probe::Clock::now();
    const auto elapsed = probe.started_ && probe.stopped_ ? probe.end_ - probe.begin_ : end - begin;
    std::printf("seconds %.9f\n", std::chrono::duration<double>(elapsed).count());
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
  int status = 0;
  for (const Benchmark& b : benchmarks()) {
    if (!o.names.empty() && std::find(o.names.begin(), o.names.end(), b.name) == o.names.end()) continue;
    status |= measure(b, o, folder);
  }
  if (o.keep) std::printf("inputs kept in %s\n", folder.c_str());
  else std::filesystem::remove_all(folder);
  return status;
}

}  // namespace bench
