// Help and conventions: each command's help lists the options that apply
// to it, one line each; choices are words; `help CMD`, -V; the manual page
// and the bash completion that the build makes from the help.

#include "ProgramFixture.h"

#include <map>
#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<std::string> commonOptions{"--registry DIR", "--accept-behaviors", "-q,--quiet"};

struct HelpCase {
  const char* command;
  std::vector<std::string> options;  // besides the common ones and --help
};

const HelpCase helpCases[] = {
    {"info", {"--json", "--format text|json"}},
    {"convert", {"--flavor toolset|vrml|msvrml"}},
    {"component", {"--export", "--geometry"}},
    {"check", {"-j,--jobs N", "--json", "--format text|json", "--fail-on error|warning"}},
    {"render", {"--size WxH", "--viewpoint NAME", "--background R G B"}},
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.command; }

// The lines of the help that name an option ("  --json   Print ...").
std::map<std::string, std::string> optionLines(const std::string& help) {
  std::map<std::string, std::string> lines;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("  -")) continue;
    const std::size_t end = line.find("  ", 2);
    lines[line.substr(2, end == std::string::npos ? std::string::npos : end - 2)] = line;
  }
  return lines;
}

class CommandHelp : public Program, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(CommandHelp, ListsEveryOptionThatAppliesOnALineOfItsOwn) {
  const HelpCase& c = GetParam();
  const Outcome r = run({c.command, "--help"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::map<std::string, std::string> lines = optionLines(r.out);
  std::vector<std::string> expected = c.options;
  expected.insert(expected.end(), commonOptions.begin(), commonOptions.end());
  expected.push_back("-h,--help");
  for (const std::string& option : expected) {
    ASSERT_TRUE(lines.contains(option)) << option << " in\n" << r.out;
    // Name and description on one line, the description a short one.
    const std::string& line = lines.at(option);
    EXPECT_GT(line.size(), option.size() + 4) << line;
    EXPECT_LE(line.size(), 140u) << line;
  }
  EXPECT_EQ(lines.size(), expected.size()) << r.out;
  // Choices are words, never Coin's or CLI11's internals.
  for (const char* internal : {"ENUM", "TEXT:", "->", "UINT", "FLOAT", "DIR:DIR"})
    EXPECT_THAT(r.out, Not(HasSubstr(internal))) << internal;
  // `ovvrml help CMD` says the same.
  const Outcome help = run({"help", c.command});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, r.out);
}

INSTANTIATE_TEST_SUITE_P(Program, CommandHelp, ::testing::ValuesIn(helpCases),
                         [](const auto& param) { return std::string(param.param.command); });

struct WordCase {
  std::vector<std::string> args;
  std::string error;  // "" : accepted
};

const WordCase wordCases[] = {
    {{"convert", "in.wrl", "out.wrl", "--flavor", "1"}, "'1': expected toolset, vrml or msvrml"},
    {{"convert", "in.wrl", "out.wrl", "--flavor", "vrml97"}, "'vrml97': expected toolset, vrml or msvrml"},
    {{"check", "x.wrl", "--format", "xml"}, "'xml': expected text or json"},
    {{"check", "x.wrl", "--fail-on", "note"}, "'note': expected error or warning"},
    {{"info", "x.wrl", "--format", "JSON"}, ""},
};

TEST_F(Program, ChoicesAreTakenAsWordsOnly) {
  for (const WordCase& c : wordCases) {
    const Outcome r = run(c.args);
    if (c.error.empty()) {
      EXPECT_NE(r.status, 2) << c.args.back() << ": " << r.err;
    } else {
      EXPECT_EQ(r.status, 2) << c.args.back();
      EXPECT_THAT(r.err, HasSubstr(c.error));
    }
  }
}

TEST_F(Program, VersionAndHelpOfTheProgram) {
  for (const char* flag : {"-V", "--version"}) {
    const Outcome r = run({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::MatchesRegex("ovvrml [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  }
  const Outcome help = run({"help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, run({"--help"}).out);
  for (const char* command : {"info", "convert", "component", "check", "render", "help"})
    EXPECT_THAT(help.out, HasSubstr("  " + std::string(command) + " "));
  const Outcome unknown = run({"help", "frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_THAT(unknown.err, HasSubstr("unknown command 'frobnicate'"));
}

// The manual page the build wrote is the one the program makes, and names
// every command and option.
TEST_F(Program, ManualPageIsMadeFromTheHelp) {
  const fs::path page = fs::path(OVVRML_PROGRAM).parent_path() / "ovvrml.1";
  ASSERT_TRUE(fs::is_regular_file(page));
  const Outcome r = run({"help", "--man"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(readText(page), r.out);
  EXPECT_EQ(r.out.substr(0, 12), ".TH OVVRML 1");
  for (const char* piece : {".SS \"ovvrml info [OPTIONS] FILE...\"", ".SS \"ovvrml convert [OPTIONS] IN OUT\"",
                            "\\fB\\-j, \\-\\-jobs N\\fR", "\\fB\\-\\-fail\\-on error|warning\\fR",
                            "\\fB\\-\\-registry DIR\\fR", ".SH \"EXIT STATUS\""})
    EXPECT_THAT(r.out, HasSubstr(piece));
  // groff reads it without a warning, where groff is installed.
  if (std::system("command -v groff > /dev/null 2>&1") == 0) {
    const std::string command = "groff -man -Tutf8 -ww -z " + page.string() + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string warnings;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) warnings += buffer;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(warnings, "");
  }
}

// The completion script the build wrote completes commands, options and
// the words of options, as bash runs it.
TEST_F(Program, BashCompletionCompletesCommandsOptionsAndWords) {
  const fs::path script = fs::path(OVVRML_PROGRAM).parent_path() / "ovvrml.bash-completion";
  ASSERT_TRUE(fs::is_regular_file(script));
  EXPECT_EQ(readText(script), run({"help", "--bash-completion"}).out);
  struct Completion {
    std::vector<std::string> words;  // the command line, the last word being completed
    std::string expected;            // the completions, one line each
  };
  const Completion completions[] = {
      {{"ovvrml", "c"}, "convert\ncomponent\ncheck\n"},
      {{"ovvrml", "check", "--f"}, "--format\n--fail-on\n"},
      {{"ovvrml", "check", "--format", ""}, "text\njson\n"},
      {{"ovvrml", "--registry", "r", "convert", "a.wrl", "b.wrl", "--flavor", "m"}, "msvrml\n"},
      {{"ovvrml", "help", "re"}, "render\n"},
      {{"ovvrml", "info", "--j"}, "--json\n"},
  };
  for (const Completion& c : completions) {
    std::string words;
    for (const std::string& w : c.words) words += " '" + w + "'";
    const std::string command = "bash -c 'source \"$0\"; COMP_WORDS=(\"${@}\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                "_ovvrml; printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
                                script.string() + words;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out, c.expected) << words;
  }
}

}  // namespace
}  // namespace tooltest
