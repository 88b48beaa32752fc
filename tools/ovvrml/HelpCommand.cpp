// ovvrml help [COMMAND] [--man | --bash-completion]: the help of the
// program or of one command; or, made from the same declarations, the
// manual page (roff) and the bash completion script that the build writes
// and installs.

#include "Commands.h"

#include "ovvrml/version.h"

#include <iostream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The subcommands users see, in the order they were added.
std::vector<const CLI::App*> commandsOf(const CLI::App& app) {
  std::vector<const CLI::App*> commands;
  for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command);
  return commands;
}

// `positional` true keeps the options whose nonpositional() is false, that is, the positional
// arguments.
std::vector<const CLI::Option*> optionsOf(const CLI::App& command, bool positional) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option : command.get_options()) {
    if (option->nonpositional() == positional) continue;
    // -h/--help and -V/--version are said once, not with every command.
    if (option->get_name() == "--help" || option->get_name() == "--version") continue;
    options.push_back(option);
  }
  return options;
}

// A flag takes no value, so this is false for it; --flavor is true.
bool takesValue(const CLI::Option& option) { return option.get_type_size_max() > 0 && option.get_expected_max() > 0; }

// "-j, --jobs N"
std::string optionSyntax(const CLI::Option& option) {
  std::string text;
  for (const std::string& name : option.get_snames()) text += (text.empty() ? "-" : ", -") + name;
  for (const std::string& name : option.get_lnames()) text += (text.empty() ? "--" : ", --") + name;
  if (takesValue(option)) text += " " + option.get_type_name();
  return text;
}

// "ovvrml check [OPTIONS] FILE..."
std::string usage(const CLI::App& command) {
  std::string text = "ovvrml " + command.get_name();
  if (!optionsOf(command, false).empty()) text += " [OPTIONS]";
  for (const CLI::Option* option : optionsOf(command, true)) {
    std::string name = option->get_name(true);
    if (option->get_expected_max() > 1) name += "...";
    text += option->get_required() ? " " + name : " [" + name + "]";
  }
  return text;
}

// Text for roff: backslashes and dashes escaped, no line starting with a
// control character.
std::string roff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // In roff, "\e" prints a backslash and "\-" a minus sign rather than a hyphen.
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // "\&" placed before a leading '.' or '\'' keeps roff from reading the text as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Each option becomes a .TP tagged paragraph, with its syntax in bold and its description below.
void manOptions(std::ostream& out, const std::vector<const CLI::Option*>& options) {
  for (const CLI::Option* option : options) {
    out << ".TP\n\\fB" << roff(optionSyntax(*option)) << "\\fR\n" << roff(option->get_description()) << "\n";
  }
}

std::string manPage(const CLI::App& app) {
  std::string version = OVVRML_VERSION_STRING;
  std::ostringstream out;
  // The date field of .TH is left empty.
  out << ".TH OVVRML 1 \"\" \"ovvrml " << roff(version) << "\" \"User Commands\"\n";
  out << ".SH NAME\novvrml \\- " << roff(app.get_description()) << "\n";
  out << ".SH SYNOPSIS\n";
  for (const CLI::App* command : commandsOf(app)) out << ".br\n\\fB" << roff(usage(*command)) << "\\fR\n";
  out << ".SH DESCRIPTION\n" << roff(app.get_description()) << "\n";
  out << ".PP\nResults go to standard output, messages to standard error. A file argument "
         "\\fB\\-\\fR stands for standard input; relative URLs in it start from the current folder.\n";
  out << ".SH COMMANDS\n";
  for (const CLI::App* command : commandsOf(app)) {
    out << ".SS \"" << roff(usage(*command)) << "\"\n" << roff(command->get_description()) << "\n";
    // Positional arguments come first, in italics, then the command's options.
    for (const CLI::Option* option : optionsOf(*command, true))
      out << ".TP\n\\fI" << roff(option->get_name(true)) << "\\fR\n" << roff(option->get_description()) << "\n";
    manOptions(out, optionsOf(*command, false));
  }
  out << ".SH OPTIONS\nThese options may also come before the command.\n";
  // optionsOf leaves out -h and -V, so both are written by hand below.
  manOptions(out, optionsOf(app, false));
  out << ".TP\n\\fB\\-h, \\-\\-help\\fR\nPrint the help of the program or of the command and exit\n";
  out << ".TP\n\\fB\\-V, \\-\\-version\\fR\nPrint the program's version and exit\n";
  out << ".SH \"EXIT STATUS\"\n.TP\n0\nSuccess.\n.TP\n1\nA file could not be read, checked or written.\n"
         ".TP\n2\nThe command line was wrong.\n";
  out << ".SH FILES\nA registry is a folder holding \\fIcomponents/\\fR, \\fIgeometry/\\fR and "
         "\\fIbehaviors/\\fR; without \\fB\\-\\-registry\\fR the program uses a \\fIregistry\\fR folder beside "
         "the input.\n";
  return out.str();
}

