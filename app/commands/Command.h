// Command: the subcommands of the `jigsaw` program (`jigsaw cut ...`, `jigsaw run ...`).
//
// Each command lives in its own file under app/commands/ and registers itself:
//
//   static int Cut(const std::vector<std::string>& args) { ... return 0; }
//   JIGSAW_COMMAND(cut, "cut PICTURE --cols C --rows R ... --out DIR", "Cut a picture into pieces", Cut);
//
// `args` are the words after the command's name. A command returns the process exit code and
// prints its own errors to standard error. `jigsaw` alone runs the command named "play".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

struct Command {
  std::string name, usage, summary;
  std::function<int(const std::vector<std::string>&)> run;
};

std::vector<Command>& Commands();

struct CommandRegistrar {
  CommandRegistrar(Command c) { Commands().push_back(std::move(c)); }
};

}  // namespace app

#define JIGSAW_COMMAND(id, usage, summary, fn) \
  static ::app::CommandRegistrar jigsaw_command_##id({#id, usage, summary, fn})
