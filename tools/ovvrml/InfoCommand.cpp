// ovvrml info WORLD [--json]: a summary of a loaded world.

#include "Commands.h"
#include "Session.h"
#include "WorldSummary.h"

#include <iostream>
#include <memory>

void addInfoCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  struct Arguments {
    std::string world;
    bool json = false;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "info", "Load a world (keyword or VRML, told apart by its contents) and print a summary of it");
  command->add_option("WORLD", args->world, "The world file")->required();
  command->add_flag("--json", args->json, "Print the summary as JSON");
  command->callback([&options, &run, args] {
    run = [&options, args] {
      Session session(options);
      if (!session.loadWorld(args->world)) return int(exitFailure);
      const InfoNode summary = worldSummary(session.db());
      std::cout << (args->json ? summary.json() : summary.text()) << std::flush;
      return int(exitSuccess);
    };
  });
}
