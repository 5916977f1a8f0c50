#ifndef TARN_VIEWER_GUI_VIEWER_HPP
#define TARN_VIEWER_GUI_VIEWER_HPP

// The viewer frame: the window's whole user interface around the scene. It is
// the viewer that draws the root graph, the program's work queue and the
// warning interface of widgets and callbacks. It owns the scene's selection
// root, the interface sub-graph (rebuilt from its state whenever gui_changed
// is touched), the switches that show and hide each piece of the interface,
// the panel stack of the main menu and the overlay cursor.
//
// The implementation is split by concern: gui_viewer.cpp (object, menu,
// icons), gui_viewer_warn.cpp, gui_viewer_style.cpp (interface style and
// parameters), gui_viewer_capture.cpp (overlay cursor and screen captures),
// gui_viewer_camera.cpp, gui_viewer_layout.cpp (interface and sliders panel),
// gui_viewer_actions.cpp (numbered actions, arming, keyboard focus),
// gui_viewer_forms.cpp (the parameters and camera forms), gui_viewer_input.cpp
// (pointer and keys) and gui_viewer_motion.cpp (camera steps, animation, key
// repeat). The X11 dispatcher is gui_dispatcher.

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/file.hpp"
#include "core/img.hpp"
#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/light.hpp"
#include "sg/matrix.hpp"
#include "sg/timer.hpp"
#include "sg/ui.hpp"
#include "sg/alert.hpp"
#include "sg/works.hpp"
#include "sg/tarn/viewer.hpp"
#include "style/styles.hpp"
#include "viewer/gui_actions.hpp"
#include "viewer/gui_params.hpp"
#include "widgets/base_button.hpp"
#include "widgets/base_list.hpp"
#include "widgets/progress.hpp"
#include "widgets/selection.hpp"
#include "widgets/slider.hpp"
#include "widgets/tarn/image_button.hpp"
#include "widgets/tarn/list.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {

// the name of the holder of the status-image refresh timer
const std::string& s_event_timer();

namespace sg {

class entries;

class gui_viewer : public viewer, public kolm::sg::ui, public kolm::sg::alert {
 public:
  // Finds a file in the data directories, then in the resource directory.
  class finder : public virtual kolm::file::finder {
   public:
    ~finder() override {}
    kolm::file::finder* copy() const override { return new finder(m_viewer); }
    bool find(const std::string& name, std::string& path) override;
    explicit finder(const gui_viewer& a_viewer) : m_viewer(a_viewer) {}

   private:
    const gui_viewer& m_viewer;
  };

  // The viewer action callback; code() is the action, a kolm::sg::gui_action.
  class gui_cbk : public kolm::sg::ecbk {
   public:
    int action() override;
    kolm::sg::cbk* copy() const override { return new gui_cbk(*this); }
    ~gui_cbk() override {}

    gui_cbk(gui_viewer& a_viewer, int a_code, entries* a_form = nullptr)
        : kolm::sg::ecbk(a_code), viewer(&a_viewer), form(a_form) {}
    gui_cbk(const gui_cbk&) = default;

    gui_viewer* viewer;  // not owned
    entries* form;       // not owned; the form that the forms' Ok actions read

   private:
    gui_cbk& operator=(const gui_cbk&) = delete;
    int state_action(int a_code);
    int arrow_step(kolm::sg::anim_what a_what);
    int on_press();
    int on_release();
    int on_drag();
  };

  // Shows a button armed, when it still is in the interface.
  class arm_work : public kolm::sg::cbk {
   public:
    int action() override;
    kolm::sg::cbk* copy() const override { return new arm_work(*this); }
    ~arm_work() override {}
    arm_work(gui_viewer& a_viewer, kolm::sg::base_button& a_button) : viewer(&a_viewer), button(&a_button) {}
    arm_work(const arm_work&) = default;
    gui_viewer* viewer;             // not owned
    kolm::sg::base_button* button;  // not owned, looked up before use

   private:
    arm_work& operator=(const arm_work&) = delete;
  };

  // Puts a button's colour back, when it still is in the interface.
  class disarm_work : public kolm::sg::cbk {
   public:
    int action() override;
    kolm::sg::cbk* copy() const override { return new disarm_work(*this); }
    ~disarm_work() override {}
    disarm_work(gui_viewer& a_viewer, kolm::sg::base_button& a_button) : viewer(&a_viewer), button(&a_button) {}
    disarm_work(const disarm_work&) = default;
    gui_viewer* viewer;             // not owned
    kolm::sg::base_button* button;  // not owned, looked up before use

