// The file opener: documents recognised by their first bytes, the image
// nodes it adds to the event-display scene, its options and its failures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "app/tarn/opener.hpp"
#include "core/strings.hpp"
#include "plots_test_viewer.hpp"
#include "sg/color.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/normal.hpp"
#include "support/files.hpp"
#include "support/plain_images.hpp"
#include "support/image_fixtures.hpp"
#include "support/xvfb_env.hpp"
#include "widgets/tarn/image.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;

// Opens files in a viewer without a window and checks the nodes, camera, warnings and messages
// that result. A recognised image adds one separator to static_sep, in the order of opening. The
// return value and the done flag say different things: true with done false means that the content
// was in neither format, while false means a failure, shown as the warning "failed". Several tests
// preset done to true, so that a false afterwards proves open() wrote it. The viewer is declared
// before the opener because the opener is constructed on it.
class opener : public ::testing::Test {
 protected:
  // The last argument is the byte limit; with 0 the images are read whole, such as the 300 by 200
  // one below.
  opener() : o(v, new std::vector<std::string>{".jpg", ".png"}, 0) {}
  // The image of the i-th separator, or null when there is no such child or it does not have the
  // expected five nodes; the image is the last of them.
  tarn::sg::image* image_at(std::size_t i) {
    if (i >= v.static_sep.children().size()) return nullptr;
    kolm::sg::separator* s = as<kolm::sg::separator>(v.static_sep.children()[i]);
    if (!s || s->children().size() != 5) return nullptr;
    return as<tarn::sg::image>(s->children()[4]);
  }
  // Gives -1 when there is no camera or it is not an orthographic one, a value no real view height
  // has.
  float camera_height() {
    kolm::sg::ortho* c = v.camera ? as<kolm::sg::ortho>(v.camera) : nullptr;
    return c ? c->height.value() : -1.0f;
  }
  pw::test::temp_dir dir;
  plots_test_viewer v;
  tarn::opener o;
};

TEST_F(opener, APngBecomesAnImageNodeUnderASeparatorOfFiveNodes) {
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("a.png"), 300, 200, 100, 100, 100));
  bool done = false;
  EXPECT_TRUE(o.open(dir.file("a.png"), "", done));
  EXPECT_TRUE(done);
  EXPECT_TRUE(v.evd_is(""));
  ASSERT_EQ(v.static_sep.children().size(), 1u);
  kolm::sg::separator* s = as<kolm::sg::separator>(v.static_sep.children()[0]);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->children().size(), 5u);
  // a colour node answers only the node's class name
  ASSERT_EQ(s->children()[0]->s_cls(), kolm::sg::color::s_class());
  kolm::sg::color* c = static_cast<kolm::sg::color*>(s->children()[0]);
  EXPECT_EQ(c->rgb.value(), kolm::colorf(1, 1, 1));
  EXPECT_NE(as<kolm::sg::normal>(s->children()[1]), nullptr);
  EXPECT_NE(as<kolm::sg::matrix>(s->children()[2]), nullptr);
  kolm::sg::event_dispatcher* d = as<kolm::sg::event_dispatcher>(s->children()[3]);
  ASSERT_NE(d, nullptr);
  // The dispatcher is in place but holds no callback after opening a file.
  EXPECT_TRUE(d->cbks().empty());
  tarn::sg::image* im = as<tarn::sg::image>(s->children()[4]);
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(im->img.value().width(), 300u);
  EXPECT_EQ(im->img.value().height(), 200u);
  // No field change is left waiting: the node is already up to date when open() returns.
  EXPECT_FALSE(im->touched());
  EXPECT_EQ(im->back_color.value(), kolm::colorf(0.750011f, 0.750011f, 0.750011f));
  EXPECT_TRUE(im->expand.value());
  // texture 512 x 256 with the border: the view is as high as the image
  EXPECT_EQ(im->get_texture_img().height(), 256u);
  // 200 image rows over 256 texture rows give a height of 0.78125.
  EXPECT_FLOAT_EQ(camera_height(), 200.0f / 256.0f);
  EXPECT_TRUE(v.params.plane_viewer);
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_TRUE(v.meta_zone_shown);
}

