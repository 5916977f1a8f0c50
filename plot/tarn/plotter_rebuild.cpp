// The rebuild: the data sources checked and counted, the ranges turned into
// the drawing routines' axis records, the data drawn layer by layer, then
// the axes, infos, legends, title, frames, grid and colour bar.

#include "plot/plotter_layout.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"

namespace tarn {
namespace sg {

namespace {

void set_orientation(kolm::sg::text_style& a_style, const kolm::vec3f& a_x, const kolm::vec3f& a_y) {
  a_style.x_orientation = a_x;
  a_style.y_orientation = a_y;
}

void set_just(kolm::sg::text_style& a_style, kolm::sg::hjust a_h, kolm::sg::vjust a_v) {
  a_style.hjust = a_h;
  a_style.vjust = a_v;
}

// What placing an axis sets alike for every axis and shape: the side of its
// ticks, its length, and how its labels and its title are turned and justified.
struct axis_look {
  // The fields are filled by position in update_axes, so changing their order here silently
  // changes the meaning of those lists.
  bool tick_up;
  kolm::vec3f labels_x, labels_y;
  kolm::sg::hjust labels_h;
  kolm::sg::vjust labels_v;
  kolm::vec3f title_x, title_y;
  kolm::sg::hjust title_h;
  kolm::sg::vjust title_v;
};

// Sets the look but not the range, and draws nothing: update_axes calls set_range and the axis's
// own update_sg afterwards.
void set_look(tarn::sg::axis& a_axis, float a_width, const axis_look& a_look) {
  a_axis.tick_up = a_look.tick_up;
  a_axis.width = a_width;
  set_orientation(a_axis.labels_style, a_look.labels_x, a_look.labels_y);
  set_just(a_axis.labels_style, a_look.labels_h, a_look.labels_v);
  set_orientation(a_axis.title_style, a_look.title_x, a_look.title_y);
  set_just(a_axis.title_style, a_look.title_h, a_look.title_v);
}

// Copies the computed range to the node. Besides the axis itself, axis_2_data_frame reads these
// fields when it places legends.
void set_range(tarn::sg::axis& a_axis, const kolm::sg::axis& a_data) {
  a_axis.minimum_value = a_data.minimum_value;
  a_axis.maximum_value = a_data.maximum_value;
  a_axis.is_log = a_data.is_log;
}

}  // namespace

bool plotter::first_bins(kolm::sg::bins1D*& a_1D, kolm::sg::bins2D*& a_2D) const {
  return kolm::sg::first_of(plottables, a_1D, a_2D);
}

bool plotter::first_points(kolm::sg::points2D*& a_2D, kolm::sg::points3D*& a_3D) const {
  return kolm::sg::first_of(plottables, a_2D, a_3D);
}

bool plotter::first_func(kolm::sg::func1D*& a_1D, kolm::sg::func2D*& a_2D) const {
  return kolm::sg::first_of(plottables, a_1D, a_2D);
}

// The kind decides before the place in the list: bins come first, then points, then functions. A
// function listed ahead of a histogram is still passed over for it. The automatic title and the
// infos both start from this source.
kolm::sg::plottable* plotter::first_source() const {
  kolm::sg::bins1D* b1;
  kolm::sg::bins2D* b2;
  kolm::sg::points2D* p2;
  kolm::sg::points3D* p3;
  kolm::sg::func1D* f1;
  kolm::sg::func2D* f2;
  // The two pointer types are unrelated to each other, so one is cast to the common base and the
  // conditional converts the other.
  if (first_bins(b1, b2)) return b1 ? static_cast<kolm::sg::plottable*>(b1) : b2;
  if (first_points(p2, p3)) return p2 ? static_cast<kolm::sg::plottable*>(p2) : p3;
  if (first_func(f1, f2)) return f1 ? static_cast<kolm::sg::plottable*>(f1) : f2;
  return nullptr;
}

// Takes the lengths of the data area in the three directions, places the axis nodes, gives them
// look and range, and has them rebuilt. The grid and the legends rely on its results later in the
// same rebuild.
void plotter::update_axes(std::ostream& a_out, float a_w, float a_h, float a_d) {
  using kolm::vec3f;
  const vec3f ux(1, 0, 0), uy(0, 1, 0), mux(-1, 0, 0), muy(0, -1, 0);
  const kolm::sg::axis_placements places =
      used_shape == xy ? kolm::sg::axis_placements_xy(depth_step()) : kolm::sg::axis_placements_xyz(a_h);
  auto place = [](kolm::sg::matrix& a_matrix, const kolm::mat4f& a_place) {
    // Written in place through value(), so the change has to be marked by hand.
    a_matrix.mtx.value() = a_place;
    a_matrix.mtx.touch();
  };
  place(x_axis_matrix, places.x);
  place(y_axis_matrix, places.y);
  place(z_axis_matrix, places.z);
  if (used_shape == xy) {
    // In the plane the title's justification comes from the axis's own field; the 3D branch fixes
    // it instead.
    set_look(x_axis, a_w,
             {true, ux, uy, kolm::sg::center, kolm::sg::top, ux, uy, x_axis.title_hjust.value(), kolm::sg::top});
    set_just(x_axis.mag_style, kolm::sg::left, kolm::sg::bottom);
    // The labels keep the orientation ux, uy turned round to uy, ux on this axis, and the title
    // runs along x with its up direction reversed; both must agree with the matrix set from
    // places.y.
    set_look(y_axis, a_h,
             {true, uy, ux, kolm::sg::right, kolm::sg::middle, ux, muy, y_axis.title_hjust.value(), kolm::sg::bottom});
    set_orientation(y_axis.mag_style, uy, ux);
    set_just(y_axis.mag_style, kolm::sg::right, kolm::sg::bottom);
    // the z axis draws nothing in the plane
    z_axis.width = 0.0f;

    for (tarn::sg::axis* a : {&x_axis, &y_axis}) {
      // Range and look must both be set before the axis's update_sg, which builds from them.
      set_range(*a, a == &x_axis ? x_axis_data : y_axis_data);
      a->update_sg(a_out);
      // The rebuild is done, so the marks left by setting the fields are cleared; otherwise the
      // axis would count as changed again.
      a->reset_touched();
    }
    return;
  }

  set_look(x_axis, a_w, {false, ux, uy, kolm::sg::center, kolm::sg::top, ux, uy, kolm::sg::right, kolm::sg::top});
  // The labels and title of this axis run along its negative x direction, the one place where the
  // 3D looks use mux.
  set_look(y_axis, a_h, {false, mux, uy, kolm::sg::center, kolm::sg::top, mux, uy, kolm::sg::left, kolm::sg::top});
  set_look(z_axis, a_d, {false, uy, ux, kolm::sg::right, kolm::sg::middle, uy, ux, kolm::sg::right, kolm::sg::bottom});

  set_range(x_axis, x_axis_data);
  set_range(y_axis, y_axis_data);
  set_range(z_axis, z_axis_data);
  for (tarn::sg::axis* a : {&x_axis, &y_axis, &z_axis}) {
    a->update_sg(a_out);
    a->reset_touched();
  }
}

// The order matters: the shape and ranges come first, the sources are checked before the lists
// sized by them, and the data is drawn before the legends and the colour bar that it feeds. Grid
// and legends also need the axes finished.
void plotter::update_sg(std::ostream& a_out) {
  // With the automatic shape on, the plot is flat whatever its sources; a 3D plot has to be asked
  // for through shape.
  used_shape = shape_automated.value() ? xy : shape.value();

  update_axes_data(a_out);
  update_background();
  update_layout();

  const source_counts counts = check_sources();
  // The counts give the sizes of the colour map lists, so this must follow check_sources and
  // precede the drawing that fills them.
  clear_for_rebuild(counts);

  // Built from the ranges that update_axes_data has just computed; the drawing routines use them
  // to bring data values to the 0 to 1 frame.
  const kolm::sg::rep_box box_x = kolm::sg::rep_box_of(x_axis_data);
  const kolm::sg::rep_box box_y = kolm::sg::rep_box_of(y_axis_data);
  const kolm::sg::rep_box box_z = kolm::sg::rep_box_of(z_axis_data);
  if (used_shape == xy) {
    update_data_xy(a_out, box_x, box_y);
  } else {
    update_data_xyz(a_out, box_x, box_y, box_z);
  }

  // Without a valid source the axes get zero width and there are no infos and no decorations,
  // while the background stays.
  const bool valid = counts.valid != 0;
  if (valid) {
    const kolm::sg::plot_frame f = frame();
    // The axes get the lengths of the data area, margins taken off, not those of the whole plot.
    update_axes(a_out, f.data_width(), f.data_height(), f.data_depth());
    update_infos(a_out);
  } else {
    x_axis.width = 0.0f;
    y_axis.width = 0.0f;
    z_axis.width = 0.0f;
  }

  legends_sep.clear();
  // The data routines have collected strings and colours by now. With automatic legends off, both
  // lists are replaced by the given ones, so this must stand after the data and before
  // update_legends.
  if (!legends_automated.value()) {
    legend_strings = legends_texts.values();
    legend_colors = legends_colors.values();
  }
  update_legends(a_out);
  // Must come before the decorations, which draw the title it sets.
  update_auto_title();

  // Emptied even when nothing is valid, so that the decorations of an earlier rebuild do not
  // outlive their data.
  title_sep.clear();
  title_box_sep.clear();
  inner_frame_sep.clear();
  grid_sep.clear();
  if (valid) update_decorations();
  update_colorbar(a_out);
}

// Destroys the sources that are no longer valid and counts the others by kind. The list [bins,
// invalid points, function] gives two valid, one bins, no points and one function, and leaves a
// null in the middle, which is why the loops over plottables test for null.
plotter::source_counts plotter::check_sources() {
  source_counts n{0, 0, 0, 0};
  for (std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    if (!p->is_valid()) {
      // the slot stays, null: the depth step counts the slots
      p.reset();
      continue;
    }
    // Counted before the kind is known, so a valid source of none of the three kinds still brings
    // axes and decorations.
    n.valid++;
    if (kolm::cast<kolm::sg::plottable, kolm::sg::bins1D>(*p) ||
        kolm::cast<kolm::sg::plottable, kolm::sg::bins2D>(*p)) {
      n.bins++;
    } else if (kolm::cast<kolm::sg::plottable, kolm::sg::points2D>(*p) ||
               kolm::cast<kolm::sg::plottable, kolm::sg::points3D>(*p)) {
      n.points++;
    } else if (kolm::cast<kolm::sg::plottable, kolm::sg::func1D>(*p) ||
               kolm::cast<kolm::sg::plottable, kolm::sg::func2D>(*p)) {
      n.funcs++;
    }
  }
  return n;
}

void plotter::clear_for_rebuild(const source_counts& a_counts) {
  clear_cmaps();
  // One slot for each bins source, of one or two dimensions alike, matching the rank that the
  // drawing loops count in ibins.
  bins_cmaps.resize(a_counts.bins);
  points_cmaps.resize(a_counts.points);
  func_cmaps.resize(a_counts.funcs);

  infos_title_sep.clear();
  infos_sep.clear();
  // The strings and colours are collected afresh while the data is drawn; without this they would
  // grow with each rebuild.
  legend_strings.clear();
  legend_colors.clear();

  bins_sep.clear();
  errors_sep.clear();
  func_sep.clear();
  points_sep.clear();
}

// The layers of a flat plot, one depth step apart: bins, then functions,
// then points, each kind in list order.
void plotter::update_data_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y) {
  // One running depth is passed by reference through the three calls. A histogram, a function and
  // a point cloud land at one, two and three depth steps, whatever their order in the list.
  float zz = 0;
  update_bins_xy(a_out, a_box_x, a_box_y, zz);
  update_funcs_xy(a_out, a_box_x, a_box_y, zz);
  update_points_xy(a_box_x, a_box_y, zz);
}

void plotter::update_bins_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                             float& a_zz) {
  const float step = depth_step();
  unsigned int ibins = 0;
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    if (auto* b1 = kolm::cast<kolm::sg::plottable, kolm::sg::bins1D>(*p)) {
      // Raised before drawing, so the first layer is already one step above zero.
      a_zz += step;
      kolm::sg::style& data = bins_style(ibins);
      kolm::sg::style& errors = errors_style(ibins);
      update_bins1D_xy(a_out, *b1, data, errors, int(ibins), a_box_x, a_box_y, a_zz);
      // String and colour are pushed together, which keeps the two lists equally long as
      // update_legends requires. Two-dimensional bins add neither, though they share the count
      // ibins.
      legend_strings.push_back(p->legend());
      legend_colors.push_back(data.color.value());
      ibins++;
    } else if (auto* b2 = kolm::cast<kolm::sg::plottable, kolm::sg::bins2D>(*p)) {
      a_zz += step;
      update_bins2D_xy(a_out, *b2, bins_style(ibins), int(ibins), a_box_x, a_box_y, a_zz);
      ibins++;
    }
  }
}

