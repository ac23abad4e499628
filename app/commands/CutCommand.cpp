// `jigsaw cut`: cuts a picture the way the game does and writes the pieces out.
//
//   jigsaw cut PICTURE --cols C --rows R [--template FILE] [--base B] [--ppu P] [--seed N] --out DIR
//
// The picture (PNG or JPEG) is cut by the game's own generator inside a headless world, so the
// puzzle's name, the clamping of the counts and the random edge layout are exactly the game's.
// `--base` and `--ppu` default to the game's (CutSettings.h). `--seed N` makes the layout
// repeatable; without it the cut is seeded from the clock, as in the game, and the manifest
// records the seed either way. The tab template defaults to tab.png in the asset folder ($JIGSAW_ASSETS, else the
// project's assets/).
//
// DIR receives one PNG per piece (named after the piece, e.g. piece_0x0.png) and manifest.json:
// the root's name, the clamped counts, the size ratio and the cell size, and per piece in child
// order its name, grid position, edge kinds, outline extensions (pixelOffset), texture size,
// pivot, world position and PNG file. The pieces are encoded in parallel by the tools' fast PNG
// encoder (FastPng.h); the game's own path is untouched.
//
// Bounds: --cols and --rows 1..100 (the game's 2..35 applies, as clamping), --base 1..1000,
// --ppu 1..10000 (clamped to 10..1024), --seed any 32-bit value.
//
// Exit codes: 0 done; 1 the picture or template cannot be read or cut, or DIR cannot be written
// (the one reason on standard error); 2 bad arguments (with the usage).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/Command.h"
#include "app/commands/NumberOption.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/headless/World.h"
#include "platform/native/FastPng.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "cut PICTURE --cols C --rows R [--template FILE] [--base B] [--ppu P] [--seed N] --out DIR";

struct Options {
  std::string picture, templateFile, out;
  int cols = 0, rows = 0, base = CutSettings{}.elementBaseSize, ppu = CutSettings{}.pixelsPerUnit;
  std::optional<int> seed;
};

int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "jigsaw cut: %s\n", problem.c_str());
  std::fprintf(stderr, "usage: jigsaw %s\n", kUsage);
  return 2;
}

int Fail(const std::string& problem) {
  std::fprintf(stderr, "jigsaw cut: %s\n", problem.c_str());
  return 1;
}

// The generator clamps the counts to 2..35 and the pixels per unit to 10..1024 (the manifest
// shows it); beyond these wider bounds a value is a mistake. The base size's cost grows with its
// square (4.7 GB at 20000).
struct Bound {
  const char* option;
  int low, high;
};
constexpr Bound kBounds[] = {{"--cols", 1, 100},  {"--rows", 1, 100},  {"--base", 1, 1000},
                             {"--ppu", 1, 10000}, {"--seed", INT_MIN, INT_MAX}};

// Parses the arguments; an empty result text means success.
std::string Parse(const std::vector<std::string>& args, Options& o) {
  bool haveCols = false, haveRows = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 1 && a[0] == '-') {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      int n = 0;
      const Bound* bound = nullptr;
      for (const Bound& b : kBounds)
        if (a == b.option) bound = &b;
      if (a == "--template") {
        o.templateFile = v;
      } else if (a == "--out") {
        o.out = v;
      } else if (bound) {
        if (std::string problem = app::NumberOption(a, v, bound->low, bound->high, n); !problem.empty()) return problem;
        if (a == "--cols") o.cols = n, haveCols = true;
        if (a == "--rows") o.rows = n, haveRows = true;
        if (a == "--base") o.base = n;
        if (a == "--ppu") o.ppu = n;
        if (a == "--seed") o.seed = n;
      } else {
        return "unknown option " + a;
      }
    } else if (o.picture.empty()) {
      o.picture = a;
    } else {
      return "one picture only ('" + o.picture + "' and '" + a + "')";
    }
  }
  if (o.picture.empty()) return "no picture given";
  if (!haveCols || !haveRows) return "--cols and --rows are required";
  if (o.out.empty()) return "--out is required";
  return {};
}

