// ovvrml: loads, inspects, converts, checks and draws the toolset's worlds,
// components and behavior libraries. Results go to standard output,
// messages to standard error; the exit status is 0 on success, 1 when a
// file failed and 2 for a bad command line.

#include "Commands.h"

#include "ovcp/OvPlatform.h"
#include "ovvrml/version.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

namespace {

// The first word of the command line that is neither an option nor an
// option's value, when no subcommand has that name; "" otherwise. CLI11
// would only say that a subcommand is required.
std::string_view unknownCommand(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--registry") {
      ++i;
      continue;
    }
    if (word.starts_with("-")) continue;
    for (const CLI::App* sub : app.get_subcommands({}))
      if (sub->check_name(std::string(word))) return {};
    return word;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file size limit fails (EFBIG) instead of ending the
  // program: the program then says which file and leaves the earlier
  // outputs as they were.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Loads, inspects, converts, checks and draws VRML 2.0 and keyword worlds and components.",
               "ovvrml"};
  // Subcommands take the formatter of the program when they are added.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("-V,--version", "ovvrml " OVVRML_VERSION_STRING, "Print the program's version and exit");
  app.require_subcommand(1);
  app.footer("Run 'ovvrml help COMMAND' or 'ovvrml COMMAND --help' for a command's arguments and options.");
  // The common options may come before the subcommand too.
  app.fallthrough();

  GlobalOptions options;
  addCommonOptions(app, options);

  CommandRun run;
  for (const AddCommand add : allCommands()) add(app, options, run);
  for (CLI::App* command : app.get_subcommands({}))
    if (command->get_name() != "help") addCommonOptions(*command, options);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (const std::string_view word = unknownCommand(app, argc, argv); !word.empty())
      std::cerr << "ovvrml: unknown command '" << word << "'\n";
    else
      std::cerr << "ovvrml: " << e.what() << "\n";
    std::cerr << "Run 'ovvrml --help' for the commands and options.\n";
    return exitUsage;
  }

  // Coin's own memory goes back at the end, so that leak checkers of
  // programs that run ovvrml see only what is lost.
  struct PlatformEnd {
    ~PlatformEnd() { OvPlatform::finish(); }
  } const platformEnd;
  try {
    return run ? run() : exitUsage;
  } catch (const std::exception& e) {
    std::cerr << "ovvrml: " << e.what() << "\n";
    return exitFailure;
  }
}
