// The plotter's fields, defaults and lifecycle, its fixed sub-graph and its
// traversals.
#include "plot/tarn/plotter.hpp"

#include <initializer_list>

#include "sg/bbox_action.hpp"
#include "sg/noderef.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/write_action.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

// Sets a plotter up, copies it, resets its look and passes scene actions on to its private
// sub-graph. Every constructor registers the fields and then runs init_sg, which links the
// sub-graph to this object's own member nodes; that wiring stays fixed while rebuilds change what
// the members hold. The traversals first call update_if_touched, which rebuilds only after a mark
// and clears the mark afterwards, so changes made during the rebuild do not start another.
// Settings outside the field table, such as styles, axes and data sources, are copied by hand, so
// a new one has to be added to both the copy constructor and the assignment.
plotter::plotter()
    : width(1),
      height(1),
      left_margin(0.1f),
      right_margin(0.1f),
      bottom_margin(0.1f),
      top_margin(0.1f),
      depth(1),
      down_margin(0.1f),
      up_margin(0.1f),
      title_up(true),
      title_to_axis(0.06f),
      title_height(0.014f),
      title_automated(true),
      title_hjust(kolm::sg::center),
      title(""),
      colormap_visible(true),
      colormap_axis_labeling(cells),
      colormap_attached(true),
      x_axis_enforced(false),
      x_axis_automated(true),
      x_axis_min(0),
      x_axis_max(1),
      x_axis_is_log(false),
      y_axis_enforced(false),
      y_axis_automated(true),
      y_axis_min(0),
      y_axis_max(1),
      y_axis_is_log(false),
      z_axis_enforced(false),
      z_axis_automated(true),
      z_axis_min(0),
      z_axis_max(1),
      z_axis_is_log(false),
      value_top_margin(0.1f),
      infos_width(0.3f),
      infos_x_margin(0.001f),
      infos_y_margin(0.001f),
      infos_what(s_infos_what_def()),
      x_rotation(30),
      y_rotation(30),
      legends_visible(false),
      legends_attached_to_infos(true),
      legends_origin(kolm::vec2f(0.01f, 0.01f)),
      legends_origin_unit(unit_percent),
      legends_size(kolm::vec2f(0.2f, 0.16f)),
      legends_automated(true),
      shape_automated(true),
      shape(xy),
      xy_depth(0.01f),
      used_shape(xy) {
  // Registration is what lets a later change of a field mark the plotter for a rebuild.
  s_fields().add_to(*this);
  // Also fills what the initializer list leaves out: the styles and the axes' text sizes.
  reset_style(true);
  init_sg();
}

plotter::plotter(const plotter& a_from)
    : kolm::sg::node(a_from),
      colormap_visible(a_from.colormap_visible),
      colormap_axis_labeling(a_from.colormap_axis_labeling),
      colormap_attached(a_from.colormap_attached),
      used_shape(a_from.used_shape),
      bins_styles(a_from.bins_styles),
      errors_styles(a_from.errors_styles),
      func_styles(a_from.func_styles),
      points_styles(a_from.points_styles),
      title_style(a_from.title_style),
      infos_style(a_from.infos_style),
      title_box_style(a_from.title_box_style),
      background_style(a_from.background_style),
      inner_frame_style(a_from.inner_frame_style),
      grid_style(a_from.grid_style) {
  // Registers this object's own fields with the other's values; the initializer list names just
  // the members that are not in s_fields().
  s_fields().add_copies(*this, a_from);
  colormap_axis = a_from.colormap_axis;
  x_axis = a_from.x_axis;
  y_axis = a_from.y_axis;
  z_axis = a_from.z_axis;
  // The sub-graph is wired anew rather than copied, because its references must point at this
  // object's members and not at those of a_from.
  init_sg();
  clone_plottables(a_from);
}