std::string DefaultTemplate() {
  const char* assets = std::getenv("JIGSAW_ASSETS");
  std::string root = assets && *assets ? assets : std::string(JIGSAW_SOURCE_DIR) + "/assets";
  return root + "/tab.png";
}

// Reads and decodes an image file; on failure `problem` says why.
TexturePtr ReadImage(const std::string& path, const std::string& what, std::string& problem) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    problem = "cannot read the " + what + " '" + path + "': no such file (or not a file)";
    return nullptr;
  }
  // The size first: a huge file is refused without reading (or holding) any of it.
  if (const uintmax_t size = fs::file_size(path, ec); !ec && size > ImageCodec::kMaxFileBytes) {
    problem = "the " + what + " '" + path + "' cannot be used: file too large (" + std::to_string(size >> 20) +
              " MiB; at most " + std::to_string(ImageCodec::kMaxFileBytes >> 20) + " MiB)";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    problem = "cannot read the " + what + " '" + path + "'";
    return nullptr;
  }
  std::string why;
  TexturePtr t = ImageCodec::Decode(bytes, fs::path(path).stem().string(), &why);
  if (!t) problem = "the " + what + " '" + path + "' cannot be used: " + why;
  return t;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.good();
}

nlohmann::ordered_json Xy(Vector2 v) { return {{"x", v.x}, {"y", v.y}}; }

// Every piece's PNG, in child order; an empty entry is a piece that could not be encoded.
std::vector<std::vector<uint8_t>> EncodePieces(Transform& root) {
  std::vector<const Texture*> textures;
  for (int i = 0; i < root.childCount(); ++i) {
    const SpriteRenderer* r = root.GetChild(i)->gameObject().GetComponent<SpriteRenderer>();
    textures.push_back(r && r->sprite && r->sprite->texture ? r->sprite->texture.get() : nullptr);
  }
  return FastPng::EncodeAll(textures);
}