void plotter::update_funcs_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                              float& a_zz) {
  const float step = depth_step();
  unsigned int ifunc = 0;
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    // A flat plot draws functions of one variable only; others take neither a style index nor a
    // depth step, and no function adds a legend.
    if (auto* f = kolm::cast<kolm::sg::plottable, kolm::sg::func1D>(*p)) {
      a_zz += step;
      update_func1D_xy(a_out, *f, func_style(ifunc), a_box_x, a_box_y, a_zz);
      ifunc++;
    }
  }
}

void plotter::update_points_xy(const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float& a_zz) {
  const float step = depth_step();
  unsigned int ipoints = 0;
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    if (auto* pts = kolm::cast<kolm::sg::plottable, kolm::sg::points2D>(*p)) {
      // The step and the style index are taken even when the cloud is hidden or empty, so hiding
      // one does not shift the layers or styles of the others. Its legend stays as well.
      a_zz += step;
      kolm::sg::style& s = points_style(ipoints);
      if (s.visible.value() && pts->point_count() != 0) {
        // Any modelling other than "lines" is drawn as separate points.
        if (s.modeling.value() == "lines") {
          rep_points2D_xy_lines(s, *pts, a_box_x, a_box_y, a_zz);
        } else {
          rep_points2D_xy_points(s, *pts, a_box_x, a_box_y, a_zz);
        }
      }
      legend_strings.push_back(p->legend());
      legend_colors.push_back(s.color.value());
      ipoints++;
    }
  }
}

