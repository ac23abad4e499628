// `jigsaw add-picture FILE`, `jigsaw remove-picture ID`, `jigsaw list-pictures`: a grown-up's
// photos from the command line, in the data folder the game uses (--data-dir DIR, else the
// game's own: $JIGSAW_DATA_DIR, $XDG_DATA_HOME/jigsaw, ~/.local/share/jigsaw).
//
// add-picture prints the photo's id and what the detail measure says of it, or why the file was
// refused (exit 1); remove-picture takes a photo away with its sticker and puzzles in progress
// (exit 1 when there is no such photo); list-pictures prints one photo a line, in the menu's
// order: its id and where its crop lies (0..1 along the longer side). Bad arguments: exit 2.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/commands/Command.h"
#include "photos/PhotoKeeper.h"
#include "pictures/Photos.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/native/DataFolder.h"

using namespace engine;

namespace {

// The words after the command: one operand (or none when `operand` is null) and --data-dir.
bool ParseArgs(const char* command, const char* usage, const std::vector<std::string>& args, std::string* operand) {
  std::string dataDir = DefaultDataFolder("jigsaw");
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (operand && operand->empty() && !args[i].empty() && args[i][0] != '-') {
      *operand = args[i];
    } else {
      std::fprintf(stderr, "usage: jigsaw %s\n", usage);
      return false;
    }
  }
  if (operand && operand->empty()) {
    std::fprintf(stderr, "usage: jigsaw %s\n", usage);
    return false;
  }
  if (std::string problem = CheckDataFolder(dataDir); !problem.empty()) {
    std::fprintf(stderr, "jigsaw %s: %s\n", command, problem.c_str());
    return false;
  }
  Log::SetEcho(false);
  Files::SetDataFolder(dataDir);
  return true;
}

constexpr const char* kAddUsage = "add-picture FILE [--data-dir DIR]";
constexpr const char* kRemoveUsage = "remove-picture ID [--data-dir DIR]";
constexpr const char* kListUsage = "list-pictures [--data-dir DIR]";

int AddPicture(const std::vector<std::string>& args) {
  std::string file;
  if (!ParseArgs("add-picture", kAddUsage, args, &file)) return 2;
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "jigsaw add-picture: cannot read '%s': there is no such file\n", file.c_str());
    return 1;
  }
  // The size is known before a byte is read: a file no picture could fill is not read at all.
  if (static_cast<uint64_t>(st.st_size) > ImageCodec::kMaxFileBytes) {
    std::fprintf(stderr, "jigsaw add-picture: %s: This file is too large for a photo.\n", file.c_str());
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  app::PhotoKeeper::Outcome o = app::PhotoKeeper::Add(bytes);
  if (!o.ok()) {
    std::fprintf(stderr, "jigsaw add-picture: %s: %s\n", file.c_str(), o.message.c_str());
    return 1;
  }
  std::printf("%s\n%s\n", o.id.c_str(), o.message.c_str());
  return 0;
}

int RemovePicture(const std::vector<std::string>& args) {
  std::string id;
  if (!ParseArgs("remove-picture", kRemoveUsage, args, &id)) return 2;
  if (!app::PhotoKeeper::Remove(id)) {
    std::fprintf(stderr, "jigsaw remove-picture: there is no photo '%s' (list-pictures names them)\n", id.c_str());
    return 1;
  }
  std::printf("removed %s\n", id.c_str());
  return 0;
}

int ListPictures(const std::vector<std::string>& args) {
  if (!ParseArgs("list-pictures", kListUsage, args, nullptr)) return 2;
  for (const Photo& p : Photos::All()) std::printf("%s crop %.3f\n", p.id.c_str(), p.crop);
  return 0;
}

}  // namespace

// Registered by hand: the names have hyphens, which JIGSAW_COMMAND cannot spell.
static app::CommandRegistrar add_picture({"add-picture", kAddUsage, "Add a photo to the puzzles (kept in the data folder)", AddPicture});
static app::CommandRegistrar remove_picture({"remove-picture", kRemoveUsage, "Remove a photo added with add-picture", RemovePicture});
static app::CommandRegistrar list_pictures({"list-pictures", kListUsage, "List the photos added with add-picture", ListPictures});
