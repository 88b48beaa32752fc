#pragma once
// The subcommands of ovvrml. Each lives in a file of its own and is one
// function that adds it to the program:
//
//   void addInfoCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
//
// It declares the subcommand's arguments and options on a subcommand of
// `app`, and when the command line chooses it, sets `run` to what carries it
// out (its exit status: 0 success, 1 a file failed). Commands.cpp lists them
// all in one table; a new subcommand is one file and one line there.

#include <CLI/CLI.hpp>

#include <functional>
#include <span>
#include <string>

// Exit statuses of the program.
enum ExitStatus : int { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

// The options every subcommand takes.
struct GlobalOptions {
  // The registry folder; empty: a "registry" folder beside the input.
  std::string registry;
  // Accept every behavior module and callback (the files' modules are not
  // registered in this program).
  bool acceptBehaviors = false;
  // No progress line and no notes; problems are still reported.
  bool quiet = false;
};

using CommandRun = std::function<int()>;
using AddCommand = void (*)(CLI::App& app, const GlobalOptions& options, CommandRun& run);

void addInfoCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addConvertCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addComponentCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addCheckCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addRenderCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);

// Every subcommand, in the order the help lists them.
std::span<const AddCommand> allCommands();