// A 3D plot draws its two-dimensional bins only; one-dimensional ones keep
// their rank among the bins.
void plotter::update_data_xyz(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                              const kolm::sg::rep_box& a_box_z) {
  unsigned int ibins = 0;
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p) continue;
    if (kolm::cast<kolm::sg::plottable, kolm::sg::bins1D>(*p)) {
      // Skipping the count here would give the two-dimensional bins after it another style and map
      // index than they have in a flat plot.
      ibins++;
    } else if (auto* b2 = kolm::cast<kolm::sg::plottable, kolm::sg::bins2D>(*p)) {
      update_bins2D_xyz(a_out, *b2, ibins, bins_style(ibins), a_box_x, a_box_y, a_box_z);
      ibins++;
    }
  }
}

void plotter::update_auto_title() {
  // With the automatic title off, the given one is left untouched.
  if (!title_automated.value()) return;
  const kolm::sg::plottable* source = first_source();
  // Without a source the title becomes empty, which makes update_title and update_title_box draw
  // nothing.
  title = source ? source->title() : std::string();
  // an automatic title is no reason for another rebuild
  title.reset_touched();
}

// The title, its box, the inner frame and the grid, for a plot holding a
// valid source (their separators emptied before).
void plotter::update_decorations() {
  // This and the box below test visibility for themselves, so the calls here need no conditions.
  update_title();
  update_title_box();
  if (used_shape == xy) {
    update_inner_frame_XY();
  } else {
    update_inner_frame_XYZ();
  }
  update_grid();
}