// cppcheck-suppress operatorEqVarError ; used_shape is kept on purpose, see below
plotter& plotter::operator=(const plotter& a_from) {
  // a plotter given itself would delete the sources it is about to clone
  if (&a_from == this) return *this;
  kolm::sg::node::operator=(a_from);
  s_fields().assign(*this, a_from);
  // These three are not in s_fields(), so the table's assign does not reach them.
  colormap_visible = a_from.colormap_visible;
  colormap_axis_labeling = a_from.colormap_axis_labeling;
  colormap_attached = a_from.colormap_attached;
  // used_shape stays: it is the shape of the sub-graph this plotter still
  // holds, rebuilt (and used_shape with it) at the next traversal
  bins_styles = a_from.bins_styles;
  errors_styles = a_from.errors_styles;
  func_styles = a_from.func_styles;
  points_styles = a_from.points_styles;
  title_style = a_from.title_style;
  infos_style = a_from.infos_style;
  title_box_style = a_from.title_box_style;
  background_style = a_from.background_style;
  inner_frame_style = a_from.inner_frame_style;
  grid_style = a_from.grid_style;
  colormap_axis = a_from.colormap_axis;
  x_axis = a_from.x_axis;
  y_axis = a_from.y_axis;
  z_axis = a_from.z_axis;

  // The old sources have to go first, because clone_plottables appends to the list.
  clear_plottables();
  // Styles, axes and data sources are not registered fields, so replacing them alone would set no
  // mark; touching width forces the rebuild even when the field values are the same as before.
  // init_sg is not run again, since the existing references still point at this object's members.
  width.touch();
  clone_plottables(a_from);
  return *this;
}

// The sources are freed before the colour maps. Left to the implicit destruction, which runs in
// reverse order of declaration, the maps would go first.
plotter::~plotter() {
  clear_plottables();
  clear_cmaps();
}

void plotter::clear_plottables() { plottables.clear(); }

void plotter::clear_cmaps() {
  for (auto* list : {&bins_cmaps, &points_cmaps, &func_cmaps}) list->clear();
}

// Appends a copy of each source and closes up null slots, so positions can shift: {A, null, B}
// becomes two slots. The depth step changes with it: for an xy_depth of 0.01 it is 0.01 / 4 =
// 0.0025 in the original and 0.01 / 3, about 0.0033, in the copy.
void plotter::clone_plottables(const plotter& a_from) {
  for (const std::unique_ptr<kolm::sg::plottable>& p : a_from.plottables) {
    if (p) plottables.emplace_back(p->copy());
  }
}

namespace {

// Used both when bins_style grows the list and when reset_styles resets it, so a reset entry looks
// the same as a new one.
void set_bins_look(kolm::sg::style& s) {
  s.modeling = "top_lines";
  s.marker_size = 5.0f;
}

}  // namespace

// Without a_geometry the sizes and margins of the plot survive, but the infos box, legend and
// depth settings here are reset either way. Data sources, rotations and the legends' own texts and
// colours are left as they are.
void plotter::reset_style(bool a_geometry) {
  shape_automated = true;
  shape = xy;
  xy_depth = 0.01f;
  value_top_margin = 0.1f;
  infos_what = s_infos_what_def();
  infos_width = 0.3f;
  infos_x_margin = 0.001f;
  infos_y_margin = 0.001f;
  legends_visible = false;
  legends_attached_to_infos = true;
  // set without a mark: the change alone is no reason to rebuild
  legends_origin.value() = kolm::vec2f(0.01f, 0.01f);
  legends_origin_unit = unit_percent;
  legends_size.value() = kolm::vec2f(0.2f, 0.16f);
  legends_automated = true;

  if (a_geometry) reset_geometry();
  reset_axes_settings();
  reset_styles();
}

// the sizes, the margins and the axes' text sizes
void plotter::reset_geometry() {
  width = 1.0f;
  height = 1.0f;
  depth = 1.0f;
  left_margin = 0.1f;
  right_margin = 0.1f;
  bottom_margin = 0.1f;
  top_margin = 0.1f;
  down_margin = 0.1f;
  up_margin = 0.1f;
  title_to_axis = 0.06f;
  title_height = 0.014f;
  for (tarn::sg::axis* a : {&x_axis, &y_axis, &colormap_axis}) {
    a->tick_length = 0.015f;
    a->label_to_axis = 0.02f;
    a->label_height = 0.014f;
    a->title_height = 0.014f;
  }
  x_axis.title_to_axis = 0.04f;
  y_axis.title_to_axis = 0.07f;
  colormap_axis.title_to_axis = 0.07f;
}

