#pragma once
// Checks a JSON document against one of the schemas in docs/, with the
// python3-jsonschema validator that scripts/setup installs. The document
// must also be well-formed UTF-8.

#include <cstdio>
#include <filesystem>
#include <string>

namespace tooltest {

// "" when `document` is valid against docs/<schema>; else what is wrong.
inline std::string schemaProblems(const std::filesystem::path& document, const std::string& schema) {
  const std::filesystem::path schemaFile = std::filesystem::path(OVVRML_SOURCE_DIR) / "docs" / schema;
  const std::string command =
      "python3 -c '"
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[2], encoding=\"utf-8\"))\n"
      "document = json.loads(open(sys.argv[1], \"rb\").read().decode(\"utf-8\"))\n"
      "jsonschema.Draft7Validator.check_schema(schema)\n"
      "problems = sorted(jsonschema.Draft7Validator(schema).iter_errors(document), key=str)\n"
      "print(\"\\n\".join(\"%s: %s\" % (list(p.absolute_path), p.message) for p in problems[:5]))\n"
      "' '" + document.string() + "' '" + schemaFile.string() + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot run python3";
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = ::pclose(pipe);
  if (status != 0) return "the validator failed (python3-jsonschema is installed by scripts/setup): " + out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tooltest