TEST_F(opener, OnlyTheFirstBytesDecide) {
  // The names are swapped on purpose, PNG content under .jpg and JPEG content under .png, so going
  // by the extension would pick the wrong reader.
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("png.jpg"), 64, 64, 100, 100, 100));
  ASSERT_TRUE(pw::test::write_plain_jpeg(dir.file("jpeg.png"), 32, 16, 100, 100, 100));
  bool done = false;
  EXPECT_TRUE(o.open(dir.file("png.jpg"), "", done));
  EXPECT_TRUE(done);
  EXPECT_TRUE(o.open(dir.file("jpeg.png"), "", done));
  EXPECT_TRUE(done);
  ASSERT_NE(image_at(1), nullptr);
  // The width of 32 can only come from the JPEG; the PNG is 64 wide.
  EXPECT_EQ(image_at(1)->img.value().width(), 32u);
  EXPECT_EQ(image_at(1)->img.value().bpp(), 3u);
}

TEST_F(opener, NeitherFormatIsTrueWithoutDoneAndSaysNothing) {
  struct row {
    const char* name;
    // three.jpg holds just the first three bytes of a JPEG, too few to be recognised, so it is
    // treated like plain text and not as a damaged image.
    std::string content;
  } rows[] = {{"text.txt", "just some text\n"}, {"three.jpg", "\xFF\xD8\xFF"}, {"empty.png", ""}};
  for (const row& r : rows) {
    pw::test::write_file(dir.file(r.name), r.content);
    bool done = true;
    EXPECT_TRUE(o.open(dir.file(r.name), "", done)) << r.name;
    EXPECT_FALSE(done) << r.name;
  }
  EXPECT_TRUE(v.panel_stack.empty());
  EXPECT_EQ(v.messages(), "");
  EXPECT_TRUE(v.scene_selection.children().empty());
}

TEST_F(opener, AMissingFileWarnsFailed) {
  bool done = true;
  EXPECT_FALSE(o.open(dir.file("none.png"), "", done));
  EXPECT_FALSE(done);
  EXPECT_EQ(v.last_warning(), "failed");
  EXPECT_TRUE(
      pw::test::contains(v.messages(), "tarn::opener::open : file \"" + dir.file("none.png") + "\" does not exist.\n"));
}

TEST_F(opener, ACorruptOrOversizedImageLeavesTheSceneAsItWas) {
  // The eight bytes of a genuine PNG signature come first, so the file is recognised as PNG and
  // the failure happens in the reading, not in the recognition.
  std::string corrupt = "\x89PNG\r\n\x1a\n" + pw::test::random_bytes(200, 3);
  pw::test::write_file(dir.file("corrupt.png"), corrupt);
  pw::test::write_bytes(dir.file("huge.png"), pw::test::png_claiming(9000, 9000));
  pw::test::bytes small;
  ASSERT_TRUE(pw::test::write_plain_jpeg(dir.file("s.jpg"), 16, 16, 100, 100, 100));
  // The 16 by 16 JPEG only supplies valid bytes to start from; the size claimed is 9000 by 9000.
  pw::test::write_bytes(dir.file("huge.jpg"),
                        pw::test::jpeg_claiming(pw::test::read_bytes(dir.file("s.jpg")), 9000, 9000));
  for (const char* name : {"corrupt.png", "huge.png", "huge.jpg"}) {
    v.clear_messages();
    // The panels are cleared as well as the messages, otherwise last_warning() would still find
    // the "failed" of the file before.
    v.clear_panels();
    bool done = true;
    EXPECT_FALSE(o.open(dir.file(name), "", done)) << name;
    EXPECT_FALSE(done);
    EXPECT_EQ(v.last_warning(), "failed") << name;
    EXPECT_TRUE(
        pw::test::contains(v.messages(), "tarn::opener::open : for file \"" + dir.file(name) + "\" read failed.\n"))
        << v.messages();
    EXPECT_TRUE(v.scene_selection.children().empty()) << name;
  }
}

TEST_F(opener, LaterImagesKeepTheFirstCameraUnlessTheSceneIsCleared) {
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("a.png"), 100, 100, 100, 100, 100));
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("b.png"), 64, 32, 100, 100, 100));
  bool done = false;
  ASSERT_TRUE(o.open(dir.file("a.png"), "", done));
  float first = camera_height();
  kolm::sg::base_camera* c = v.camera;
  ASSERT_TRUE(o.open(dir.file("b.png"), "", done));
  EXPECT_EQ(v.static_sep.children().size(), 2u);
  // The same camera object stays, so a view already set up is not reset by opening another file.
  EXPECT_EQ(v.camera, c);
  EXPECT_FLOAT_EQ(camera_height(), first);

  ASSERT_TRUE(o.open(dir.file("b.png"), "clear_scene", done));
  // The two earlier images are gone and only the new one is there: one child, not three.
  ASSERT_EQ(v.static_sep.children().size(), 1u);
  // The old pointer is only compared, not read, since clearing the scene may have freed the camera
  // it points to.
  EXPECT_NE(v.camera, c);
  EXPECT_FLOAT_EQ(camera_height(), 1.0f);  // 32 rows fill a 32-row texture
}

