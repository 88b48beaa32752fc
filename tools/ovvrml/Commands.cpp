#include "Commands.h"

#include <array>

std::span<const AddCommand> allCommands() {
  static constexpr std::array commands{
      &addInfoCommand,
      &addConvertCommand,
      &addComponentCommand,
      &addCheckCommand,
      &addRenderCommand,
  };
  return commands;
}
