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
#include <vector>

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

// The value must be one of `words`, in any case (the command sees it in
// lower case); help shows the option's type name ("text|json"), a wrong
// value gets the words.
CLI::Validator wordsOnly(std::vector<std::string> words);

// How the help shows an option: its names and what it takes ("--size WxH",
// "FILE..."), then its description, on one line; defaults, exclusions and
// the like are said in the descriptions.
class HelpFormatter : public CLI::Formatter {
public:
  HelpFormatter();
  std::string make_option_name(const CLI::Option* option, bool positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
};

// Adds to a subcommand the options every subcommand takes (--registry,
// --accept-behaviors, --quiet), so that its help lists them too.
void addCommonOptions(CLI::App& command, GlobalOptions& options);
using AddCommand = void (*)(CLI::App& app, const GlobalOptions& options, CommandRun& run);

void addInfoCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addConvertCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addComponentCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addCheckCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
void addRenderCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);
// ovvrml help [COMMAND] [--man | --bash-completion]: reads the other
// subcommands from `app`, so it is added after them.
void addHelpCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run);

// Every subcommand, in the order the help lists them.
std::span<const AddCommand> allCommands();