   private:
    disarm_work& operator=(const disarm_work&) = delete;
  };

  // Disarms every remembered button still in the interface, then forgets them.
  class check_arms_work : public kolm::sg::cbk {
   public:
    int action() override;
    kolm::sg::cbk* copy() const override { return new check_arms_work(*this); }
    ~check_arms_work() override {}
    explicit check_arms_work(gui_viewer& a_viewer) : viewer(&a_viewer) {}
    check_arms_work(const check_arms_work&) = default;
    gui_viewer* viewer;  // not owned

   private:
    check_arms_work& operator=(const check_arms_work&) = delete;
  };

  // Does nothing; its copies are single-shot.
  class none_work : public kolm::sg::cbk {
   public:
    int action() override { return 0; }
    kolm::sg::cbk* copy() const override {
      none_work* w = new none_work(*this);
      w->set_single_shot(true);
      return w;
    }
    ~none_work() override {}
    explicit none_work(gui_viewer& a_viewer) : viewer(&a_viewer) {}
    none_work(const none_work&) = default;
    gui_viewer* viewer;  // not owned

   private:
    none_work& operator=(const none_work&) = delete;
  };

  // The camera animation: one step per pass of the work queue.
  class cam_work : public kolm::cbk::anim {
   public:
    KOLM_CLASS_NAME("tarn::sg::gui_viewer::cam_work")
    anim* anim_copy() const override { return new cam_work(*this); }
    ~cam_work() override {}
    int action() override;
    kolm::sg::cbk* copy() const override { return new cam_work(*this); }
    void* cast(const std::string& a_class) const override;
    KOLM_CLASS_CLS()

    cam_work(kolm::sg::anim_what a_direction, bool a_shift, gui_viewer& a_viewer)
        : kolm::cbk::anim(a_direction, a_shift), viewer(&a_viewer) {}
    cam_work(const cam_work& from) : kolm::sg::cbk(from), kolm::cbk::anim(from), viewer(from.viewer) {}

    kolm::sg::anim_what direction() const { return what(); }
    gui_viewer* viewer;  // not owned

   private:
    cam_work& operator=(const cam_work&) = delete;
  };

  // The key repeat: one camera step each time its period has passed.
  class key_timer : public kolm::base_timer {
   public:
    static const std::string& s_class();
    void action() override;
    void* cast(const std::string& a_class) const override;
    ~key_timer() override {}

    key_timer(unsigned int a_delay, gui_viewer& a_viewer)
        : kolm::base_timer(a_delay), viewer(&a_viewer), direction(0), shift(false) {}
    key_timer(const key_timer&) = default;

    gui_viewer* viewer;  // not owned
    int direction;       // a kolm::sg::anim_what
    bool shift;

   private:
    key_timer& operator=(const key_timer&) = delete;
  };

  // the name of the interface style
  static const std::string& s_style_gui();

  // 1. the viewer's own
  void set_size(unsigned int w, unsigned int h) override;
  bool set_cursor_shape(cursor_shape shape) override;
  ~gui_viewer() override;
  void render() override;
  void after_render() override;

  // 2. declared here
  void warn(const std::string& message, bool warning) override;
  // the application's home menu, or null; owned by the caller
  virtual kolm::sg::node* create_home_menu() = 0;
  virtual void clear_scene();
  virtual bool is_wall_screen_app() const { return false; }
  virtual bool is_data_client() const { return false; }
  virtual bool send_sg(kolm::sg::node&, const std::string&) { return false; }
  virtual kolm::sg::node* create_rwc_menu() { return nullptr; }
  // a new camera owned by the caller, null for an unknown type
  virtual kolm::sg::base_camera* create_camera(kolm::sg::camera_type type, float size, float near_distance);
  virtual void get_gui_wcw_wch(float& wcw, float& wch, float& x, float& y, float& aspect) const;
  virtual void get_screen_wcw_wch(float height, unsigned int col, unsigned int row, float& wcw, float& wch, float& x,
                                  float& y, float& aspect) const;
  virtual void get_gui_all_wcw_wch(float& wcw, float& wch) const;
  virtual void screen_to_gui(int x, int y, float& gx, float& gy) const;
  virtual bool cam_anim_is_running() const;
  virtual void stop_cam_anim();
  virtual void start_cam_anim(kolm::sg::anim_what direction, bool shift);
  virtual void stop_event_anim();
  // a new viewer action callback (action a kolm::sg::gui_action), owned by the caller
  virtual kolm::sg::cbk* create_gui_cbk(unsigned int action);
  virtual void show_wall_menu() {}
  virtual bool get_data_sub_dirs(const std::string& sub, std::vector<std::string>& out);
  virtual bool swap_camera_kind();
  virtual void show_main_menu();

