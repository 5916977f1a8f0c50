/*
 * Sets up the viewer's scene graph, decides which parts of it are visible, loads icons and lists
 * data directories. Visibility is held in switches, where child 0 is the content and child 1 an
 * empty node. Interface changes are deferred: code touches gui_changed or a cursor field, and the
 * next render() rebuilds that part before drawing. The menu and the scene trade places through
 * show_main_menu() and hide_main_menu(), which also swap the clear colour.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <png.h>

#include <cstdio>
#include <memory>

#include "core/dir.hpp"
#include "core/path.hpp"
#include "core/strings.hpp"
#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"
#include "sg/holder.hpp"
#include "sg/noderef.hpp"
#include "sg/text_enums.hpp"
#include "widgets/list_item.hpp"

namespace tarn {

const std::string& s_event_timer() {
  static const std::string s_v("event_timer");
  return s_v;
}

namespace sg {

const std::string& gui_viewer::s_style_gui() {
  static const std::string s_v("gui");
  return s_v;
}

// The search path is put together at each call, so later changes to the directories count. With
// data_dir "/a:/b" and res_dir "/r" it is "/a:/b:/r".
bool gui_viewer::finder::find(const std::string& name, std::string& path) {
  return kolm::find_with_dirs(m_viewer.out(), m_viewer.data_dir + ":" + m_viewer.res_dir, name, path, false);
}

gui_viewer::gui_viewer(std::ostream& out, unsigned int width, unsigned int height, bool a_verbose)
    : viewer(out, width, height),
      gui_changed(true),
      cursor_visible(false),
      cursor_line_width(2.0f),
      cursor_kind(cursor_default),
      styles(out),
      verbose(a_verbose),
      camera(nullptr),
      light(nullptr),
      meta_zone_shown(false),
      back_color(0.996109f, 0.644541f, 0.0f),
      front_color(0.0f, 0.0f, 0.0f),
      dir_color(0.95f, 0.95f, 0.95f),
      arm_color(1.0f, 1.0f, 0.0f),
      border_color(0.0f, 0.0f, 0.0f),
      text_back_color(0.95f, 0.95f, 0.95f),
      text_front_color(0.0f, 0.0f, 0.0f),
      text_border_color(0.0f, 0.0f, 0.0f),
      warn_back_color(0.976577f, 0.500008f, 0.445319f),
      warn_ok_color(0.593759f, 0.980484f, 0.593759f),
      warn_front_color(0.0f, 0.0f, 0.0f),
      warn_border_color(0.0f, 0.0f, 0.0f),
      label_back_color(0.996109f, 0.644541f, 0.0f),
      focus(-1),
      dragging(false),
      last_x(0),
      last_y(0),
      drag_slider(nullptr),
      hover_events(false),
      key_repeat(10, *this),
      capture_jpg(false),
      capture_png(false),
      focal_mode(true),
      viewing(true) {
  // The root refers to the scene, then the interface, then the cursor; the nodes themselves are
  // members of the viewer. The empty separator is what scene_switch selects at which = 1.
  m_root.emplace<kolm::sg::noderef>(scene_switch);
  scene_switch.emplace<kolm::sg::noderef>(scene_selection);
  scene_switch.emplace<kolm::sg::separator>();
  scene_switch.which = 0;

  m_root.emplace<kolm::sg::noderef>(gui_selection);
  gui_selection.down_cbks.add(new gui_cbk(*this, kolm::sg::action_press));
  gui_selection.up_cbks.add(new gui_cbk(*this, kolm::sg::action_release));
  gui_selection.move_cbks.add(new gui_cbk(*this, kolm::sg::action_drag));

  m_root.emplace<kolm::sg::noderef>(cursor_group);

  // gui_changed was constructed true, so the menu starts out shown.
  menu_switch.which = gui_changed.value() ? 0 : 1;
  camera_panel_switch.which = 1;
  sliders_switch.which = 1;
  progress_switch.which = 1;
  console_switch.which = 1;
  popup_switch.which = 1;
  banner_switch.which = 1;
  stale_switch.which = 1;
  meta_zone_switch.which = 0;
  cursor_switch.which = 1;

  cursor_matrix.mtx.value().set_identity();

  console.set_arconf("");
  console.hjust = kolm::sg::left;
  console.cbks.add(new kolm::cbk::hide(console_switch));

  file_finder = std::make_unique<finder>(*this);
}

gui_viewer::~gui_viewer() {
  // Members are destroyed in reverse order of declaration, so left to itself the stack would go
  // after params and holders. Emptied here, its panels' destructors still find the viewer's
  // members alive.
  clear_panels();
  file_finder.reset();
  camera_init.reset();
}

void gui_viewer::render() {
  // the rebuilds run even while the window has no size: the first frame
  // after it gets one then finds them done
  if (gui_changed.touched()) {
    create_gui();
    // Reset after the rebuild, so that touches made by create_gui() itself do not cause another
    // one at the next frame.
    gui_changed.reset_touched();
  }
  if (cursor_visible.touched() || cursor_line_width.touched() || cursor_kind.touched()) {
    create_cursor();
    cursor_visible.reset_touched();
    cursor_line_width.reset_touched();
    cursor_kind.reset_touched();
  }
  viewer::render();
}

void gui_viewer::set_size(unsigned int w, unsigned int h) {
  viewer::set_size(w, h);
  gui_changed.touch();
  // One cursor field is enough, as render() rebuilds the cursor when any of the three is touched.
  cursor_visible.touch();
}

void gui_viewer::show_main_menu() {
  if (menu_switch.which.value() != 1) return;
  menu_switch.which = 0;
  m_clear_color = params.gui_screen_color;
  meta_zone_switch.which = 0;
  if (params.auto_hide_scene) scene_switch.which = 1;
  popup_switch.which = 1;
  update_stale_switch();
}

void gui_viewer::hide_main_menu() {
  if (menu_switch.which.value() == 0) {
    menu_switch.which = 1;
    m_clear_color = params.scene_screen_color;
    if (params.auto_hide_scene) scene_switch.which = 0;
    update_stale_switch();
  }
  // This happens once in the viewer's life, even when the menu was already hidden. Later calls
  // leave the switch alone, so it keeps the 0 that show_main_menu() gives it.
  if (!meta_zone_shown) {
    meta_zone_switch.which = 1;
    meta_zone_shown = true;
  }
}

void gui_viewer::activate_meta_zone() {
  if (menu_switch.which.value() == 1) {
    show_main_menu();
    camera_panel_switch.which = 1;
  } else if (camera) {
    // Reached only with a camera: without one the menu stays up.
    hide_main_menu();
  }
}

void gui_viewer::clear_scene() {
  scene_selection.clear();
  scene_selection.up_cbks.clear();
  scene_selection.down_cbks.clear();
  scene_selection.move_cbks.clear();
  // The camera went with the scene's nodes, so the pointer is nulled before _set_params_camera()
  // can meet it.
  camera = nullptr;
  _set_params_camera();
  camera_init.reset();
  params.plane_viewer = true;
  light = nullptr;
  sliders_switch.which = 1;
  stop_cam_anim();
  stop_key_repeat();
}

void gui_viewer::stop_event_anim() {
  // the works first: none may poll a timer deleted below
  kolm::cbk::timer::invalidate_timer_works(*this, kolm::event_timer::s_class());
  kolm::sg::remove_holders<kolm::base_timer>(holders.children(), s_event_timer());
}

namespace {

// the first n bytes of the file, false when it cannot give them
bool read_head(const std::string& path, unsigned char* bytes, std::size_t n) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fread(bytes, 1, n, file) == n;
  std::fclose(file);
  return ok;
}

}  // namespace

// An empty name succeeds and leaves an empty image, which is how an icon is cleared. A failure
// also leaves the image empty, with a message on the output stream.
bool gui_viewer::set_img(kolm::img<unsigned char>& image, const std::string& name) {
  image.make_empty();
  if (name.empty()) return true;
  std::string path = res_dir + "/" + name;
  unsigned int w = 0, h = 0, bpp = 0;
  unsigned char* buffer = nullptr;
  unsigned char head[8];
  // head is looked at only after a full read, as it is not initialised.
  if (read_head(path, head, 4) && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    buffer = tarn::jpeg::read(m_out, path, w, h, bpp);
  }
  // the signature decides, not the name
  if (!buffer && read_head(path, head, 8) && png_sig_cmp(head, 0, 8) == 0) {
    buffer = tarn::png::read(m_out, path, w, h, bpp);
  }
  if (!buffer) {
    m_out << "tarn::sg::gui_viewer::set_img :"
          << " can't read file " << kolm::sout(path) << "." << std::endl;
    return false;
  }
  image.set(w, h, bpp, buffer, true);
  return true;
}

void gui_viewer::list_add(list& a_list, const std::string& label, const std::string& icon, kolm::sg::cbk* a_cbk) {
  kolm::img<unsigned char> image;
  // With image buttons off, set_img() is not called, so a missing icon raises no message. With
  // them on, an empty icon name does not end here: set_img() accepts it, and the item is added
  // with an empty image.
  if (!params.image_buttons || !set_img(image, icon)) {
    a_list.add(label, a_cbk, false);
    return;
  }
  kolm::sg::list_item item;
  item.labels.push_back(label);
  item.cbks.add(a_cbk);
  item.marked = false;
  item.icon = image;
  a_list.items.add(item);
}

bool gui_viewer::get_data_sub_dirs(const std::string& sub, std::vector<std::string>& out) {
  std::vector<std::string> pieces;
  kolm::words(data_dir, ":", false, pieces);
  if (pieces.empty()) {
    out.clear();
    return false;
  }
  // Only the first data directory is used: "/a:/b" with sub "x" lists "/a/x".
  std::string path = pieces.front();
  if (!sub.empty()) path += "/" + sub;
  return kolm::dir::dirs(path, out, false);
}

}  // namespace sg
}  // namespace tarn
