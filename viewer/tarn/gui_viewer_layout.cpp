#include "viewer/tarn/gui_viewer.hpp"

#include <string>

#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/entries.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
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

kolm::sg::matrix* translation(float x, float y, float z = 0.0f) {
  kolm::sg::matrix* m = new kolm::sg::matrix;
  m->mtx.value().set_translate(x, y, z);
  return m;
}

// a separator with the element at (x, y), owned or referenced
kolm::sg::separator* placed(float x, float y, kolm::sg::node* element) {
  kolm::sg::separator* sep = new kolm::sg::separator;
  sep->add(translation(x, y));
  sep->add(element);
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
  gui_selection.add(new kolm::sg::noderef(a_switch));
  kolm::sg::separator* content = new kolm::sg::separator;
  a_switch.add(content);
  a_switch.add(new kolm::sg::separator);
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

void gui_viewer::create_gui() {
  int menu_which = menu_switch.which.value();
  int camera_panel_which = camera_panel_switch.which.value();
  int sliders_which = sliders_switch.which.value();
  int progress_which = progress_switch.which.value();
  int meta_zone_which = meta_zone_switch.which.value();
  int console_which = console_switch.which.value();
  int popup_which = popup_switch.which.value();
  int banner_which = banner_switch.which.value();

  gui_selection.clear();

  kolm::sg::depth_test* dt = new kolm::sg::depth_test;
  dt->on = false;
  gui_selection.add(dt);

  bool tiled = params.camera_tiled;
  params.camera_tiled = true;
  kolm::sg::base_camera* gui_camera = create_camera(kolm::sg::camera_ortho, 2.0f, 0.1f);
  params.camera_tiled = tiled;
  if (gui_camera) {
    gui_camera->position = kolm::vec3f(0.0f, 0.0f, 2.0f);
    gui_camera->focal = 2.0f;
    gui_selection.add(gui_camera);
  }

  float W, H, ox, oy, aspect;
  get_gui_wcw_wch(W, H, ox, oy, aspect);
  gui_selection.add(translation(ox, oy));

  float bh = 0.1f * H;
  float bw = 0.3f * W;
  float s = 0.05f * H;
  float cs = params.console_scale;
  bool icons = params.image_buttons;

  // sliders panel
  create_sliders(aspect, W, H, *reset_panel_switch(sliders_switch, sliders_which));

  // main menu: corner buttons and the top of the panel stack
  kolm::sg::separator* menu = reset_panel_switch(menu_switch, menu_which);
  m_clear_color = menu_switch.which.value() == 0 ? params.gui_screen_color : params.scene_screen_color;

  look corner{bw, bh, back_color, front_color, arm_color, border_color};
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
    if (icons) {
      image_text_button* b = new image_text_button;
      set_image_button(*this, *b, corner, c.icon);
      b->caption.set_arconf(c.label);
      b->caption.color = front_color;
      b->cbks.add(create_gui_cbk(c.action));
      menu->add(placed(c.x, c.y, b));
    } else {
      text_button* b = new text_button;
      set_text_button(*b, corner, c.label);
      b->cbks.add(create_gui_cbk(c.action));
      menu->add(placed(c.x, c.y, b));
    }
  }

  kolm::sg::separator* central = new kolm::sg::separator;
  kolm::sg::matrix* M = new kolm::sg::matrix;
  central->add(M);
  menu->add(central);
  if (!panel_stack.empty() && panel_stack.back()) {
    kolm::sg::node* top = panel_stack.back().get();
    bool shown = true;
    if (list* l = static_cast<list*>(top->cast(list::s_class()))) {
      set_base_list_layout(*l, W, H, bh, *M);
    } else if (top->cast(s_scroll_text()) || top->cast(scroll_infos::s_class())) {
      // no such panel exists here: nothing to size
      float w = W - 1.2f * 0.08f * W - 2.0f * 0.01f * W;
      float h = H - 2.0f * bh - 2.0f * 0.01f * H;
      M->mtx.value().set_translate(0.01f * W - (W - w) / 2.0f, H / 2.0f - 0.01f * H - h / 2.0f, 0.0f);
    } else if (numeric* nu = static_cast<numeric*>(top->cast(numeric::s_class()))) {
      nu->width = 0.5f * W;
      nu->height = 0.5f * H;
    } else if (edvalop* ed = static_cast<edvalop*>(top->cast(edvalop::s_class()))) {
      ed->width = 0.7f * W;
      ed->height = 0.5f * H;
      ed->numeric_width = W / 2;
      ed->numeric_height = H / 2;
      ed->list_width = W / 2;
      ed->list_height = H / 2;
      ed->list_arrow_width = 0.2f * H / 2;
    } else if (colors* co = static_cast<colors*>(top->cast(colors::s_class()))) {
      co->width = 0.8f * W;
      co->height = 0.5f * H;
    } else if (top->cast(s_button_grid())) {
      // shown with its own size
    } else if (keyboard* kb = static_cast<keyboard*>(top->cast(keyboard::s_class()))) {
      kb->width = 0.98f * W;
      kb->height = 0.5f * H;
      kb->text_height_factor = 0.5f;
    } else if (entry* en = static_cast<entry*>(top->cast(entry::s_class()))) {
      en->width = 0.5f * W;
      en->height = bh;
    } else if (entries* form = static_cast<entries*>(top->cast(entries::s_class()))) {
      set_base_list_layout(*form, W, H, bh, *M);
      form->numeric_width = W / 2;
      form->numeric_height = H / 2;
      form->keyboard_width = 0.98f * W;
      form->keyboard_height = H / 2;
      form->colors_width = 0.8f * W;
      form->colors_height = H / 2;
      form->edvalop_width = 0.8f * W;
      form->edvalop_height = H / 2;
      form->file_chooser_width = 0.8f * W;
      form->file_chooser_height = H / 2;
      form->list_width = W / 2;
      form->list_height = H / 2;
    } else if (kolm::sg::slider* sl = kolm::cast<kolm::sg::node, kolm::sg::slider>(*top)) {
      sl->width = 0.5f * W;
      sl->height = 0.05f * H;
    } else if (kolm::sg::back_area* ba = static_cast<kolm::sg::back_area*>(top->cast(kolm::sg::back_area::s_class()))) {
      ba->width = 0.5f * W;
      ba->height = 0.5f * H;
    } else {
      shown = false;
    }
    if (shown) central->add(new kolm::sg::noderef(*top));
  }

  // camera panel: a 3 x 3 grid of cells of side s in the bottom-right corner,
  // and a column of three mode buttons left of it
  kolm::sg::separator* cam = reset_panel_switch(camera_panel_switch, camera_panel_which);
  cam->add(translation(W / 2, 1.5f * s - H / 2));
  cam->add(translation(-1.5f * s, 0.0f));
  look cell{s, s, back_color, front_color, arm_color, border_color};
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
    kolm::sg::arrow_button* b = new kolm::sg::arrow_button;
    set_arrow_button(*b, cell, a.arrow);
    b->cbks.add(create_gui_cbk(a.action));
    cam->add(placed(a.x, a.y, b));
  }

  {  // the centre cell has no matrix of its own
    set_text_button(shift_button, cell, shift_label());
    set_cbk(shift_button, create_gui_cbk(kolm::sg::action_anim_shift));
    kolm::sg::separator* sep = new kolm::sg::separator;
    sep->add(new kolm::sg::noderef(shift_button));
    cam->add(sep);
  }

  // a member button, image or text twin, placed at (x, y)
  auto member = [&](float x, float y, image_button& image, text_button& text, const std::string& label,
                    const std::string& icon, unsigned int action) {
    if (icons) {
      set_image_button(*this, image, cell, icon);
      set_cbk(image, create_gui_cbk(action));
      cam->add(placed(x, y, new kolm::sg::noderef(image)));
    } else {
      set_text_button(text, cell, label);
      set_cbk(text, create_gui_cbk(action));
      cam->add(placed(x, y, new kolm::sg::noderef(text)));
    }
  };
  // a new button, image or text, placed at (x, y)
  auto fresh = [&](float x, float y, const std::string& label, const std::string& icon, unsigned int action) {
    if (icons) {
      image_button* b = new image_button;
      set_image_button(*this, *b, cell, icon);
      b->cbks.add(create_gui_cbk(action));
      cam->add(placed(x, y, b));
    } else {
      text_button* b = new text_button;
      set_text_button(*b, cell, label);
      b->cbks.add(create_gui_cbk(action));
      cam->add(placed(x, y, b));
    }
  };
  member(-s, s, anim_image_button, anim_button, params.single_shoot ? "step" : "anim",
         params.single_shoot ? "flip_flop.jpg" : "crazyeye_run.jpg", kolm::sg::action_single_shoot);
  fresh(s, -s, "hide", "close.jpg", kolm::sg::action_hide_camera_panel);
  fresh(s, s, "reset", "edit_undo.jpg", kolm::sg::action_reset_camera);
  member(-s, -s, rot90_image_button, rot90_button, params.rot90 ? "90" : "", params.rot90 ? "move2red.jpg" : "",
         kolm::sg::action_rot90);
  fresh(-2 * s, s, "edit", "edit.jpg", kolm::sg::action_camera_kind_form);

  set_text_button(focal_button, cell, focal_mode ? "focal" : "camera");
  set_cbk(focal_button, create_gui_cbk(kolm::sg::action_focal));
  cam->add(placed(-2 * s, 0, new kolm::sg::noderef(focal_button)));

  set_text_button(viewing_button, cell, viewing ? "viewing" : "picking");
  set_cbk(viewing_button, create_gui_cbk(kolm::sg::action_viewing));
  cam->add(placed(-2 * s, -s, new kolm::sg::noderef(viewing_button)));

  // console: its top-left corner at the window's
  kolm::sg::separator* con = reset_panel_switch(console_switch, console_which);
  float cw = 0.25f * W * cs;
  float ch = 0.05f * H * cs;
  con->add(translation(-W / 2 + cw / 2, H / 2 - ch / 2));
  con->add(new kolm::sg::noderef(console));
  console.width = cw;
  console.height = ch;
  console.back_color = back_color;
  console.border_color = border_color;
  console.color = front_color;
  console.arm_color = arm_color;
  console.height_factor = 0.5f;

  // progress bar, centred
  kolm::sg::separator* prog = reset_panel_switch(progress_switch, progress_which);
  progress.width = 0.8f * W;
  progress.height = 0.05f * H;
  progress.color = arm_color;
  prog->add(new kolm::sg::noderef(progress));

  // popup list, placed by the scene popup
  kolm::sg::separator* pop = reset_panel_switch(popup_switch, popup_which);
  pop->add(new kolm::sg::noderef(popup_matrix));
  pop->add(new kolm::sg::noderef(popup_list));

  // meta zone: the bottom row, behind the corner buttons
  kolm::sg::separator* meta = new kolm::sg::separator;
  meta->add(translation(0.0f, bh / 2 - H / 2, -0.1f));
  meta->add(new kolm::sg::noderef(meta_zone_switch));
  gui_selection.add(meta);
  meta_zone_switch.clear();
  kolm::sg::ghost* strip = new kolm::sg::ghost;
  strip->width = W;
  strip->height = bh;
  strip->cbks.add(create_gui_cbk(kolm::sg::action_meta_zone));
  meta_zone_switch.add(strip);
  text_button* hint = new text_button;
  hint->set_arconf("scene to menu area (shown once)");
  hint->back_color = kolm::colorf(0.6f, 0.8f, 1.0f);
  hint->back_transparency = 0.8f;
  hint->border_color = border_color;
  hint->color = front_color;
  hint->arm_color = arm_color;
  hint->height_factor = 0.5f;
  hint->width = W;
  hint->height = bh;
  hint->cbks.add(create_gui_cbk(kolm::sg::action_meta_zone));
  meta_zone_switch.add(hint);
  meta_zone_switch.which = meta_zone_which;

  // the stale mark and the banner, over the rest, from the centre again
  meta->add(translation(0.0f, H / 2 - bh / 2, 0.1f));
  update_stale_switch();
  meta->add(new kolm::sg::noderef(stale_switch));
  create_stale_mark(W, H, *fill_switch(stale_switch, stale_switch.which.value()));
  meta->add(new kolm::sg::noderef(banner_switch));
  create_banner(W, H, bh, *fill_switch(banner_switch, banner_which));
}