  gui_viewer(std::ostream& out, unsigned int width, unsigned int height, bool verbose);

  // main menu
  void hide_main_menu();
  // every panel of the stack deleted, each taken out of it first
  void clear_panels();
  // true when the panel is one of the stack (only pointers are compared)
  bool on_panel_stack(const kolm::sg::node* a_panel) const;
  void activate_meta_zone();

  // icons of the resource directory
  bool set_img(kolm::img<unsigned char>& image, const std::string& name);
  void list_add(list& a_list, const std::string& label, const std::string& icon, kolm::sg::cbk* a_cbk);

  // warnings
  void map_warn(const std::string& message, bool warning);
  void map_warn_failed() { map_warn("failed", true); }
  void map_warn_nab() { map_warn("not a boolean", true); }
  void map_warn_nan() { map_warn("not a number", true); }
  void map_warn_naui() { map_warn("not an unsigned int", true); }
  // true for a panel that map_warn made: a one-item list dismissed by action_dismiss
  static bool is_warning_panel(const kolm::sg::node& node);

  // The banner across the top of the window, over the scene and the menu:
  // what the status refresh has to say (a warning, or a notice in the
  // notice colour) without covering the image. Empty text hides it.
  void set_banner(const std::string& text, bool warning);
  void clear_banner() { set_banner("", false); }
  const std::string& banner_text() const { return m_banner_text; }
  bool banner_is_warning() const { return m_banner_warning; }
  // The mark of an image that no longer passes for a current one: the scene
  // dimmed, in a frame of the warning colour. Shown while the menu is hidden.
  void set_stale_mark(bool on);
  bool stale_marked() const { return m_stale; }
  // a whole number read from the text, else the warning "not a number"
  template <class T>
  bool to(const std::string& text, T& value);

  // style and parameters
  void set_gui_style(const std::string& style);
  void set_colors(entries& form) const;
  bool labs_vals_2_params(const std::vector<std::pair<std::string, std::string>>& values);

  // overlay cursor
  void create_cursor();

  // cameras
  kolm::sg::base_camera* create_2D_camera(float height);
  // a copy of the camera, null when its copy is no camera
  static std::unique_ptr<kolm::sg::base_camera> copy_camera(const kolm::sg::base_camera& from);
  void reset_camera();
  void _set_params_camera();

  // layout
  void create_gui();
  void set_base_list_layout(kolm::sg::base_list& a_list, float W, float H, float bh, kolm::sg::matrix& m) const;
  void create_sliders(float aspect, float W, float H, kolm::sg::separator& content);

  // buttons and keyboard focus
  bool do_tab(bool backwards);
  std::vector<kolm::sg::base_button*> base_buttons();
  // the Return key: fires the focused button
  void do_return();

  // pointer and keys, window pixels with y from the bottom
  bool touch_down(int x, int y);
  bool touch_up(int x, int y);
  bool touch_move(int x, int y);
  bool mouse_motion(unsigned int x, unsigned int y);
  bool do_key(kolm::sg::key_move key, bool shift, bool control);

  // camera control
  // one step of the camera, code a kolm::sg::camera_step
  void update_motion(int code);
  void update_anim_motion(kolm::sg::anim_what direction, bool shift);
  void set_param_anim_shift(bool shift);
  void toggle_param_viewing();
  void toggle_param_single_shoot();
  // the camera drag of viewing mode; true when the camera moved
  bool drag_camera(int x, int y);
  // the centre button's label for the current modes
  std::string shift_label() const;
  // stops the key repeat and its timer works
  void stop_key_repeat();