TEST_F(opener, BackColourAndNoHideMenuOptions) {
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("a.png"), 20, 20, 100, 100, 100));
  bool done = false;
  // Options are separated by semicolons, either a key with a value or a bare word. no_hide_menu
  // keeps the menu switch at 0, where a plain open sets it to 1.
  ASSERT_TRUE(o.open(dir.file("a.png"), "back_color=1 0 0;no_hide_menu", done));
  EXPECT_TRUE(done);
  ASSERT_NE(image_at(0), nullptr);
  EXPECT_EQ(image_at(0)->back_color.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  // A colour is given as three numbers; "red" is not taken, and the file still opens with the
  // default grey.
  ASSERT_TRUE(o.open(dir.file("a.png"), "back_color=red", done));
  // Index 1, because without clear_scene the second image is added after the first.
  EXPECT_EQ(image_at(1)->back_color.value(), kolm::colorf(0.750011f, 0.750011f, 0.750011f));
}

TEST_F(opener, AByteLimitReadsACentredSquareOfAJpegAndFailsForAPng) {
  // At three bytes a pixel, 2000 by 2000 takes 12000000 bytes, well over this limit.
  tarn::opener limited(v, nullptr, 1000000);
  ASSERT_TRUE(pw::test::write_plain_jpeg(dir.file("big.jpg"), 2000, 2000, 100, 100, 100));
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("big.png"), 2000, 2000, 100, 100, 100));
  bool done = false;
  EXPECT_TRUE(limited.open(dir.file("big.jpg"), "", done));
  EXPECT_TRUE(done);
  ASSERT_NE(image_at(0), nullptr);
  // 512 x 512 x 3 is 786432 bytes, which fits the limit of 1000000; a side of 1024 would take
  // 3145728.
  EXPECT_EQ(image_at(0)->img.value().width(), 512u);
  EXPECT_EQ(image_at(0)->img.value().height(), 512u);

  v.clear_messages();
  EXPECT_FALSE(limited.open(dir.file("big.png"), "", done));
  EXPECT_FALSE(done);
  EXPECT_TRUE(pw::test::contains(v.messages(), "tarn::png::read_part : not yet implemented.\n"));
  EXPECT_TRUE(pw::test::contains(v.messages(), " read failed.\n"));
  EXPECT_EQ(v.last_warning(), "failed");
  // The refused PNG adds nothing, and the JPEG opened before it stays.
  EXPECT_EQ(v.static_sep.children().size(), 1u);
}

TEST_F(opener, TheBufferFormReadsNothing) {
  bool done = true;
  // The result is the same as for an unrecognised file, true with done false, so a caller has to
  // look at done to learn whether something was loaded.
  EXPECT_TRUE(o.open(3u, "abc", "clear_scene", done));
  EXPECT_FALSE(done);
  EXPECT_TRUE(v.scene_selection.children().empty());
}

TEST_F(opener, OnlyRegularFilesOpen) {
  // a FIFO without a writer used to block the open for ever
  std::string fifo = dir.file("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir.file("folder.png");
  // Like the FIFO, the directory has a .png name, so the extension cannot be the reason for the
  // refusal.
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  struct row {
    std::string path;
    std::string line;
  };
  const row rows[] = {
      {fifo, " is not a regular file.\n"},
      {folder, " is not a regular file.\n"},
      {"/dev/zero", " is not a regular file.\n"},
      {dir.file("none.png"), " does not exist.\n"},
  };
  for (const row& r : rows) {
    v.clear_messages();
    bool done = true;
    EXPECT_FALSE(o.open(r.path, "", done)) << r.path;
    EXPECT_FALSE(done);
    // The whole text is compared, so exactly one line may be printed for each path; sout() puts
    // the path in quotes.
    EXPECT_EQ(v.messages(), "tarn::opener::open : file " + kolm::sout(r.path) + r.line);
    EXPECT_EQ(v.last_warning(), "failed");
    EXPECT_TRUE(v.static_sep.children().empty());
  }
}

}  // namespace
