#pragma once
// The benchmark harness. A benchmark prepares an input file once, then
// measures each of its sides (one way of doing the same job, for example
// our reader and Coin's) in a fresh process per run, so that every run
// starts cold and its peak memory (getrusage of the child) is its own.
// Runs of the sides alternate; the report gives medians and the ratios
// against the side marked as the reference.
//
// A side is either a function that this program runs in a child of its
// own (in-process: the time between Probe::start and stop, the memory
// above an idle child), or a program (a whole process: its time from
// start to exit, its whole peak memory), as users run it.
//
// Adding a benchmark: a new .cpp file in bench/ with
//   static const bench::Registration r{{ .name = ..., .prepare = ..., .sides = {...} }};
//
// After the benchmarks, one table sums them all up (with --table, only
// the table is written to standard output).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// What a side can tell the harness from inside its process.
class Probe {
public:
  // The timed part of the work is between start() and stop(); without
  // them, the whole run() is timed.
  void start() {
    begin_ = Clock::now();
    cpuBegin_ = cpuSeconds();
    started_ = true;
  }
  void stop() {
    end_ = Clock::now();
    cpuEnd_ = cpuSeconds();
    stopped_ = true;
  }
  // A number worth reporting besides time and memory (median of the runs).
  void metric(const std::string& name, double value) { metrics_[name] = value; }

private:
  friend int runChild(int, char**);
  using Clock = std::chrono::steady_clock;
  // Processor time of this process (user and system), which other load
  // on the machine disturbs less than the time on the clock.
  static double cpuSeconds();
  Clock::time_point begin_, end_;
  double cpuBegin_ = 0, cpuEnd_ = 0;
  bool started_ = false, stopped_ = false;
  std::map<std::string, double> metrics_;
};

struct Side {
  std::string name;
  // Does the work on the prepared input; false when it failed.
  std::function<bool(const std::string& input, Probe& probe)> run = {};
  bool reference = false;  // the side the others are compared with
  // Or a program: its command line for the input (the first word is the
  // program's path). Its standard output and error are thrown away; an
  // exit status other than 0 fails the benchmark.
  std::function<std::vector<std::string>(const std::string& input)> command = {};
  // Metrics (see Probe::metric) that the table shows beside the times.
  std::vector<std::string> shown = {};
};

struct Input {
  std::string path;
  std::string description;  // what the file holds, for the report
  // The bytes it stands for; 0: the size of the file at path.
  double bytes = 0;
};

struct Benchmark {
  std::string name;
  std::string summary;
  // Writes the input of one size into `folder` (a folder of its own for
  // each size).
  std::function<Input(const std::filesystem::path& folder, int size)> prepare;
  std::vector<Side> sides;
  // The sizes to measure, smallest first. With more than one, the report
  // says how the time grows from each size to the next. The default is one
  // input, whose size (0) means nothing.
  std::vector<int> sizes = {0};
};

struct Registration {
  explicit Registration(Benchmark benchmark);
};

std::vector<Benchmark>& benchmarks();

// The entry points of main(): the child mode runs one side once.
int runChild(int argc, char** argv);
int runParent(int argc, char** argv);

// The paths of a file list that a prepare function wrote (one a line).
std::vector<std::string> readList(const std::string& listFile);

}  // namespace bench
