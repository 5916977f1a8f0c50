#include "viewer/tarn/gui_viewer.hpp"

#include <memory>
#include <string>
#include <utility>

#include "panels/input_panel.hpp"
#include "sg/depth_test.hpp"
#include "sg/noderef.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/ghost.hpp"

namespace tarn {
namespace sg {

namespace {

// Panel classes the central panel recognises by name only: no such panel is
// built in this system.
const std::string& s_scroll_text() {
  static const std::string s_v("tarn::sg::scroll_text");
  return s_v;
}
const std::string& s_button_grid() {
  static const std::string s_v("kolm::sg::button_grid");
  return s_v;
}

std::unique_ptr<kolm::sg::matrix> translation(float x, float y, float z = 0.0f) {
  auto m = std::make_unique<kolm::sg::matrix>();
  m->mtx.value().set_translate(x, y, z);
  return m;
}

// a separator with the element at (x, y), owned or referenced
std::unique_ptr<kolm::sg::separator> placed(float x, float y, std::unique_ptr<kolm::sg::node> element) {
  auto sep = std::make_unique<kolm::sg::separator>();
  sep->add(translation(x, y));
  sep->add(std::move(element));
  return sep;
}

// The look that every interface button gets.
struct look {
  float w, h;
  kolm::colorf back, front, arm, border;
};

void set_text_button(text_button& b, const look& l, const std::string& label) {
  b.width = l.w;
  b.height = l.h;
  b.back_color = l.back;
  b.border_color = l.border;
  b.color = l.front;
  b.arm_color = l.arm;
  b.height_factor = 0.5f;
  b.set_arconf(label);
}

void set_image_button(gui_viewer& v, image_button& b, const look& l, const std::string& icon) {
  b.width = l.w;
  b.height = l.h;
  b.back_color = l.back;
  b.border_color = l.border;
  b.color = l.back;
  b.arm_color = l.arm;
  b.image_factor = 0.6f;
  kolm::img<unsigned char> image;
  v.set_img(image, icon);
  b.img = image;  // touched only when the icon differs
}

void set_arrow_button(kolm::sg::arrow_button& b, const look& l, kolm::sg::arrow_type a) {
  b.width = l.w;
  b.height = l.h;
  b.arrow = a;
  b.back_color = l.back;
  b.border_color = l.border;
  b.color = l.front;
  b.arm_color = l.arm;
}

// A member button keeps its state but gets its one callback anew.
void set_cbk(kolm::sg::base_button& b, kolm::sg::cbk* a_cbk) {
  b.cbks.clear();
  b.cbks.add(a_cbk);
}

}  // namespace

kolm::sg::separator* gui_viewer::reset_panel_switch(kolm::sg::_switch& a_switch, int which) {
  a_switch.clear();
  gui_selection.emplace<kolm::sg::noderef>(a_switch);
  kolm::sg::separator* content = &a_switch.emplace<kolm::sg::separator>();
  a_switch.emplace<kolm::sg::separator>();
  a_switch.which = which;
  return content;
}

void gui_viewer::set_base_list_layout(kolm::sg::base_list& a_list, float W, float H, float bh,
                                      kolm::sg::matrix& m) const {
  unsigned int n = params.list_visible_items;
  a_list.visible_items = n;
  a_list.common_text_height = true;
  a_list.width = 0.6f * W;
  a_list.arrow_width = 0.1f * W;
  float u = H - 2.0f * bh;
  float v = u - 2.0f * 0.05f * bh;
  if (v > float(n) * bh) v = float(n) * bh;
  a_list.height = v;
  float A = a_list.number_of_items() > a_list.visible_items.value() ? a_list.arrow_width.value() : 0.0f;
  float B = 0.2f * A;
  m.mtx.value().set_translate(0.3f * W - ((0.6f * W - A) - B) / 2.0f, H / 2.0f - u / 2.0f, 0.0f);
  m.mtx.touch();
}

namespace {

// The child each panel switch shows: a rebuild keeps it.
struct shown_children {
  int menu, camera_panel, sliders, progress, meta_zone, console, popup, banner;
};

shown_children shown_of(const gui_viewer& v) {
  return {v.menu_switch.which.value(),     v.camera_panel_switch.which.value(), v.sliders_switch.which.value(),
          v.progress_switch.which.value(), v.meta_zone_switch.which.value(),    v.console_switch.which.value(),
          v.popup_switch.which.value(),    v.banner_switch.which.value()};
}

// the interface's camera, always tiled, looking from 2 along z
void add_gui_camera(gui_viewer& v) {
  bool tiled = v.params.camera_tiled;
  v.params.camera_tiled = true;
  kolm::sg::base_camera* gui_camera = v.create_camera(kolm::sg::camera_ortho, 2.0f, 0.1f);
  v.params.camera_tiled = tiled;
  if (!gui_camera) return;
  gui_camera->position = kolm::vec3f(0.0f, 0.0f, 2.0f);
  gui_camera->focal = 2.0f;
  v.gui_selection.add(gui_camera);
}

// the main menu's corner buttons, image or text: home, back, camera, params
void add_corner_buttons(gui_viewer& v, kolm::sg::separator& menu, float W, float H, float bw, float bh) {
  look corner{bw, bh, v.back_color, v.front_color, v.arm_color, v.border_color};
  struct corner_button {
    float x, y;
    const char* label;
    const char* icon;
    unsigned int action;
  };
  const corner_button corners[] = {
      {-W / 2 + bw / 2, -H / 2 + bh / 2, "home", "go_home_large.jpg", kolm::sg::action_home},
      {W / 2 - bw / 2, -H / 2 + bh / 2, "back", "turn_around.jpg", kolm::sg::action_back},
      {W / 2 - bw / 2, -H / 2 + 3 * bh / 2, "camera", "movie_camera.jpg", kolm::sg::action_camera_panel},
      {-W / 2 + bw / 2, -H / 2 + 3 * bh / 2, "params", "system_config_boot.jpg", kolm::sg::action_params_form},
  };
  for (const corner_button& c : corners) {
    if (v.params.image_buttons) {
      auto b = std::make_unique<image_text_button>();
      set_image_button(v, *b, corner, c.icon);
      b->caption.set_arconf(c.label);
      b->caption.color = v.front_color;
      b->cbks.add(v.create_gui_cbk(c.action));
      menu.add(placed(c.x, c.y, std::move(b)));
    } else {
      auto b = std::make_unique<text_button>();
      set_text_button(*b, corner, c.label);
      b->cbks.add(v.create_gui_cbk(c.action));
      menu.add(placed(c.x, c.y, std::move(b)));
    }
  }
}

// Sizes and places the panel on top of the stack as its kind wants; false
// for a panel the central place does not show.
bool fit_central_panel(const gui_viewer& v, kolm::sg::node& top, float W, float H, float bh, kolm::sg::matrix& M) {
  if (list* l = kolm::cast<kolm::sg::node, list>(top)) {
    v.set_base_list_layout(*l, W, H, bh, M);
    return true;
  }
  if (top.cast(s_scroll_text()) || top.cast(scroll_infos::s_class())) {
    // no such panel exists here: nothing to size
    float w = W - 1.2f * 0.08f * W - 2.0f * 0.01f * W;
    float h = H - 2.0f * bh - 2.0f * 0.01f * H;
    M.mtx.value().set_translate(0.01f * W - (W - w) / 2.0f, H / 2.0f - 0.01f * H - h / 2.0f, 0.0f);
    return true;
  }
  if (top.cast(s_button_grid())) return true;  // shown with its own size
  if (auto* panel = dynamic_cast<kolm::sg::panel_fit*>(&top)) {
    // a list-based panel is laid out as a list, then takes its share
    if (auto* base = kolm::cast<kolm::sg::node, kolm::sg::base_list>(top)) v.set_base_list_layout(*base, W, H, bh, M);
    panel->fit(W, H);
    return true;
  }
  if (kolm::sg::slider* sl = kolm::cast<kolm::sg::node, kolm::sg::slider>(top)) {
    sl->width = 0.5f * W;
    sl->height = 0.05f * H;
    return true;
  }
  if (kolm::sg::back_area* ba = kolm::cast<kolm::sg::node, kolm::sg::back_area>(top)) {
    ba->width = 0.5f * W;
    ba->height = 0.5f * H;
    return true;
  }
  return false;
}

// the central place: a separator with the matrix that places the top panel
// of the stack, and a reference to it when the panel is shown
void add_central_panel(const gui_viewer& v, kolm::sg::separator& menu, float W, float H, float bh) {
  kolm::sg::separator& place = menu.emplace<kolm::sg::separator>();
  kolm::sg::matrix& M = place.emplace<kolm::sg::matrix>();
  if (v.panel_stack.empty() || !v.panel_stack.back()) return;
  kolm::sg::node& top = *v.panel_stack.back();
  if (fit_central_panel(v, top, W, H, bh, M)) place.emplace<kolm::sg::noderef>(top);
}

}  // namespace

namespace {

// the camera panel's arrows round the centre cell, and the centre cell
void add_camera_arrows(gui_viewer& v, kolm::sg::separator& cam, const look& cell) {
  const float s = cell.w;
  struct arrow_cell {
    float x, y;
    kolm::sg::arrow_type arrow;
    unsigned int action;
  };
  const arrow_cell arrows[] = {
      {0, s, kolm::sg::arrow_up, kolm::sg::action_up},
      {0, -s, kolm::sg::arrow_down, kolm::sg::action_down},
      {-s, 0, kolm::sg::arrow_left, kolm::sg::action_left},
      {s, 0, kolm::sg::arrow_right, kolm::sg::action_right},
  };
  for (const arrow_cell& a : arrows) {
    auto b = std::make_unique<kolm::sg::arrow_button>();
    set_arrow_button(*b, cell, a.arrow);
    b->cbks.add(v.create_gui_cbk(a.action));
    cam.add(placed(a.x, a.y, std::move(b)));
  }

  // the centre cell has no matrix of its own
  set_text_button(v.shift_button, cell, v.shift_label());
  set_cbk(v.shift_button, v.create_gui_cbk(kolm::sg::action_anim_shift));
  cam.emplace<kolm::sg::separator>().emplace<kolm::sg::noderef>(v.shift_button);
}

// the camera panel's mode buttons, left of the arrows and in the grid's
// corners: image or text buttons as the parameters say
void add_camera_modes(gui_viewer& v, kolm::sg::separator& cam, const look& cell) {
  const float s = cell.w;
  const bool icons = v.params.image_buttons;
  // a member button, image or text twin, placed at (x, y)
  auto member = [&](float x, float y, image_button& image, text_button& text, const std::string& label,
                    const std::string& icon, unsigned int action) {
    if (icons) {
      set_image_button(v, image, cell, icon);
      set_cbk(image, v.create_gui_cbk(action));
      cam.add(placed(x, y, std::make_unique<kolm::sg::noderef>(image)));
    } else {
      set_text_button(text, cell, label);
      set_cbk(text, v.create_gui_cbk(action));
      cam.add(placed(x, y, std::make_unique<kolm::sg::noderef>(text)));
    }
  };
  // a new button, image or text, placed at (x, y)
  auto fresh = [&](float x, float y, const std::string& label, const std::string& icon, unsigned int action) {
    if (icons) {
      auto b = std::make_unique<image_button>();
      set_image_button(v, *b, cell, icon);
      b->cbks.add(v.create_gui_cbk(action));
      cam.add(placed(x, y, std::move(b)));
    } else {
      auto b = std::make_unique<text_button>();
      set_text_button(*b, cell, label);
      b->cbks.add(v.create_gui_cbk(action));
      cam.add(placed(x, y, std::move(b)));
    }
  };
  const bool single = v.params.single_shoot;
  const bool rot90 = v.params.rot90;
  member(-s, s, v.anim_image_button, v.anim_button, single ? "step" : "anim",
         single ? "flip_flop.jpg" : "crazyeye_run.jpg", kolm::sg::action_single_shoot);
  fresh(s, -s, "hide", "close.jpg", kolm::sg::action_hide_camera_panel);
  fresh(s, s, "reset", "edit_undo.jpg", kolm::sg::action_reset_camera);
  member(-s, -s, v.rot90_image_button, v.rot90_button, rot90 ? "90" : "", rot90 ? "move2red.jpg" : "",
         kolm::sg::action_rot90);
  fresh(-2 * s, s, "edit", "edit.jpg", kolm::sg::action_camera_kind_form);

  set_text_button(v.focal_button, cell, v.focal_mode ? "focal" : "camera");
  set_cbk(v.focal_button, v.create_gui_cbk(kolm::sg::action_focal));
  cam.add(placed(-2 * s, 0, std::make_unique<kolm::sg::noderef>(v.focal_button)));

  set_text_button(v.viewing_button, cell, v.viewing ? "viewing" : "picking");
  set_cbk(v.viewing_button, v.create_gui_cbk(kolm::sg::action_viewing));
  cam.add(placed(-2 * s, -s, std::make_unique<kolm::sg::noderef>(v.viewing_button)));
}

// the console, its top-left corner at the window's
void add_console(gui_viewer& v, kolm::sg::separator& con, float W, float H) {
  const float cs = v.params.console_scale;
  float cw = 0.25f * W * cs;
  float ch = 0.05f * H * cs;
  con.add(translation(-W / 2 + cw / 2, H / 2 - ch / 2));
  con.emplace<kolm::sg::noderef>(v.console);
  text_button& console = v.console;
  console.width = cw;
  console.height = ch;
  console.back_color = v.back_color;
  console.border_color = v.border_color;
  console.color = v.front_color;
  console.arm_color = v.arm_color;
  console.height_factor = 0.5f;
}

// The meta zone, the bottom row behind the corner buttons: a ghost strip,
// or the hint shown once. Returns the separator that holds it, translated.
kolm::sg::separator& add_meta_zone(gui_viewer& v, float W, float H, float bh) {
  kolm::sg::separator& meta = v.gui_selection.emplace<kolm::sg::separator>();
  meta.add(translation(0.0f, bh / 2 - H / 2, -0.1f));
  meta.emplace<kolm::sg::noderef>(v.meta_zone_switch);
  v.meta_zone_switch.clear();
  kolm::sg::ghost& strip = v.meta_zone_switch.emplace<kolm::sg::ghost>();
  strip.width = W;
  strip.height = bh;
  strip.cbks.add(v.create_gui_cbk(kolm::sg::action_meta_zone));
  text_button& hint = v.meta_zone_switch.emplace<text_button>();
  hint.set_arconf("scene to menu area (shown once)");
  hint.back_color = kolm::colorf(0.6f, 0.8f, 1.0f);
  hint.back_transparency = 0.8f;
  hint.border_color = v.border_color;
  hint.color = v.front_color;
  hint.arm_color = v.arm_color;
  hint.height_factor = 0.5f;
  hint.width = W;
  hint.height = bh;
  hint.cbks.add(v.create_gui_cbk(kolm::sg::action_meta_zone));
  return meta;
}

}  // namespace

void gui_viewer::create_gui() {
  const shown_children shown = shown_of(*this);

  gui_selection.clear();
  gui_selection.emplace<kolm::sg::depth_test>().on = false;
  add_gui_camera(*this);

  float W, H, ox, oy, aspect;
  get_gui_wcw_wch(W, H, ox, oy, aspect);
  gui_selection.add(translation(ox, oy));

  const float bh = 0.1f * H;
  const float bw = 0.3f * W;
  const float s = 0.05f * H;

  create_sliders(aspect, W, H, *reset_panel_switch(sliders_switch, shown.sliders));

  // main menu: corner buttons and the top of the panel stack
  kolm::sg::separator* menu = reset_panel_switch(menu_switch, shown.menu);
  m_clear_color = menu_switch.which.value() == 0 ? params.gui_screen_color : params.scene_screen_color;
  add_corner_buttons(*this, *menu, W, H, bw, bh);
  add_central_panel(*this, *menu, W, H, bh);

  // camera panel: a 3 x 3 grid of cells of side s in the bottom-right corner,
  // and a column of three mode buttons left of it
  kolm::sg::separator* cam = reset_panel_switch(camera_panel_switch, shown.camera_panel);
  cam->add(translation(W / 2, 1.5f * s - H / 2));
  cam->add(translation(-1.5f * s, 0.0f));
  const look cell{s, s, back_color, front_color, arm_color, border_color};
  add_camera_arrows(*this, *cam, cell);
  add_camera_modes(*this, *cam, cell);

  add_console(*this, *reset_panel_switch(console_switch, shown.console), W, H);

  // progress bar, centred
  kolm::sg::separator* prog = reset_panel_switch(progress_switch, shown.progress);
  progress.width = 0.8f * W;
  progress.height = 0.05f * H;
  progress.color = arm_color;
  prog->emplace<kolm::sg::noderef>(progress);

  // popup list, placed by the scene popup
  kolm::sg::separator* pop = reset_panel_switch(popup_switch, shown.popup);
  pop->emplace<kolm::sg::noderef>(popup_matrix);
  pop->emplace<kolm::sg::noderef>(popup_list);

  kolm::sg::separator& meta = add_meta_zone(*this, W, H, bh);
  meta_zone_switch.which = shown.meta_zone;

  // the stale mark and the banner, over the rest, from the centre again
  meta.add(translation(0.0f, H / 2 - bh / 2, 0.1f));
  update_stale_switch();
  meta.emplace<kolm::sg::noderef>(stale_switch);
  create_stale_mark(W, H, *fill_switch(stale_switch, stale_switch.which.value()));
  meta.emplace<kolm::sg::noderef>(banner_switch);
  create_banner(W, H, bh, *fill_switch(banner_switch, shown.banner));
}

kolm::sg::separator* gui_viewer::fill_switch(kolm::sg::_switch& a_switch, int which) {
  a_switch.clear();
  kolm::sg::separator* content = &a_switch.emplace<kolm::sg::separator>();
  a_switch.emplace<kolm::sg::separator>();
  a_switch.which = which;
  return content;
}

void gui_viewer::create_sliders(float, float W, float H, kolm::sg::separator& content) {
  float b = 0.025f * H;
  float w = (W - b) / 2.0f;
  float wv = (H - b) / 2.0f;
  bool two_b = params.sliders == kolm::sg::gui_params::s_sliders_2b();
  bool two_b_2v = params.sliders == kolm::sg::gui_params::s_sliders_2b_2v();
  struct placement {
    kolm::sg::slider* slider;
    float length, x, y;
    bool turned;
  };
  placement places[4] = {
      {&slider_0, 0.0f, 0.0f, 0.0f, false},
      {&slider_1, 0.0f, 0.0f, 0.0f, false},
      {&slider_2, 0.0f, 0.0f, 0.0f, false},
      {&slider_3, 0.0f, 0.0f, 0.0f, false},
  };
  if (two_b || two_b_2v) {
    places[0] = {&slider_0, w, w / 2 - W / 2, b / 2 - H / 2, false};
    places[1] = {&slider_1, w, 3 * w / 2 - W / 2, b / 2 - H / 2, false};
  }
  if (two_b_2v) {
    places[2] = {&slider_2, wv, W / 2 - b / 2, H / 2 - 3 * wv / 2, true};
    places[3] = {&slider_3, wv, W / 2 - b / 2, H / 2 - wv / 2, true};
  }
  for (const placement& p : places) {
    kolm::sg::separator& sep = content.emplace<kolm::sg::separator>();
    std::unique_ptr<kolm::sg::matrix> m = translation(p.x, p.y);
    // a quarter turn counter-clockwise about its own centre
    if (p.turned) m->mtx.value().mul_rotate(0.0f, 0.0f, 1.0f, 1.5707963f);
    sep.add(std::move(m));
    kolm::sg::slider& sl = *p.slider;
    sl.width = p.length;
    sl.height = b;
    sl.knob_width = b;
    sl.back_color = back_color;
    sl.border_color = border_color;
    sl.color = arm_color;
    sep.emplace<kolm::sg::noderef>(sl);
  }

  look l{b, b, back_color, front_color, arm_color, border_color};
  std::unique_ptr<kolm::sg::node> hide;
  if (params.image_buttons) {
    auto ib = std::make_unique<image_button>();
    set_image_button(*this, *ib, l, "close.jpg");
    ib->cbks.add(new kolm::cbk::hide(sliders_switch));
    hide = std::move(ib);
  } else {
    auto tb = std::make_unique<text_button>();
    set_text_button(*tb, l, "H");
    tb->cbks.add(new kolm::cbk::hide(sliders_switch));
    hide = std::move(tb);
  }
  content.add(placed(W / 2 - b / 2, b / 2 - H / 2, std::move(hide)));
}

}  // namespace sg
}  // namespace tarn