// the title's, the colour bar's and the axes' settings
void plotter::reset_axes_settings() {
  title_automated = true;
  title.value().clear();
  title_up = true;
  title_hjust = kolm::sg::center;
  colormap_visible = true;
  colormap_axis_labeling = cells;
  colormap_attached = true;
  x_axis_enforced = false;
  x_axis_automated = true;
  x_axis_min = 0.0f;
  x_axis_max = 1.0f;
  x_axis_is_log = false;
  y_axis_enforced = false;
  y_axis_automated = true;
  y_axis_min = 0.0f;
  y_axis_max = 1.0f;
  y_axis_is_log = false;
  z_axis_enforced = false;
  z_axis_automated = true;
  z_axis_min = 0.0f;
  z_axis_max = 1.0f;
  z_axis_is_log = false;

  x_axis.reset_style(false);
  y_axis.reset_style(false);
  z_axis.reset_style(false);
}

void plotter::reset_styles() {
  const kolm::colorf black(0, 0, 0);
  title_style = kolm::sg::text_style();
  title_style.color = black;
  title_style.font = kolm::sg::font_hershey();
  title_style.encoding = kolm::sg::encoding_PAW();
  background_style = kolm::sg::style();
  background_style.back_color = kolm::colorf(1, 1, 1);
  background_style.line_width = 0.0f;
  background_style.color = black;
  inner_frame_style = kolm::sg::style();
  inner_frame_style.color = black;
  inner_frame_style.line_pattern = 0xffff;
  grid_style = kolm::sg::style();
  grid_style.color = black;
  grid_style.line_pattern = 0x00ff;
  infos_style = kolm::sg::text_style();
  infos_style.font = kolm::sg::font_hershey();
  infos_style.encoding = kolm::sg::encoding_PAW();
  title_box_style = kolm::sg::text_style();
  title_box_style.visible = false;
  title_box_style.font = kolm::sg::font_hershey();
  title_box_style.encoding = kolm::sg::encoding_PAW();

  // Entries are overwritten in place and the lists keep their length, so references handed out
  // earlier by bins_style and its siblings stay valid and now see the defaults. The bins look and
  // the hidden errors must be applied after this loop, which would otherwise wipe them.
  for (auto* list : {&bins_styles, &errors_styles, &func_styles, &points_styles}) {
    for (kolm::sg::style& s : *list) s = kolm::sg::style();
  }
  for (kolm::sg::style& s : bins_styles) set_bins_look(s);
  for (kolm::sg::style& s : errors_styles) s.visible = false;
}

// Fills every rank up to a_index: asking for 2 on an empty list creates entries 0, 1 and 2. The
// lists are not registered fields, so a change made through the returned reference does not mark
// the plotter by itself.
kolm::sg::style& plotter::bins_style(unsigned int a_index) {
  while (bins_styles.size() <= a_index) {
    bins_styles.emplace_back();
    set_bins_look(bins_styles.back());
  }
  return bins_styles[a_index];
}

// Grown entries start hidden, as reset_styles leaves them, so error bars have to be switched on
// for each source.
kolm::sg::style& plotter::errors_style(unsigned int a_index) {
  while (errors_styles.size() <= a_index) {
    errors_styles.emplace_back();
    errors_styles.back().visible = false;
  }
  return errors_styles[a_index];
}

kolm::sg::style& plotter::func_style(unsigned int a_index) {
  while (func_styles.size() <= a_index) func_styles.emplace_back();
  return func_styles[a_index];
}

kolm::sg::style& plotter::points_style(unsigned int a_index) {
  while (points_styles.size() <= a_index) points_styles.emplace_back();
  return points_styles[a_index];
}

