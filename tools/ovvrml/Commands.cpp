/*
 * Lists the subcommand adders in one table, and holds the shared command-line pieces: a validator
 * that accepts a fixed set of words, the help layout, and the options that every subcommand takes.
 */
#include "Commands.h"

#include <algorithm>
#include <array>
#include <cctype>

// A static table of function pointers, returned as a span; the help command comes last because it
// reads the other subcommands.
std::span<const AddCommand> allCommands() {
  static constexpr std::array commands{
      &addInfoCommand,
      &addConvertCommand,
      &addComponentCommand,
      &addCheckCommand,
      &addRenderCommand,
      &addHelpCommand,
  };
  return commands;
}

// Lower-cases the value and, on a match, stores the lower-case form. Otherwise it returns the
// error, for example "'XML': expected text or json"; three words read "a, b or c".
CLI::Validator wordsOnly(std::vector<std::string> words) {
  CLI::Validator check(
      [words](std::string& value) {
        std::string word = value;
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(words.begin(), words.end(), word) != words.end()) {
          value = word;
          return std::string();
        }
        std::string list;
        for (std::size_t i = 0; i < words.size(); ++i)
          list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
        return "'" + value + "': expected " + list;
      },
      "");
  return check;
}

HelpFormatter::HelpFormatter() { column_width(32); }

// A positional argument that takes more than one value is shown with "...", for example "FILE...".
std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
  std::string name = CLI::Formatter::make_option_name(option, positional);
  if (positional && option->get_expected_max() > 1) name += "...";
  return name;
}

// Flags and positional arguments show nothing after their names; other options show a space and
// their type name, for example " N".
std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  if (option->get_positional() || option->get_type_size() == 0 || option->get_expected_max() == 0) return {};
  return " " + option->get_type_name();
}

void addCommonOptions(CLI::App& command, GlobalOptions& options) {
  command.add_option("--registry", options.registry,
                     "The registry folder (default: a \"registry\" folder beside the input)")
      ->type_name("DIR")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
  // The empty validator description keeps the help down to the DIR type name.
  command.add_flag("--accept-behaviors", options.acceptBehaviors,
                   "Accept every behavior module and callback (this program registers none)");
  command.add_flag("-q,--quiet", options.quiet, "No progress line or notes; problems are still reported");
}