// The bash completion: commands first, then each command's options, with
// the words of options that take one of a few.
std::string bashCompletion(const CLI::App& app) {
  // `names` lists the commands for the first word; `common` holds the long names of the
  // program-level options.
  std::string names;
  for (const CLI::App* command : commandsOf(app)) names += (names.empty() ? "" : " ") + command->get_name();
  std::string common;
  for (const CLI::Option* option : optionsOf(app, false))
    for (const std::string& name : option->get_lnames()) common += " --" + name;
  std::ostringstream out;
  out << "# bash completion for ovvrml " << OVVRML_VERSION_STRING << " (made by 'ovvrml help --bash-completion')\n";
  // The script finds the command by taking the first word after the program that does not start
  // with '-'. It skips the word after --registry, which is a folder, and completes folders when
  // the previous word is --registry.
  out << "_ovvrml() {\n"
         "  local cur prev command i\n"
         "  cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
         "  prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  command=\"\"\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"${COMP_WORDS[i]}\" in\n"
         "      --registry) ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) command=\"${COMP_WORDS[i]}\"; break ;;\n"
         "    esac\n"
         "  done\n"
         "  case \"$prev\" in\n"
         "    --registry) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
  // Options that take a value: no file names after them; the words of
  // those whose value is one of a few ("text|json").
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> valued;
  // Keyed by spelling, so an option that several commands share becomes one case branch with a
  // nested case on $command. The words are empty unless the type name holds '|':
  // "toolset|vrml|msvrml" gives "toolset vrml msvrml". An empty list returns with nothing offered,
  // instead of file names.
  for (const CLI::App* command : commandsOf(app)) {
    for (const CLI::Option* option : optionsOf(*command, false)) {
      // --registry is already handled above, and options without a long name are not listed.
      if (!takesValue(*option) || option->get_lnames().empty() || option->get_lnames().front() == "registry") continue;
      std::string words = option->get_type_name();
      if (words.find('|') == std::string::npos) words.clear();
      for (char& c : words)
        if (c == '|') c = ' ';
      for (const std::string& name : option->get_snames()) valued["-" + name].emplace_back(command->get_name(), words);
      for (const std::string& name : option->get_lnames()) valued["--" + name].emplace_back(command->get_name(), words);
    }
  }
  for (const auto& [name, uses] : valued) {
    out << "    " << name << ")\n      case \"$command\" in\n";
    for (const auto& [command, words] : uses) {
      out << "        " << command << ") ";
      if (!words.empty()) out << "COMPREPLY=($(compgen -W \"" << words << "\" -- \"$cur\")); ";
      out << "return ;;\n";
    }
    out << "      esac ;;\n";
  }
  // Before any command, only commands, program-level long options, --help and --version are
  // offered.
  out << "  esac\n"
         "  if [[ -z $command ]]; then\n"
         "    COMPREPLY=($(compgen -W \"" << names << common << " --help --version\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  if [[ $cur == -* ]]; then\n"
         "    case \"$command\" in\n";
  for (const CLI::App* command : commandsOf(app)) {
    std::string options;
    for (const CLI::Option* option : optionsOf(*command, false))
      for (const std::string& name : option->get_lnames()) options += " --" + name;
    // substr drops the leading space of `options`; when a command has no options, only --help is
    // offered.
    out << "      " << command->get_name() << ") COMPREPLY=($(compgen -W \"" << options.substr(options.empty() ? 0 : 1)
        << " --help\" -- \"$cur\")) ;;\n";
  }
  // For arguments, help completes command names and every other command completes file names.
  out << "    esac\n"
         "    return\n"
         "  fi\n"
         "  case \"$command\" in\n"
         "    help) COMPREPLY=($(compgen -W \"" << names << "\" -- \"$cur\")) ;;\n"
         "    component) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
         "    *) compopt -o filenames 2> /dev/null; COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
         "  esac\n"
         "}\n"
         "complete -F _ovvrml ovvrml\n";
  return out.str();
}

}  // namespace

// The callback only sets `run`, so the printing happens when the caller calls `run`, after
// parsing. --man wins over a COMMAND, --bash-completion is refused with --man, and a bare help
// prints the program's help.
void addHelpCommand(CLI::App& app, const GlobalOptions&, CommandRun& run) {
  struct Arguments {
    std::string command;
    bool man = false;
    bool completion = false;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand("help", "Print the help of the program or of one command");
  command->add_option("COMMAND", args->command, "The command to tell about");
  CLI::Option* man = command->add_flag("--man", args->man, "Print the manual page (roff) instead");
  command->add_flag("--bash-completion", args->completion, "Print the bash completion script instead")->excludes(man);
  command->callback([&app, &run, args] {
    run = [&app, args] {
      if (args->man) {
        std::cout << manPage(app);
        // Each return is made int so that every branch gives the lambda the same return type.
        return int(exitSuccess);
      }
      if (args->completion) {
        std::cout << bashCompletion(app);
        return int(exitSuccess);
      }
      if (args->command.empty()) {
        std::cout << app.get_formatter()->make_help(&app, "ovvrml", CLI::AppFormatMode::Normal);
        return int(exitSuccess);
      }
      // Commands are matched by their exact name; no match ends with exitUsage after a message on
      // standard error.
      for (const CLI::App* sub : commandsOf(app)) {
        if (sub->get_name() != args->command) continue;
        std::cout << sub->help("ovvrml");
        return int(exitSuccess);
      }
      std::cerr << "ovvrml: unknown command '" << args->command << "'\nRun 'ovvrml --help' for the commands.\n";
      return int(exitUsage);
    };
  });
}