  kolm::sg::sf<bool> gui_changed;
  kolm::sg::sf<bool> cursor_visible;
  kolm::sg::sf<float> cursor_line_width;
  kolm::sg::sf_enum<cursor_shape> cursor_kind;
  kolm::xml::styles styles;
  std::unique_ptr<finder> file_finder;
  bool verbose;
  kolm::sg::selection scene_selection;
  kolm::sg::base_camera* camera;                       // not owned: the scene holds it
  std::unique_ptr<kolm::sg::base_camera> camera_init;  // a copy of the initial camera
  kolm::sg::torche* light;                             // not owned
  kolm::sg::selection gui_selection;
  kolm::sg::_switch scene_switch;
  kolm::sg::_switch menu_switch;
  kolm::sg::_switch camera_panel_switch;
  text_button shift_button;
  image_button anim_image_button;
  text_button anim_button;
  image_button rot90_image_button;
  text_button rot90_button;
  text_button focal_button;
  text_button viewing_button;
  kolm::sg::_switch sliders_switch;
  kolm::sg::slider slider_0;
  kolm::sg::slider slider_1;
  kolm::sg::slider slider_2;
  kolm::sg::slider slider_3;
  kolm::sg::_switch console_switch;
  text_button console;
  kolm::sg::_switch popup_switch;
  list popup_list;
  kolm::sg::matrix popup_matrix;
  kolm::sg::cbks popups;
  kolm::sg::_switch progress_switch;
  kolm::sg::progress progress;
  kolm::sg::_switch banner_switch;
  text_button banner;
  kolm::sg::_switch stale_switch;
  bool meta_zone_shown;
  kolm::sg::_switch meta_zone_switch;
  std::vector<std::unique_ptr<kolm::sg::node>> panel_stack;  // the last one is shown
  kolm::colorf back_color;
  kolm::colorf front_color;
  kolm::colorf dir_color;
  kolm::colorf arm_color;
  kolm::colorf border_color;
  kolm::colorf text_back_color;
  kolm::colorf text_front_color;
  kolm::colorf text_border_color;
  kolm::colorf warn_back_color;
  kolm::colorf warn_ok_color;
  kolm::colorf warn_front_color;
  kolm::colorf warn_border_color;
  kolm::colorf label_back_color;
  int focus;                                          // index into base_buttons(), -1 for none
  std::vector<kolm::sg::base_button*> armed_buttons;  // not owned
  bool dragging;
  int last_x;
  int last_y;
  kolm::sg::slider* drag_slider;  // not owned
  bool hover_events;
  key_timer key_repeat;
  bool capture_jpg;
  bool capture_png;
  std::string tmp_dir;
  std::string res_dir;
  std::string start_dir;
  std::string data_dir;  // one or several, separated by ":"
  std::string app_name;
  std::string app_version;
  kolm::sg::separator cursor_group;
  kolm::sg::_switch cursor_switch;
  kolm::sg::matrix cursor_matrix;
  kolm::sg::group holders;  // named holders, never drawn
  kolm::sg::gui_params params;
  bool focal_mode;
  bool viewing;

 protected:
  // one capture of the frame just drawn into out_dir; false after its warning
  bool capture(bool jpeg);
  // the panel switch handling of a rebuild: emptied, referenced from the
  // interface, given a content and an empty separator, which kept; the
  // content is returned
  kolm::sg::separator* reset_panel_switch(kolm::sg::_switch& a_switch, int which);
  void delete_top_panel();
  // the viewer's own forms (action_params_form to action_apply_camera); 1 asks
  // for a redraw
  int open_params_form();
  int apply_params_form(entries* form);
  int open_camera_kind_form();
  int open_camera_editor(entries* form);
  // the scene camera replaced by one of the other kind; false after its warning
  bool change_camera_kind();
  int apply_camera_editor(entries* form);
  // the banner and the stale mark placed for the interface size
  void create_banner(float W, float H, float bh, kolm::sg::separator& content);
  void create_stale_mark(float W, float H, kolm::sg::separator& content);
  void update_stale_switch();
  // a switch emptied and given a content and an empty separator, which kept
  kolm::sg::separator* fill_switch(kolm::sg::_switch& a_switch, int which);

 private:
  std::string m_banner_text;
  bool m_banner_warning = false;
  bool m_stale = false;

  gui_viewer(const gui_viewer&) = delete;
  gui_viewer& operator=(const gui_viewer&) = delete;
};

template <class T>
bool gui_viewer::to(const std::string& text, T& value) {
  if (kolm::to(text, value)) return true;
  map_warn_nan();
  return false;
}

// Appends the rows of the parameters form, with the parameters' values.
void params2entries(const kolm::sg::gui_params& params, entries& form, bool wall_screen_app);

}  // namespace sg
}  // namespace tarn

#endif
