// The image node without a window: the texture image made from the source
// (crop, enlargement, size limit), what it draws through the render action,
// its pick and bounding box, texture names, copies and bad sources.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/img.hpp"
#include "sg/bbox_action.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix.hpp"
#include "sg/pick_action.hpp"
#include "support/recording_render.hpp"
#include "support/memory_images.hpp"
#include "widgets/selection.hpp"
#include "widgets/tarn/image.hpp"

using kolm::img;
using pw::test::recording_render;
using tarn::sg::image;

namespace {

// An owning image whose pixel (x, y) has the bytes (x, y, x + y, 255) cut to
// bpp, each modulo 256.
img<unsigned char> pattern(unsigned w, unsigned h, unsigned bpp) {
  // The bytes encode the position, so one pixel of a texture tells where it was cut from. Values
  // wrap at 256: column 575 reads as 63, which is why the expectations are cast to unsigned char.
  return pw::test::make_image(w, h, bpp, [](unsigned x, unsigned y) {
    return pw::test::pixel{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                           static_cast<unsigned char>(x + y), 255};
  });
}

// Rows follow each other without padding, so pixel (x, y) starts at (y * width + x) * bpp. The
// coordinates are not checked, and the pointer is valid as long as the image keeps its buffer.
const unsigned char* px(const img<unsigned char>& i, unsigned x, unsigned y) {
  return i.buffer() + (std::size_t(y) * i.width() + x) * i.bpp();
}

// A render action with its stream; made before the nodes it draws, whose
// texture names go back to its texture service when they are deleted.
struct drawn {
  // Must stay above action, which is constructed with a reference to it; members are built in
  // declaration order.
  std::ostringstream out;
  recording_render action{out, 100, 100};
  void render(image& node) { node.render(action); }
};

TEST(image_node, class_name_fields_and_defaults) {
  image n;
  EXPECT_EQ(n.s_cls(), "tarn::sg::image");
  EXPECT_EQ(image::s_class(), "tarn::sg::image");
  EXPECT_EQ(n.cast("tarn::sg::image"), static_cast<void*>(&n));
  // Goes through node* first, so that the expected address is that of the base part even if it
  // differs from the address of the object.
  EXPECT_EQ(n.cast("kolm::sg::node"), static_cast<void*>(static_cast<kolm::sg::node*>(&n)));
  EXPECT_EQ(n.cast("kolm::sg::back_area"), nullptr);
  ASSERT_EQ(n.fields().size(), 6u);
  // The fields have different value types, so their order is checked through pointers to the
  // common base.
  const kolm::sg::field* order[] = {&n.img, &n.back_color, &n.expand, &n.limit, &n.show_frame, &n.height};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(n.fields()[i], order[i]) << i;
  EXPECT_TRUE(n.img.value().is_empty());
  EXPECT_EQ(n.back_color.value(), kolm::colorf(1, 1, 1));
  EXPECT_FALSE(n.expand.value());
  EXPECT_EQ(n.limit.value(), 100663296u);
  EXPECT_FALSE(n.show_frame.value());
  EXPECT_EQ(n.height.value(), 1.0f);
  // Texture name 0 means that none has been made. The node is not stale either, since there is no
  // texture image waiting to be sent.
  EXPECT_EQ(n.get_texture_id(), 0u);
  EXPECT_FALSE(n.is_texture_stale());
  for (const kolm::sg::field* f : n.fields()) EXPECT_TRUE(f->touched());
}

// The texture image's sides for a source, expand and limit.
struct size_case {
  unsigned w, h, bpp;
  bool expand;
  // In bytes of the texture, with 0 for no limit.
  unsigned limit;
  // Expected sides of the texture image, powers of two in all the cases.
  unsigned tw, th;
  bool shared;  // the source's pixels used as they are
};

TEST(image_node, texture_sides) {
  const size_case cases[] = {
      {640, 480, 3, false, 100663296u, 512, 256, false},
      {640, 480, 3, true, 100663296u, 1024, 512, false},
      {3, 5, 3, false, 100663296u, 2, 4, false},
      {1, 1, 3, false, 100663296u, 2, 2, false},  // one pixel: enlarged
      {1024, 1024, 3, false, 1000000u, 512, 512, false},
      {2048, 2048, 3, false, 5000000u, 1024, 1024, false},
      {1024, 1024, 3, false, 3145728u, 1024, 1024, true},  // exactly at the limit
      {1024, 1024, 3, false, 3145727u, 512, 512, false},
      {2048, 2048, 3, false, 0u, 2048, 2048, true},  // no limit
      {256, 128, 4, true, 100663296u, 256, 128, true},
      {256, 128, 1, false, 100663296u, 256, 128, true},
  };
  // Without expand a side goes down to a power of two, with it up: 640 x 480 becomes 512 x 256 or
  // 1024 x 512. Over the limit both sides are halved together: 1024 x 1024 x 3 = 3145728 bytes
  // passes a limit of that size, and one byte less gives 512 x 512.
  for (const size_case& c : cases) {
    image n;
    n.img = pattern(c.w, c.h, c.bpp);
    n.expand = c.expand;
    n.limit = c.limit;
    std::ostringstream out;
    n.update_sg(out);
    const img<unsigned char>& t = n.get_texture_img();
    EXPECT_EQ(t.width(), c.tw) << c.w << "x" << c.h << " limit " << c.limit;
    EXPECT_EQ(t.height(), c.th) << c.w << "x" << c.h << " limit " << c.limit;
    EXPECT_EQ(t.bpp(), c.bpp);
    // When neither cropping, enlarging nor the limit changes the size, the texture image points at
    // the source's pixels and does not own them. It then depends on the source staying alive.
    EXPECT_EQ(t.buffer() == n.img.value().buffer(), c.shared) << c.w << "x" << c.h;
    EXPECT_EQ(t.owner(), !c.shared);
    // update_sg prepares the pixels only; the mark stays until a render makes the texture.
    EXPECT_TRUE(n.is_texture_stale());
    EXPECT_EQ(out.str(), "");
  }
}

TEST(image_node, crop_keeps_the_centre) {
  image n;
  n.img = pattern(640, 480, 3);
  std::ostringstream out;
  n.update_sg(out);
  // A reference to the node's own image, so after the second update_sg below it shows the new
  // texture without being fetched again.
  const img<unsigned char>& t = n.get_texture_img();
  ASSERT_EQ(t.width(), 512u);
  // cut at column 64 and row 112
  EXPECT_EQ(px(t, 0, 0)[0], 64);
  EXPECT_EQ(px(t, 0, 0)[1], 112);
  EXPECT_EQ(px(t, 511, 255)[0], static_cast<unsigned char>(64 + 511));
  EXPECT_EQ(px(t, 511, 255)[1], static_cast<unsigned char>(112 + 255));

  // a limit cuts the centred part of that crop
  n.limit = 100000;  // 512 x 256 x 3 over it: 256 x 128 pixels remain
  n.update_sg(out);
  ASSERT_EQ(t.width(), 256u);
  ASSERT_EQ(t.height(), 128u);
  // The second cut adds to the first: (512 - 256) / 2 = 128 more columns and (256 - 128) / 2 = 64
  // more rows, so the corner is source pixel (192, 176).
  EXPECT_EQ(px(t, 0, 0)[0], 64 + 128);
  EXPECT_EQ(px(t, 0, 0)[1], 112 + 64);
}

TEST(image_node, expand_centres_the_source_on_a_back_color_border) {
  image n;
  n.img = pattern(600, 300, 3);
  n.expand = true;
  n.back_color = kolm::colorf(0.5f, 0.25f, 1.0f);
  std::ostringstream out;
  n.update_sg(out);
  const img<unsigned char>& t = n.get_texture_img();
  ASSERT_EQ(t.width(), 1024u);
  ASSERT_EQ(t.height(), 512u);
  // 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63.
  const unsigned char border[3] = {127, 63, 255};  // truncated, not rounded
  for (unsigned k = 0; k < 3; ++k) {
    EXPECT_EQ(px(t, 0, 0)[k], border[k]);
    EXPECT_EQ(px(t, 1023, 511)[k], border[k]);
    // The last border pixel before the source, which starts at (1024 - 600) / 2 = 212 and (512 -
    // 300) / 2 = 106.
    EXPECT_EQ(px(t, 211, 106)[k], border[k]);
  }
  // the source starts at (212, 106)
  EXPECT_EQ(px(t, 212, 106)[0], 0);
  EXPECT_EQ(px(t, 212, 106)[1], 0);
  // The last source pixel lies at 212 + 599 = 811 and 106 + 299 = 405; its bytes wrap to 87 and
  // 43.
  EXPECT_EQ(px(t, 811, 405)[0], static_cast<unsigned char>(599));
  EXPECT_EQ(px(t, 811, 405)[1], static_cast<unsigned char>(299));
}

// Over the limit with expand, the part kept is the centre of the enlarged
// canvas, made without the canvas.
TEST(image_node, expanded_and_limited_is_the_centre_of_the_canvas) {
  struct lim_case {
    unsigned w, h, bpp, limit;
  };
  // The cases vary shape, bpp and number of halvings. 513 x 513 grows to a 1024 x 1024 canvas and,
  // with a limit of 1000, shrinks to 16 x 16: 32 x 32 = 1024 pixels is still too many.
  for (lim_case c : {lim_case{600, 300, 3, 500000}, lim_case{600, 300, 3, 100000}, lim_case{1000, 40, 1, 20000},
                     lim_case{33, 700, 4, 30000}, lim_case{513, 513, 3, 1000}}) {
    const img<unsigned char> src = pattern(c.w, c.h, c.bpp);
    image n;
    n.img = src;
    n.expand = true;
    n.back_color = kolm::colorf(0.2f, 0.4f, 0.6f);
    n.limit = c.limit;
    std::ostringstream out;
    n.update_sg(out);
    // the same through the whole canvas
    unsigned char pixel[4] = {51, 102, 153, 255};
    img<unsigned char> canvas;
    ASSERT_TRUE(src.to_texture(true, pixel, canvas));
    // Starts at 2 because the assertion below makes sure that the canvas is over the limit, so at
    // least one halving is due. That assertion counts bytes, the loop counts pixels.
    std::uint64_t u = 2;
    const std::uint64_t W = canvas.width(), H = canvas.height();
    ASSERT_LT(c.limit, W * H * c.bpp);
    while ((W / u) * (H / u) >= c.limit) u *= 2;
    img<unsigned char> part;
    ASSERT_TRUE(
        canvas.get_part(unsigned((W - W / u) / 2), unsigned((H - H / u) / 2), unsigned(W / u), unsigned(H / u), part));
    // Compares whole images, so a wrong offset, border colour or size shows up alike.
    EXPECT_TRUE(n.get_texture_img() == part) << c.w << "x" << c.h << " limit " << c.limit << ": "
                                             << n.get_texture_img().width() << "x" << n.get_texture_img().height();
    EXPECT_EQ(out.str(), "");
  }
}

// A texture of 65536 x 16384 x 4 bytes is 2^32 bytes: a 32-bit product says
// 0 and lets it through whole.
TEST(image_node, limit_compared_in_64_bits) {
  const std::size_t bytes = std::size_t(65536) * 16384 * 4;
  // Reserves 4 GiB of address space without committing memory; the pages read as zero. They are
  // mapped read-only, so the node must not write to its source.
  void* region = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  {
    image n;
    // The last argument says that the image does not own the region, which munmap releases below.
    n.img = img<unsigned char>(65536, 16384, 4, static_cast<unsigned char*>(region), false);
    n.limit = 1000000;
    std::ostringstream out;
    n.update_sg(out);
    // The 2^30 pixels are halved on both sides until fewer than 1000000 remain: divided by 32
    // there are 2048 x 512 = 1048576, divided by 64 there are 1024 x 256 = 262144.
    EXPECT_EQ(n.get_texture_img().width(), 1024u);
    EXPECT_EQ(n.get_texture_img().height(), 256u);
    EXPECT_TRUE(n.get_texture_img().owner());
  }
  // The inner block has destroyed the node by now, so nothing points into the region when it goes.
  munmap(region, bytes);
}

TEST(image_node, limit_too_small_leaves_no_texture_quietly) {
  drawn d;
  image n;
  n.img = pattern(4, 4, 3);
  // The 48 bytes are over the limit, then 2 x 2 = 4 and 1 x 1 = 1 pixels are still not below 1,
  // and the next halving gives zero sides.
  n.limit = 1;  // 1 x 1 is not below 1: halved to nothing
  d.render(n);
  EXPECT_TRUE(n.get_texture_img().is_empty());
  EXPECT_TRUE(d.action.calls().empty());
  // An empty result of the limit is no error, unlike a bpp that is not handled, which prints a
  // message.
  EXPECT_EQ(d.out.str(), "");
}

TEST(image_node, draws_the_back_face_and_keeps_the_aspect_of_the_texture) {
  drawn d;
  image n;
  n.img = pattern(640, 480, 3);
  n.height = 2;
  d.render(n);
  // only the back face goes through the render action
  ASSERT_EQ(d.action.names(), std::vector<std::string>{"draw_normal_vertex_array"});
  const pw::test::render_call& back = d.action.calls()[0];
  EXPECT_EQ(back.mode(), 4u);
  // 18 coordinates are six corners, two triangles for the rectangle.
  EXPECT_EQ(back.count(), 18u);
  // 512 x 256: twice as wide as high
  const std::vector<float> xyz = {2, -1, 0, -2, -1, 0, -2, 1, 0, -2, 1, 0, 2, 1, 0, 2, -1, 0};
  // Height 2 gives y from -1 to 1, and the aspect of 2 gives a width of 4, x from -2 to 2. The
  // aspect comes from the 512 x 256 texture, not from the 640 x 480 source. The corners run
  // counter-clockwise seen from behind.
  EXPECT_EQ(back.array, xyz);
  std::vector<float> normals;
  // The normal points along -z, away from the front, repeated for each of the six corners.
  for (int i = 0; i < 6; ++i) normals.insert(normals.end(), {0, 0, -1});
  EXPECT_EQ(back.extra, normals);
  EXPECT_EQ(d.action.textures().generated, std::vector<unsigned>{1});
  EXPECT_EQ(n.get_texture_id(), 1u);
  EXPECT_FALSE(n.is_texture_stale());
  EXPECT_TRUE(d.action.current().texture_2d);
  // Rendering has dealt with the field changes, so a second render has no reason to make the
  // texture again.
  for (const kolm::sg::field* f : n.fields()) EXPECT_FALSE(f->touched());
}

TEST(image_node, frame_drawn_outside_before_the_front) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  image n;
  n.img = pattern(3, 5, 3);  // 2 x 4: half as wide as high
  n.show_frame = true;
  // Unusual starting values, so that the checks on calls 4 and 5 can tell a real restore from a
  // default.
  a.current().color = {{0.25f, 0.5f, 0.75f, 1.0f}};
  a.current().line_width = 3;
  n.render(a);
  const std::vector<std::string> names = {"color4f", "line_width", "draw_vertex_array",       "polygon_offset",
                                          "color4f", "line_width", "draw_normal_vertex_array"};
  ASSERT_EQ(a.names(), names);
  EXPECT_EQ(a.calls()[0].args, (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(a.calls()[1].args, std::vector<float>{4});
  const pw::test::render_call& loop = a.calls()[2];
  EXPECT_EQ(loop.mode(), 2u);
  // Four corners are enough, as a line loop closes itself.
  EXPECT_EQ(loop.count(), 12u);
  // Height 1 and aspect 0.5 give half sides of 0.5 and 0.25; the frame lies 0.01 outside them.
  const float m = 0.25f + 0.01f, l = 0.5f + 0.01f;
  const std::vector<float> frame = {-m, -l, 0, m, -l, 0, m, l, 0, -m, l, 0};
  ASSERT_EQ(loop.array.size(), frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) EXPECT_FLOAT_EQ(loop.array[i], frame[i]) << i;
  // The red and the width of 4 are for the frame alone: colour and line width are put back before
  // the back face is drawn.
  EXPECT_EQ(a.calls()[4].args, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(a.calls()[5].args, std::vector<float>{3});
  EXPECT_TRUE(a.current().polygon_offset);
}

TEST(image_node, bad_sources_draw_nothing) {
  {
    drawn d;
    image n;
    n.img = pattern(8, 8, 2);
    n.show_frame = true;
    d.render(n);
    EXPECT_EQ(d.out.str(), "tarn::sg::image::update_sg : bpp 2 not handled.\n");
    // A source that fails to become a texture suppresses the frame too, although show_frame is on.
    EXPECT_TRUE(d.action.calls().empty());
    EXPECT_TRUE(d.action.textures().generated.empty());
  }
  {
    drawn d;
    image n;  // empty
    n.show_frame = true;
    d.render(n);
    // An empty image is an ordinary state: it draws nothing and prints nothing.
    EXPECT_EQ(d.out.str(), "");
    EXPECT_TRUE(d.action.calls().empty());
    std::ostringstream out;
    kolm::sg::bbox_action b(out, 100, 100);
    n.bbox(b);
    // Without a texture there is no aspect, so the node adds nothing to the box.
    EXPECT_TRUE(b.box().is_empty());
  }
}

TEST(image_node, texture_names_follow_changes_and_requests) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  // Held by pointer so that the node can be deleted while both render actions are alive and their
  // textures() can still be examined.
  std::unique_ptr<image> n(new image);
  n->img = pattern(16, 16, 3);
  n->render(a);
  n->render(a);  // nothing changed: no new texture
  EXPECT_EQ(a.textures().generated, std::vector<unsigned>{1});
  EXPECT_TRUE(a.textures().deleted.empty());

  // The height does not alter the pixels, but the node does not tell its fields apart.
  n->height = 3;  // any field change makes the texture again
  n->render(a);
  EXPECT_EQ(a.textures().generated, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(a.textures().deleted, std::vector<unsigned>{1});

  recording_render again(out, 100, 100, 8, true);  // asks for textures again
  n->render(again);
  // The old name 2 is given up through the action now drawing, whose own numbering starts again at
  // 1.
  EXPECT_EQ(again.textures().deleted, std::vector<unsigned>{2});
  EXPECT_EQ(again.textures().generated, std::vector<unsigned>{1});
  EXPECT_EQ(n->get_texture_id(), 1u);

  // an emptied image draws nothing and keeps its name until deleted
  n->img = img<unsigned char>();
  again.clear_calls();
  n->render(again);
  EXPECT_TRUE(again.calls().empty());
  EXPECT_EQ(n->get_texture_id(), 1u);
  n.reset();
  // Deleting the node queues the name with the service that last made it, and the first action's
  // queue stays empty.
  EXPECT_EQ(again.textures().queued, std::vector<unsigned>{1});
  EXPECT_TRUE(a.textures().queued.empty());
}

TEST(image_node, copy_has_the_fields_and_no_texture) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  image n;
  n.img = pattern(32, 16, 3);
  n.back_color = kolm::colorf(0, 1, 0);
  n.expand = true;
  n.limit = 12345;
  n.show_frame = true;
  n.height = 4;
  n.render(a);
  ASSERT_NE(n.get_texture_id(), 0u);
  std::unique_ptr<image> c(static_cast<image*>(n.copy()));
  EXPECT_TRUE(c->img.value() == n.img.value());
  EXPECT_NE(c->img.value().buffer(), n.img.value().buffer());  // owned pixels are duplicated
  EXPECT_EQ(c->back_color.value(), kolm::colorf(0, 1, 0));
  EXPECT_TRUE(c->expand.value());
  EXPECT_EQ(c->limit.value(), 12345u);
  EXPECT_TRUE(c->show_frame.value());
  EXPECT_EQ(c->height.value(), 4.0f);
  EXPECT_EQ(c->get_texture_id(), 0u);
  EXPECT_TRUE(c->get_texture_img().is_empty());
  // The copy has neither texture image nor name, and its fields are all touched, so its first
  // render does the work from the start.
  EXPECT_FALSE(c->is_texture_stale());
  ASSERT_EQ(c->fields().size(), 6u);
  EXPECT_EQ(c->fields()[0], &c->img);
  for (const kolm::sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  c->render(a);
  // The copy gets a name of its own, so deleting it must not take away the texture of the
  // original, as the queue shows below.
  EXPECT_EQ(c->get_texture_id(), 2u);
  EXPECT_EQ(c->get_texture_img(), n.get_texture_img());
  c.reset();
  EXPECT_EQ(a.textures().queued, std::vector<unsigned>{2});

  // a shared source stays shared
  unsigned char pixels[4 * 4 * 3] = {};
  image s;
  s.img = img<unsigned char>(4, 4, 3, pixels, false);
  std::unique_ptr<image> sc(static_cast<image*>(s.copy()));
  // Pixels that are not owned are not duplicated, so the array has to outlive both the node and
  // its copy.
  EXPECT_EQ(sc->img.value().buffer(), pixels);
}

TEST(image_node, bbox_is_the_front_rectangle) {
  image n;
  n.img = pattern(64, 16, 3);
  n.height = 2;
  std::ostringstream out;
  kolm::sg::bbox_action b(out, 100, 100);
  // No render came before: bbox has to prepare the texture image itself to know the aspect.
  n.bbox(b);
  // 64 x 16 is four times as wide as high, so height 2 means width 8 and x from -4 to 4.
  EXPECT_FLOAT_EQ(b.box().mn()[0], -4);
  EXPECT_FLOAT_EQ(b.box().mx()[0], 4);
  EXPECT_FLOAT_EQ(b.box().mn()[1], -1);
  EXPECT_FLOAT_EQ(b.box().mx()[1], 1);
  EXPECT_FLOAT_EQ(b.box().mn()[2], 0);
  EXPECT_FLOAT_EQ(b.box().mx()[2], 0);
}

TEST(image_node, picked_over_its_front_only) {
  // identity matrices: the window spans -1 ... 1; a 4 x 1 texture of height
  // 0.5 spans x -1 ... 1 and y -0.25 ... 0.25, pixels 0 ... 100 and 37.5 ... 62.5
  struct pick_case {
    int x, y;
    bool hit;
  };
  for (bool stop : {false, true}) {
    kolm::sg::selection sel;
    sel.stop_at_first = stop;
    image* n = new image;
    n->img = pattern(64, 16, 3);
    n->height = 0.5f;
    sel.add(n);
    // The misses at y 67 and 33 stay clear of the edges at 62.5 and 37.5 even with the 2 pixels
    // the pick area reaches to each side.
    for (pick_case c : {pick_case{50, 50, true}, pick_case{3, 40, true}, pick_case{97, 60, true},
                        pick_case{50, 67, false}, pick_case{50, 33, false}}) {
      std::ostringstream out;
      kolm::sg::down_event e(c.x, c.y);
      kolm::sg::event_action a(out, 100, 100, e);
      EXPECT_EQ(sel.do_pick(a, c.x, c.y), c.hit ? n : nullptr) << c.x << "," << c.y << " stop " << stop;
    }
  }
  // the state at the image goes with the pick, in both modes
  for (bool stop : {false, true}) {
    kolm::sg::selection sel;
    sel.stop_at_first = stop;
    kolm::sg::matrix* m = new kolm::sg::matrix;
    kolm::mat4f s;
    s.set_scale(0.5f, 0.5f, 1);
    m->mtx = s;
    sel.add(m);
    image* n = new image;
    n->img = pattern(16, 16, 3);
    sel.add(n);
    std::ostringstream out;
    kolm::sg::down_event e(50, 50);
    kolm::sg::event_action a(out, 100, 100, e);
    EXPECT_EQ(sel.do_pick(a, 50, 50), n);
    // The picked state holds the scale of the matrix before the image, while the action's current
    // state is back at 1 after the pick.
    EXPECT_FLOAT_EQ(a.picked().model[0], 0.5f) << stop;
    EXPECT_FLOAT_EQ(a.current().model[0], 1.0f) << stop;
  }
  // an empty image is never picked
  kolm::sg::selection sel;
  sel.add(new image);
  std::ostringstream out;
  kolm::sg::down_event e(50, 50);
  kolm::sg::event_action a(out, 100, 100, e);
  EXPECT_EQ(sel.do_pick(a, 50, 50), nullptr);
}

}  // namespace