kolm::sg::separator* gui_viewer::fill_switch(kolm::sg::_switch& a_switch, int which) {
  a_switch.clear();
  kolm::sg::separator* content = new kolm::sg::separator;
  a_switch.add(content);
  a_switch.add(new kolm::sg::separator);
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
    kolm::sg::separator* sep = new kolm::sg::separator;
    kolm::sg::matrix* m = translation(p.x, p.y);
    // a quarter turn counter-clockwise about its own centre
    if (p.turned) m->mtx.value().mul_rotate(0.0f, 0.0f, 1.0f, 1.5707963f);
    sep->add(m);
    kolm::sg::slider& sl = *p.slider;
    sl.width = p.length;
    sl.height = b;
    sl.knob_width = b;
    sl.back_color = back_color;
    sl.border_color = border_color;
    sl.color = arm_color;
    sep->add(new kolm::sg::noderef(sl));
    content.add(sep);
  }

  look l{b, b, back_color, front_color, arm_color, border_color};
  kolm::sg::node* hide = nullptr;
  if (params.image_buttons) {
    image_button* ib = new image_button;
    set_image_button(*this, *ib, l, "close.jpg");
    ib->cbks.add(new kolm::cbk::hide(sliders_switch));
    hide = ib;
  } else {
    text_button* tb = new text_button;
    set_text_button(*tb, l, "H");
    tb->cbks.add(new kolm::cbk::hide(sliders_switch));
    hide = tb;
  }
  content.add(placed(W / 2 - b / 2, b / 2 - H / 2, hide));
}

}  // namespace sg
}  // namespace tarn
