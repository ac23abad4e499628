// The `jigsaw` program: plays the game in a window, or runs one of its tools.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands/Command.h"

namespace app {
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}
}  // namespace app

namespace {
void PrintUsage() {
  std::fprintf(stderr, "usage: jigsaw [COMMAND] [ARGS...]\n\ncommands:\n");
  for (const auto& c : app::Commands()) std::fprintf(stderr, "  %-10s %s\n             %s\n", c.name.c_str(), c.summary.c_str(), c.usage.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name = "play";
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    name = args[0];
    args.erase(args.begin());
  }
  if (name == "help" || (!args.empty() && (args[0] == "--help" || args[0] == "-h") && name == "play" && argc == 2)) {
    PrintUsage();
    return 0;
  }
  for (const auto& c : app::Commands())
    if (c.name == name) return c.run(args);
  std::fprintf(stderr, "jigsaw: unknown command '%s'\n\n", name.c_str());
  PrintUsage();
  return 2;
}