void plotter::update_grid() {
  if (used_shape == xy) {
    update_grid_XY();
    return;
  }
  // a 3D plot's grid sets the look of its lines only
  if (!grid_style.visible.value()) return;
  auto& c = grid_sep.emplace<kolm::sg::color>();
  c.rgb = grid_style.color.value();
  c.transparency = grid_style.transparency.value();
  auto& ds = grid_sep.emplace<kolm::sg::draw_style>();
  ds.style = kolm::sg::draw_style::lines;
  ds.line_pattern = grid_style.line_pattern.value();
  ds.line_width = grid_style.line_width.value();
}

// The bar of the first map with values, bins' maps first, then points', then
// functions'; without one the bar is emptied.
void plotter::update_colorbar(std::ostream& a_out) {
  for (auto* list : {&bins_cmaps, &points_cmaps, &func_cmaps}) {
    if (list->empty()) continue;
    const kolm::sg::base_colormap* m = list->front().get();
    if (m && m->value_count() > 0) {
      update_cmap(a_out, *m);
      return;
    }
  }
  // Removes the cells of an earlier rebuild and gives the bar's axis zero width, the same way
  // update_sg treats the plot's axes when no source is valid.
  cmap_cells_sep.clear();
  colormap_axis.width = 0.0f;
}

}  // namespace sg
}  // namespace tarn