// a_index is a rank among the bins sources, 1D and 2D counted together, not a position in
// plottables. With {function, bins1D, null, bins2D}, 0 selects the bins1D, 1 the bins2D, and 2
// gives an empty list.
std::vector<std::string> plotter::bins_modelings(unsigned int a_index) {
  // Worked out from the fields here, so the answer does not wait for a rebuild. While
  // shape_automated is true the shape field is ignored: even xyz gives xy.
  used_shape = shape_automated.value() ? xy : shape.value();
  if (used_shape != xy) return {};
  unsigned int count = 0;
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    if (auto* b1 = kolm::cast<kolm::sg::plottable, kolm::sg::bins1D>(*p)) {
      if (count == a_index) {
        // A profile is offered points alone, not the box and line forms.
        if (b1->is_profile()) return {"points"};
        return {"boxes", "wire_boxes", "bar_chart", "top_lines", "points"};
      }
      count++;
    } else if (kolm::cast<kolm::sg::plottable, kolm::sg::bins2D>(*p)) {
      if (count == a_index) return {"boxes", "solid"};
      count++;
    }
  }
  return {};
}

// The order of these references is the drawing order, and it matters for the matrices.
// outer_matrix and layout_matrix stand directly in the group, so they act on what follows them
// (title, axes, grid and data) and not on the background, colour bar, infos, legends and title box
// before them. A second call would append every reference again and traverse each part twice.
void plotter::init_sg() {
  for (kolm::sg::node* n : std::initializer_list<kolm::sg::node*>{
           &background_sep, &cmap_sep, &infos_title_sep, &infos_sep, &legends_sep, &title_box_sep, &outer_matrix,
           &layout_matrix, &title_sep, &x_axis_sep, &y_axis_sep, &z_axis_sep, &grid_sep, &data_sep}) {
    sub_graph.emplace<kolm::sg::noderef>(*n);
  }
  // cmap_axis_matrix comes after the cells so that it moves colormap_axis alone.
  for (kolm::sg::node* n :
       std::initializer_list<kolm::sg::node*>{&cmap_matrix, &cmap_cells_sep, &cmap_axis_matrix, &colormap_axis}) {
    cmap_sep.emplace<kolm::sg::noderef>(*n);
  }
  // Each axis sits behind its own matrix inside its own separator, so its placement does not carry
  // over to the next axis or to the data.
  x_axis_sep.emplace<kolm::sg::noderef>(x_axis_matrix);
  x_axis_sep.emplace<kolm::sg::noderef>(x_axis);
  y_axis_sep.emplace<kolm::sg::noderef>(y_axis_matrix);
  y_axis_sep.emplace<kolm::sg::noderef>(y_axis);
  z_axis_sep.emplace<kolm::sg::noderef>(z_axis_matrix);
  z_axis_sep.emplace<kolm::sg::noderef>(z_axis);
  // data_matrix must come first, since it scales the unit data frame for all the layers after it.
  for (kolm::sg::node* n : std::initializer_list<kolm::sg::node*>{&data_matrix, &bins_sep, &errors_sep, &func_sep,
                                                                  &points_sep, &inner_frame_sep}) {
    data_sep.emplace<kolm::sg::noderef>(*n);
  }
}

void plotter::render(kolm::sg::render_action& action) {
  update_if_touched(action.out());
  sub_graph.render(action);
}

void plotter::pick(kolm::sg::pick_action& action) {
  update_if_touched(action.out());
  kolm::sg::nodekit_pick(action, sub_graph, *this);
}

void plotter::bbox(kolm::sg::bbox_action& action) {
  update_if_touched(action.out());
  sub_graph.bbox(action);
}

// The node itself is tried first; if that ends the search, neither a rebuild nor a walk of the
// sub-graph is needed.
void plotter::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched(action.out());
  sub_graph.search(action);
}

// Updated first so that the output reflects the current fields; a failure in the sub-graph is
// returned to the caller.
bool plotter::write(kolm::sg::write_action& action) {
  update_if_touched(action.out());
  return sub_graph.write(action);
}

}  // namespace sg
}  // namespace tarn
