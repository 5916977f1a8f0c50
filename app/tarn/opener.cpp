/*
 * Turns an image file into a node of the viewer's static scene. The path form of open() first
 * checks that the file opens as a regular one, then offers it to the JPEG reader and, if that does
 * not recognise it, to the PNG reader. open_image_file() decodes the whole image or, above
 * max_bytes, a centred square of it, and add_image() puts the pixels in the scene. Failures write
 * a line to the viewer's output and raise its warning.
 */
#include "app/tarn/opener.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "app/tarn/plots_viewer.hpp"
#include "core/regular_file.hpp"
#include "core/strings.hpp"
#include "data/tarn/image_file.hpp"
#include "data/tarn/image_readers.hpp"
#include "style/style_colormap.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {

namespace {
const char s_open[] = "tarn::opener::open :";
}

opener::opener(sg::plots_viewer& a_viewer, std::vector<std::string>* a_extensions, unsigned int a_max_bytes)
    : viewer(&a_viewer), max_bytes(a_max_bytes) {
  // Takes ownership at once, so the caller's vector is freed when the constructor returns; null
  // leaves extensions empty.
  std::unique_ptr<std::vector<std::string>> owned(a_extensions);
  if (owned) extensions = std::move(*owned);
}

namespace {
kolm::args split_options(const std::string& options) {
  std::vector<std::string> pieces;
  kolm::words(options, ";", false, pieces);
  kolm::args a;
  a.add(pieces, false);
  return a;
}
}  // namespace

bool opener::open(unsigned int, const char*, const std::string& options, bool& done) {
  done = false;
  split_options(options);
  return true;
}

bool opener::open(const std::string& path, const std::string& options, bool& done) {
  done = false;
  // a document named from outside opens only when it is a regular file,
  // without blocking: a FIFO would hang the program
  std::string reason;
  int fd = kolm::open_regular_file(path, reason);
  if (fd < 0) {
    if (reason == "not a regular file") {
      viewer->out() << s_open << " file " << kolm::sout(path) << " is not a regular file." << std::endl;
    } else {
      viewer->out() << s_open << " file " << kolm::sout(path) << " does not exist." << std::endl;
    }
    viewer->map_warn_failed();
    return false;
  }
  ::close(fd);
  kolm::args a = split_options(options);
  // False means a recognised JPEG that failed to read. A file of another format gives true with
  // done still false, so PNG is tried next.
  if (!open_image_file<jpeg::reader>(path, a, done)) return false;
  if (done) return true;
  return open_image_file<png::reader>(path, a, done);
}

// Defined here and not in the header, so a new reader type has to be instantiated in this file.
template <class R>
bool opener::open_image_file(const std::string& path, const kolm::args& options, bool& done) {
  if (!R::is(path)) {
    done = false;
    return true;
  }
  std::ostream& out = viewer->out();
  unsigned int w = 0, h = 0, bpp = 0;
  unsigned char* buffer = nullptr;
  if (!max_bytes) {
    // a few bytes of header must not make us allocate gigabytes
    buffer = R::read(out, path, shown_image_max_pixels, w, h, bpp);
  } else {
    if (!R::infos(out, path, w, h, bpp)) {
      out << "tarn::opener :"
          << " for file " << kolm::sout(path) << " kolm::image_reader<T>::infos failed." << std::endl;
      viewer->map_warn_failed();
      return false;
    }
    // Widened before multiplying: 65536 x 65536 pixels would wrap to 0 in 32 bits.
    if (std::uint64_t(w) * h * bpp > max_bytes) {
      // The side doubles while the next square still fits. With max_bytes 1000000 and bpp 3 it
      // stops at 512 (786432 bytes); a 2000 x 1000 image is then read from x 744, y 244.
      unsigned int o = 2;
      while (std::uint64_t(o) * o * bpp * 4 <= max_bytes) o *= 2;
      unsigned int x = w > o ? (w - o) / 2 : 0;
      unsigned int y = h > o ? (h - o) / 2 : 0;
      buffer = R::read_part(out, path, x, y, o, o, w, h, bpp);
    } else {
      buffer = R::read(out, path, shown_image_max_pixels, w, h, bpp);
    }
  }
  if (!buffer) {
    out << s_open << " for file " << kolm::sout(path) << " read failed." << std::endl;
    viewer->map_warn_failed();
    return false;
  }
  add_image(w, h, bpp, buffer, options);
  done = true;
  return true;
}

void opener::add_image(unsigned int w, unsigned int h, unsigned int bpp, unsigned char* buffer,
                       const kolm::args& options) {
  if (!viewer->evd_is("")) viewer->evd_create_sg(1.0f, "");
  viewer->evd_set_display();

  kolm::sg::separator& sep = viewer->static_sep;
  if (options.is_arg("clear_scene")) sep.clear();

  kolm::colorf back(0.750011f, 0.750011f, 0.750011f);
  std::string text;
  if (options.find("back_color", text)) {
    float r, g, b;
    // A missing or unreadable back_color keeps the default grey.
    if (kolm::entries_color(text, r, g, b)) back = kolm::colorf(r, g, b);
  }

  // Taken after clear_scene and before the new separator is added, so a scene just cleared counts
  // as empty.
  bool first = sep.children().empty();

  sg::image& node = sg::plots_viewer::add_image_node(sep.emplace<kolm::sg::separator>());
  node.img.value().set(w, h, bpp, buffer, true);
  node.img.touch();
  node.back_color = back;
  node.expand = viewer->params.image_expand;
  node.height = viewer->params.node_height;
  node.update_sg(viewer->out());
  node.reset_touched();

  // Later images leave the camera as it is.
  if (first) {
    viewer->use_2D_camera(sg::plots_viewer::image_camera_height(node, h));
    viewer->params.plane_viewer = true;
  }

  if (!options.is_arg("no_hide_menu")) viewer->hide_main_menu();
}

}  // namespace tarn
