/*
 * Builds the overlay cursor and saves the window's image as JPEG or PNG. after_render acts on the
 * two request flags once a frame is drawn; capture reads the pixels back from OpenGL, so the
 * window's context must be current, and write_beside puts them on disk. A failure is written to
 * m_out, shown as a warning and followed by a single-shot work item.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>

#include "core/strings.hpp"
#include "core/tmpname.hpp"
#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"
#include "sg/color.hpp"
#include "sg/depth_test.hpp"
#include "sg/draw_style.hpp"
#include "sg/noderef.hpp"
#include "sg/vertices.hpp"

namespace tarn {
namespace sg {

bool gui_viewer::set_cursor_shape(cursor_shape shape) {
  // Writing through value() does not mark the field as changed, so touch is called by hand, and
  // only when the shape differs.
  if (shape != cursor_kind.value()) cursor_kind.touch();
  cursor_kind.value() = shape;
  return true;
}

void gui_viewer::create_cursor() {
  cursor_group.clear();
  // Without the depth test the cursor is drawn over the scene instead of being hidden by nearer
  // objects.
  cursor_group.emplace<kolm::sg::depth_test>().on = false;
  if (kolm::sg::base_camera* c = create_camera(kolm::sg::camera_ortho, 2.0f, 0.1f)) cursor_group.add(c);

  cursor_switch.clear();
  cursor_group.emplace<kolm::sg::noderef>(cursor_switch);
  kolm::sg::separator& cursor = cursor_switch.emplace<kolm::sg::separator>();
  // The empty second child is what the switch shows when the cursor is hidden: 0 is the cursor, 1
  // is nothing.
  cursor_switch.emplace<kolm::sg::separator>();
  cursor_switch.which = cursor_visible.value() ? 0 : 1;

  kolm::sg::color& red = cursor.emplace<kolm::sg::color>();
  red.rgb = kolm::colorf(1.0f, 0.0f, 0.0f);
  red.transparency = 0.0f;
  kolm::sg::draw_style& ds = cursor.emplace<kolm::sg::draw_style>();
  ds.style = kolm::sg::draw_style::lines;
  ds.line_width = cursor_line_width.value();
  ds.line_pattern = 0xffff;
  ds.point_size = 1.0f;
  // Held by reference and placed before the vertices, so a change of cursor_matrix moves the
  // cursor without building it again.
  cursor.emplace<kolm::sg::noderef>(cursor_matrix);
  kolm::sg::vertices& v = cursor.emplace<kolm::sg::vertices>();
  v.mode = 1;  // separate segments
  // The view is 2 units high, so the x spans a tenth of the window's height and the upright cross
  // a fifth.
  if (cursor_kind.value() == cursor_x) {
    v.add(-0.1f, 0.1f, 0.0f);
    v.add(0.1f, -0.1f, 0.0f);
    v.add(-0.1f, -0.1f, 0.0f);
    v.add(0.1f, 0.1f, 0.0f);
  } else {
    v.add(0.0f, -0.2f, 0.0f);
    v.add(0.0f, 0.2f, 0.0f);
    v.add(-0.2f, 0.0f, 0.0f);
    v.add(0.2f, 0.0f, 0.0f);
  }
}

void gui_viewer::after_render() {
  if (capture_jpg) {
    // Cleared before the attempt, so a failing capture is not tried again on each frame.
    capture_jpg = false;
    // a failure leaves a pending PNG request for the next frame
    if (!capture(true)) return;
  }
  if (capture_png) {
    capture_png = false;
    capture(false);
  }
}

namespace {

// The file is written under a temporary name beside the final one and renamed
// once whole: a failed write never leaves a partial image under the final name.
bool write_beside(const std::string& dir, const std::string& path, bool jpeg, const unsigned char* pixels,
                  unsigned int w, unsigned int h, bool& opened) {
  opened = false;
  std::string tmp;
  int fd = -1;
  // The same directory matters because rename cannot move a file across file systems.
  if (!kolm::create_tmpfile(dir.empty() ? std::string(".") : dir + "/", ".out_", jpeg ? ".jpg" : ".png", tmp, &fd)) {
    return false;
  }
  // the permissions a file made by fopen would have
  mode_t mask = umask(0);
  // The mask can only be read by setting it, so the second call puts the old one back. A mask of
  // 022 then gives the file mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    // When fdopen fails the descriptor is still ours to close, and the empty temporary file has to
    // go too.
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  opened = true;
  bool ok = jpeg ? tarn::jpeg::write_file(file, 100, pixels, w, h, 3) : tarn::png::write_file(file, pixels, w, h, 3);
  // Closing flushes the last buffered bytes, so a full disk may show up only here. It must come
  // before the rename, and it runs after a failed write too, to release the file.
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool gui_viewer::capture(bool jpeg) {
  const char* what = jpeg ? "tarn::sg::gui_viewer::out_jpg :" : "tarn::sg::gui_viewer::out_png :";
  const char* writer = jpeg ? "tarn::jpeg::write :" : "tarn::png::write :";
  std::size_t n = std::size_t(m_ww) * std::size_t(m_wh) * 3;
  // A window without width or height makes n zero, which takes the same path as a failed
  // allocation.
  std::unique_ptr<unsigned char[]> pixels(n ? new (std::nothrow) unsigned char[n] : nullptr);
  bool ok = false;
  if (!pixels) {
    m_out << what << " can't get image." << std::endl;
  } else {
    // By default OpenGL pads rows to 4 bytes: a window 101 pixels wide has rows of 303 bytes that
    // would be written as 304, past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(m_ww), GLsizei(m_wh), GL_RGB, GL_UNSIGNED_BYTE, pixels.get());
    std::string name = jpeg ? "out.jpg" : "out.png";
    std::string path = m_out_dir.empty() ? name : m_out_dir + "/" + name;
    bool opened = false;
    ok = write_beside(m_out_dir, path, jpeg, pixels.get(), m_ww, m_wh, opened);
    if (!ok) {
      m_out << writer << (opened ? " can't write file " : " can't open file ") << kolm::sout(path) << "." << std::endl;
    }
  }
  if (!ok) {
    map_warn_failed();
    // its copies are single-shot: it must not keep the loop polling
    none_work* w = new none_work(*this);
    w->set_single_shot(true);
    add_work(w);
  }
  return ok;
}

}  // namespace sg
}  // namespace tarn
