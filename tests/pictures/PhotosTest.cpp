// A grown-up's photos: each EXIF orientation comes out upright, files that are no usable picture
// are refused with a message and leave nothing in the data folder, a photo is listed after the
// built-in pictures and is still there after a restart, the crop window moves, the detail
// measure tells a flat sky from a busy picture, and a removed photo leaves no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/PhotoImport.h"
#include "pictures/Photos.h"
#include "pictures/PictureDetail.h"
#include "pictures/Pictures.h"
#include "platform/Assets.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/headless/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/tests/fixtures/photos/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Everything the photos left in the data folder: their record and their files.
std::vector<std::string> Stored() {
  std::vector<std::string> found;
  const fs::path folder = fs::path(Files::persistentDataPath()) / "photos";
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path().filename().string());
  if (Files::Exists(Photos::kFileName) && Photos::All().size() > 0) found.push_back(Photos::kFileName);
  return found;
}

// The grey of a picture at (x, y) from its top-left.
int GreyAt(const Texture& t, int x, int y) { return t.at(x, t.height() - 1 - y).r; }

class PhotosTest : public ::testing::Test {
 protected:
  World world;
  std::string assetsBefore = Assets::root();
  void SetUp() override {
    Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
    Photos::Reload();
  }
  void TearDown() override {
    Assets::SetRoot(assetsBefore);
    Photos::Reload();
  }
};

// Each fixture is the same six bands of grey as seen (darkest top-left, lightest bottom-right),
// stored the way a camera held in each of the eight ways stores it.
TEST_F(PhotosTest, EveryExifOrientationComesOutUpright) {
  for (int o = 1; o <= 8; ++o) {
    SCOPED_TRACE("orientation " + std::to_string(o));
    std::vector<uint8_t> bytes = Fixture("orientation_" + std::to_string(o) + ".jpg");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(app::PhotoImport::Orientation(bytes.data(), bytes.size()), o);
    Photos::Added a = Photos::Add(bytes);
    ASSERT_TRUE(a.ok()) << a.message;
    ASSERT_EQ(a.picture->width(), app::PhotoImport::kWidth);
    ASSERT_EQ(a.picture->height(), app::PhotoImport::kHeight);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) {
        const int x = app::PhotoImport::kWidth * (2 * col + 1) / 6, y = app::PhotoImport::kHeight * (2 * row + 1) / 4;
        EXPECT_NEAR(GreyAt(*a.picture, x, y), 30 + 40 * (col + 3 * row), 10) << "band " << col << "," << row;
      }
  }
  EXPECT_EQ(Photos::All().size(), 8u);
}

TEST_F(PhotosTest, FilesThatAreNoUsablePictureAreRefusedAndNothingIsStored) {
  const std::vector<uint8_t> busy = Fixture("busy.jpg");
  const std::string text = "Dear grandma, here are the holiday photos.\n";
  TexturePtr tiny = MakeTexture(120, 90);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"zero bytes", {}, "empty"},
      {"a text file", {text.begin(), text.end()}, "not a picture"},
      {"a header claiming 30000 x 20000", Fixture("huge.jpg"), "too large: 30000 x 20000"},
      {"a JPEG cut short", {busy.begin(), busy.begin() + busy.size() / 2}, "cut short"},
      {"a JPEG without its last two bytes", {busy.begin(), busy.end() - 2}, "cut short"},
      {"a PNG cut short", [&] { auto p = ImageCodec::EncodePng(*tiny); p.resize(p.size() - 20); return p; }(), "damaged"},
      {"a picture too small to cut", ImageCodec::EncodePng(*tiny), "too small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Photos::Added a = Photos::Add(c.bytes);
    EXPECT_FALSE(a.ok());
    EXPECT_NE(a.message.find(c.says), std::string::npos) << a.message;
    EXPECT_TRUE(Stored().empty());
  }
  EXPECT_EQ(app::PictureLibrary::Get().count(), app::PictureLibrary::Get().builtIn());
}

TEST_F(PhotosTest, APhotoFollowsTheBuiltInPicturesAndSurvivesARestartThenGoesWhenRemoved) {
  const int builtIn = app::PictureLibrary::Get().count();
  Photos::Added a = Photos::Add(Fixture("busy.jpg"));
  ASSERT_TRUE(a.ok()) << a.message;
  Photos::Reload();  // a new process: everything read again from the data folder
  auto& library = app::PictureLibrary::Get();
  ASSERT_EQ(library.count(), builtIn + 1);
  EXPECT_EQ(library.builtIn(), builtIn);
  const app::PictureInfo& info = library.pictures().back();
  EXPECT_EQ(info.puzzle, a.id);
  EXPECT_TRUE(info.inDataFolder);
  TexturePtr full = library.Full(builtIn), thumb = library.Thumbnail(builtIn), sticker = library.Sticker(a.id);
  ASSERT_TRUE(full && thumb && sticker);
  EXPECT_EQ(full->name(), a.id);
  EXPECT_NEAR(GreyAt(*full, 800, 600), GreyAt(*a.picture, 800, 600), 6) << "the picture as stored (a JPEG)";
  EXPECT_EQ(thumb->width(), app::PhotoImport::kThumbWidth);
  EXPECT_EQ(sticker->at(0, 0).a, 0) << "the sticker is round";
  EXPECT_EQ(sticker->at(128, 128).a, 255);

  ASSERT_TRUE(Photos::Remove(a.id));
  Photos::Reload();
  EXPECT_EQ(library.count(), builtIn);
  EXPECT_TRUE(Stored().empty());
  EXPECT_FALSE(Photos::Remove(a.id));
}