int Run(const Options& o) {
  std::string problem;
  TexturePtr picture = ReadImage(o.picture, "picture", problem);
  if (!picture) return Fail(problem);
  const std::string templatePath = o.templateFile.empty() ? DefaultTemplate() : o.templateFile;
  TexturePtr tab = ReadImage(templatePath, "tab template", problem);
  if (!tab) return Fail(problem);
  if (tab->height() > tab->width())
    return Fail("the tab template '" + templatePath + "' is higher than wide (" + std::to_string(tab->width()) + " x " +
                std::to_string(tab->height()) + "): it must show one tab pointing up, at least as wide as high");

  World world{World::Offline{}};  // a cut fetches nothing
  if (!o.seed) Random::UnpinSeed();  // the game's way: a fresh seed from the clock
  // The seed used, given or fresh, goes into the manifest: with it the cut can be made again.
  const int32_t seed = o.seed ? *o.seed : Random::NewSeed();
  LogCapture log;
  auto* gen = GameObject::Create("PuzzleGenerator")->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = picture;
  gen->subElement = tab;
  gen->cols = o.cols;
  gen->rows = o.rows;
  CutSettings cut;  // the game's, with the options' overrides
  cut.elementBaseSize = o.base;
  cut.pixelsPerUnit = o.ppu;
  cut.ApplyTo(*gen);
  gen->seedOverride = seed;
  PuzzleController* puzzle = gen->CreatePuzzle();
  if (!puzzle) {
    // One line: the generator's reason without its banner, with the template named, since a
    // tab too large for the pieces (a photo given as the template, a small --base) is the usual
    // cause.
    std::string reason;
    for (const LogLine& l : log.lines()) {
      std::string text = l.text;
      if (const size_t banner = text.find("SOMETHING WENT WRONG!"); banner != std::string::npos)
        text.erase(banner, std::string("SOMETHING WENT WRONG!").size());
      for (char& c : text)
        if (c == '\n') c = ' ';
      const size_t first = text.find_first_not_of(' ');
      if (first != std::string::npos) reason += (reason.empty() ? "" : "; ") + text.substr(first);
    }
    return Fail("cannot cut '" + o.picture + "' into " + std::to_string(gen->cols) + " x " + std::to_string(gen->rows) +
                " pieces with the tab template '" + templatePath + "' (" + std::to_string(tab->width()) + " x " +
                std::to_string(tab->height()) + "): " + (reason.empty() ? "the cutter failed" : reason));
  }

  // The cutter gives every cell width / cols by height / rows pixels: below one, the pieces are
  // empty and cannot be written.
  if (picture->width() < gen->cols || picture->height() < gen->rows)
    return Fail("the picture '" + o.picture + "' (" + std::to_string(picture->width()) + " x " +
                std::to_string(picture->height()) + ") is too small for " + std::to_string(gen->cols) + " x " +
                std::to_string(gen->rows) + " pieces: it needs at least a pixel per piece each way");

  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (!fs::is_directory(o.out, ec)) return Fail("cannot make the folder '" + o.out + "'");

  const int cols = gen->cols, rows = gen->rows;
  nlohmann::ordered_json manifest;
  manifest["picture"] = picture->name();
  manifest["pictureWidth"] = picture->width();
  manifest["pictureHeight"] = picture->height();
  manifest["name"] = puzzle->gameObject().name();
  manifest["cols"] = cols;
  manifest["rows"] = rows;
  manifest["elementBaseSize"] = gen->elementBaseSize;
  manifest["pixelsPerUnit"] = gen->pixelsPerUnit;
  manifest["seed"] = seed;
  manifest["sizeRatio"] = Xy(PuzzleGenerator_Runtime::SizeRatio(picture->width(), picture->height(), cols, rows,
                                                                gen->elementBaseSize));
  manifest["cellSize"] =
      Xy(PuzzleGenerator_Runtime::CellSize(picture->width(), picture->height(), cols, rows, gen->pixelsPerUnit));
  nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
  Transform& root = puzzle->transform();
  const std::vector<std::vector<uint8_t>> encoded = EncodePieces(root);
  for (int i = 0; i < root.childCount(); ++i) {
    GameObject& piece = root.GetChild(i)->gameObject();
    const PuzzleElement& cell = gen->puzzleGrid[static_cast<size_t>(i)];
    const SpriteRenderer* r = piece.GetComponent<SpriteRenderer>();
    if (!r || !r->sprite || !r->sprite->texture) return Fail("piece " + piece.name() + " has no picture");
    const Texture& texture = *r->sprite->texture;
    const std::string file = piece.name() + ".png";
    const std::vector<uint8_t>& png = encoded[static_cast<size_t>(i)];
    if (png.empty() || !WriteFile(fs::path(o.out) / file, png))
      return Fail("cannot write '" + (fs::path(o.out) / file).string() + "'");
    const Vector3 p = piece.transform().position();
    pieces.push_back({{"name", piece.name()},
                      {"x", i % cols},
                      {"y", i / cols},
                      {"edges", {{"top", cell.top}, {"left", cell.left}, {"bottom", cell.bottom}, {"right", cell.right}}},
                      {"pixelOffset",
                       {{"x", cell.pixelOffset.x},
                        {"y", cell.pixelOffset.y},
                        {"width", cell.pixelOffset.width},
                        {"height", cell.pixelOffset.height}}},
                      {"texture", {{"width", texture.width()}, {"height", texture.height()}}},
                      {"pivot", Xy(r->sprite->pivot)},
                      {"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}},
                      {"file", file}});
  }
  manifest["pieces"] = std::move(pieces);
  const std::string text = manifest.dump(2) + "\n";
  if (!WriteFile(fs::path(o.out) / "manifest.json", std::vector<uint8_t>(text.begin(), text.end())))
    return Fail("cannot write '" + (fs::path(o.out) / "manifest.json").string() + "'");

  std::printf("%s: %d pieces in %s\n", puzzle->gameObject().name().c_str(), root.childCount(), o.out.c_str());
  return 0;
}

int Cut(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::printf("usage: jigsaw %s\n", kUsage);
      return 0;
    }
  Options o;
  const std::string problem = Parse(args, o);
  if (!problem.empty()) return Usage(problem);
  Log::SetEcho(false);  // the generator's warnings are reported with the failure instead
  try {
    return Run(o);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace

JIGSAW_COMMAND(cut, kUsage, "Cut a picture into jigsaw pieces as the game does; PNGs and a manifest", Cut);