// An add killed before its record was written leaves files that nothing names: the next add clears
// them once they are old enough that no other window can still be writing them.
TEST_F(PhotosTest, FilesOfAnAddThatDidNotFinishAreClearedLater) {
  Photos::Added a = Photos::Add(Fixture("busy.jpg"));
  ASSERT_TRUE(a.ok());
  const std::string old = "photos/photo_00000000cafe_0001.jpg", fresh = "photos/photo_00000000cafe_0002-thumb.jpg";
  ASSERT_TRUE(Files::WriteText(old, "half") && Files::WriteText(fresh, "half"));
  const utimbuf anHourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
  ASSERT_EQ(::utime(Files::Resolve(old).c_str(), &anHourAgo), 0);
  struct stat st{};
  ASSERT_EQ(::stat(Files::Resolve(old).c_str(), &st), 0);
  if (st.st_mtime != anHourAgo.modtime) GTEST_SKIP() << "this file system does not keep a time set on a file";
  ASSERT_TRUE(Photos::Add(Fixture("sky.jpg")).ok());
  EXPECT_FALSE(Files::Exists(old));
  EXPECT_TRUE(Files::Exists(fresh)) << "a file this new may be another window's add under way";
  EXPECT_TRUE(Files::Exists(Photos::PictureFile(a.id)));
  EXPECT_EQ(Photos::All().size(), 2u);
}

// A tall photo, black above and white below: the crop window slides from its top to its bottom.
TEST_F(PhotosTest, TheCropWindowMovesAlongTheLongerSide) {
  TexturePtr tall = MakeTexture(400, 1000);
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 400; ++x) tall->at(x, y) = y >= 500 ? Rgba8{0, 0, 0, 255} : Rgba8{255, 255, 255, 255};
  Photos::Added a = Photos::Add(ImageCodec::EncodePng(*tall));
  ASSERT_TRUE(a.ok()) << a.message;
  TexturePtr source = Photos::Source(a.id);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->width(), app::PhotoImport::kWidth);
  EXPECT_EQ(source->height(), 4000);
  for (auto [crop, grey] : {std::pair{0.0f, 0}, std::pair{1.0f, 255}}) {
    ASSERT_TRUE(Photos::SetCrop(a.id, crop));
    Photos::Reload();
    EXPECT_FLOAT_EQ(Photos::Find(a.id)->crop, crop);
    auto& library = app::PictureLibrary::Get();
    TexturePtr full = library.Full(library.count() - 1);
    EXPECT_NEAR(GreyAt(*full, 800, 600), grey, 8) << "crop " << crop;
  }
  EXPECT_FALSE(Photos::SetCrop("photo_unknown", 0.5f));
}

// A record's key names files: one that is no photo id (a damaged or hand-edited photos.json)
// is not listed, and removing it touches nothing outside the photos.
TEST_F(PhotosTest, ARecordThatIsNoPhotoIdReachesNoFile) {
  ASSERT_TRUE(Files::WriteText("keep.jpg", "the grown-up's own file"));
  ASSERT_TRUE(Files::WriteText("photos/note.txt", "a folder of photos"));
  ASSERT_TRUE(Files::WriteText(Photos::kFileName, R"({"photo_../../keep": {"crop": 0.5}, "../keep": {"crop": 0.5}})"));
  Photos::Reload();
  EXPECT_TRUE(Photos::All().empty());
  EXPECT_FALSE(Photos::Remove("photo_../../keep"));
  EXPECT_FALSE(Photos::Remove("../keep"));
  EXPECT_TRUE(Files::Exists("keep.jpg"));
  EXPECT_FALSE(Photos::SetCrop("../keep", 0.5f));
}

// The counts' grids, cols × rows: a busy photo is fair at each, a sky over two fifths only at 4.
TEST_F(PhotosTest, TheDetailMeasureTellsAFlatSkyFromABusyPicture) {
  const std::pair<int, int> grids[] = {{2, 2}, {2, 3}, {3, 3}, {3, 4}, {3, 5}};
  Photos::Added busy = Photos::Add(Fixture("busy.jpg")), sky = Photos::Add(Fixture("sky.jpg"));
  ASSERT_TRUE(busy.ok() && sky.ok());
  for (auto [cols, rows] : grids) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    EXPECT_TRUE(app::JudgeDetail(*busy.picture, cols, rows).fair());
    EXPECT_EQ(app::JudgeDetail(*sky.picture, cols, rows).fair(), rows == 2);
  }
}

}  // namespace
