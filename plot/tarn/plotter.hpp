#ifndef TARN_PLOT_PLOTTER_HPP
#define TARN_PLOT_PLOTTER_HPP

// The plot node: a data area with up to three axes, the bins, functions and
// point clouds of its data sources, a title, an infos box, legend boxes, a
// colour bar, a grid, an inner frame and a background. Lazy like every
// composite node: changing a registered field marks it, and the next
// traversal rebuilds the private sub-graph from the fields, the styles and
// the data sources.
//
// Frames: the plot is centred on the node's origin (-width/2 .. width/2,
// -height/2 .. height/2); layout_matrix places the data area, whose lower-left
// corner is the origin of the title, axes and grid; data_matrix scales the
// unit data frame (0 .. 1 on each axis) to the data area. A 2D plot stacks its
// layers in depth by xy_depth / (number of data-source slots + 1).
//
// The rebuild is spread over files by what it draws: plotter_rebuild.cpp,
// plotter_layout.cpp, plotter_bins1D.cpp, plotter_bins2D.cpp, plotter_func.cpp,
// and the decorations, colour bar, infos and legends in their own files.

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "plot/plottable.hpp"
#include "plot/plotter_layout.hpp"
#include "plot/rep.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/node.hpp"
#include "sg/text_enums.hpp"
#include "style/axis.hpp"
#include "style/color_map.hpp"
#include "style/style.hpp"
#include "style/tarn/axis.hpp"

namespace tarn {
namespace sg {

class plotter : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::plotter")
  KOLM_CLASS_CAST(plotter, kolm::sg::node)
  kolm::sg::node* copy() const override { return new plotter(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  bool write(kolm::sg::write_action& action) override;
  ~plotter() override;

  enum shape_type { xy = 0, xyz = 1 };
  enum unit_type { unit_percent = 0, unit_axis = 1 };
  enum colormap_axis_labeling_type { cells = 0, min_max = 1 };

  static const std::string& s_infos_what_def() {
    static const std::string s_v("name entries mean rms fit_quality fit_ndf fit_parameters fit_errors");
    return s_v;
  }

  plotter();
  // fields, styles and axes copied, data sources cloned (null slots
  // skipped); the sub-graph is built afresh at the first traversal
  plotter(const plotter& a_from);
  // fields, styles and axes assigned, own data sources dropped, the other's
  // cloned; always rebuilds at the next traversal
  plotter& operator=(const plotter& a_from);

  // The default look; with geometry also the sizes and margins.
  void reset_style(bool a_geometry);

  // The i-th style of a list, the list grown with defaults first. The lists
  // are double-ended queues, so references to earlier entries stay valid.
  kolm::sg::style& bins_style(unsigned int a_index);    // grown "top_lines", marker size 5
  kolm::sg::style& errors_style(unsigned int a_index);  // grown invisible
  kolm::sg::style& func_style(unsigned int a_index);
  kolm::sg::style& points_style(unsigned int a_index);

  // The modeling words offered for the i-th bins data source; empty for a
  // 3D plot or past the last bins source. Sets used_shape.
  std::vector<std::string> bins_modelings(unsigned int a_index);

  // Applies a plotter style's pairs in order: "tag" skipped, an unknown key
  // reported and skipped, the first value that does not parse reported and
  // the walk ended with false.
  bool set_from_style(std::ostream& a_out, const std::vector<std::pair<std::string, std::string>>& a_style);
  // exactly two blank-separated numbers; a_v untouched on false
  static bool to(const std::string& a_text, kolm::vec2f& a_v);
  static void style_failed(std::ostream& a_out, const std::string& a_key, const std::string& a_value);

  // The sub-graph's references, once per plotter.
  void init_sg();
  // The rebuild.
  void update_sg(std::ostream& a_out);

  // The first source of a kind of the pair, in list order; false with both
  // null when there is none.
  bool first_bins(kolm::sg::bins1D*& a_1D, kolm::sg::bins2D*& a_2D) const;
  bool first_points(kolm::sg::points2D*& a_2D, kolm::sg::points3D*& a_3D) const;
  bool first_func(kolm::sg::func1D*& a_1D, kolm::sg::func2D*& a_2D) const;

  // Layout and axis data (the arithmetic in plot/plotter_layout.hpp).
  kolm::sg::plot_frame frame() const;  // the sizes and margins
  void update_axes_data(std::ostream& a_out);
  void update_layout();
  // A point in axis coordinates into the unit data frame; false on an empty
  // or not finite range, or a log range with a bound not above 0.
  bool axis_2_data_frame(const kolm::vec3f& a_pos, kolm::vec3f& a_data) const;

  // The depth step of the 2D layers.
  float depth_step() const { return xy_depth.value() / float(plottables.size() + 1); }

  // One-dimensional bins.
  void update_bins1D_xy(std::ostream& a_out, const kolm::sg::bins1D& a_bins, const kolm::sg::style& a_data_style,
                        const kolm::sg::style& a_errors_style, int a_index, const kolm::sg::rep_box& a_box_x,
                        const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_bins1D_xy_boxes(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                           const std::vector<kolm::sg::rep_bin1D>& a_bins, const kolm::sg::rep_box& a_box_x,
                           const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_bins1D_xy_wire_boxes(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                const std::vector<kolm::sg::rep_bin1D>& a_bins, const kolm::sg::rep_box& a_box_x,
                                const kolm::sg::rep_box& a_box_y, float a_zz, bool a_bar_chart);
  void rep_bins1D_xy_top_lines(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                               const std::vector<kolm::sg::rep_bin1D>& a_bins, const kolm::sg::rep_box& a_box_x,
                               const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_bins1D_xy_points(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                            const std::vector<kolm::sg::rep_bin1D>& a_bins, const kolm::sg::rep_box& a_box_x,
                            const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_errors_plus_xy(const kolm::sg::style& a_style, const std::vector<kolm::sg::rep_bin1D>& a_bins,
                          const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                          const std::vector<float>& a_errors, float a_zz);
  void rep_errors_I_xy(const kolm::sg::style& a_style, const std::vector<kolm::sg::rep_bin1D>& a_bins,
                       const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                       const std::vector<float>& a_errors, float a_zz);

  // Two-dimensional bins.
  void update_bins2D_xy(std::ostream& a_out, const kolm::sg::bins2D& a_bins, const kolm::sg::style& a_style,
                        int a_index, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float a_zz);
  void update_bins2D_xyz(std::ostream& a_out, const kolm::sg::bins2D& a_bins, unsigned int a_index,
                         const kolm::sg::style& a_style, const kolm::sg::rep_box& a_box_x,
                         const kolm::sg::rep_box& a_box_y, const kolm::sg::rep_box& a_box_z);
  void rep_bins2D_xy_box(const kolm::sg::style& a_style, const std::vector<kolm::sg::rep_bin2D>& a_bins,
                         const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float a_bmin, float a_bmax,
                         float a_zz);
  void rep_bins2D_xy_solid(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                           const std::vector<kolm::sg::rep_bin2D>& a_bins, const kolm::sg::rep_box& a_box_x,
                           const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_bins2D_xyz_box(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                          const std::vector<kolm::sg::rep_bin2D>& a_bins, const kolm::sg::rep_box& a_box_x,
                          const kolm::sg::rep_box& a_box_y, const kolm::sg::rep_box& a_box_z, float a_bmin);

  // Functions and points.
  void update_func1D_xy(std::ostream& a_out, const kolm::sg::func1D& a_func, const kolm::sg::style& a_style,
                        const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float a_zz);
  static void clip_polyline_2D(const std::vector<kolm::vec3f>& a_points, const kolm::sg::rep_box& a_box_x,
                               const kolm::sg::rep_box& a_box_y, std::vector<float>& a_out);
  void rep_points2D_xy_lines(const kolm::sg::style& a_style, const kolm::sg::points2D& a_points,
                             const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float a_zz);
  void rep_points2D_xy_points(const kolm::sg::style& a_style, const kolm::sg::points2D& a_points,
                              const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float a_zz);

  // Decorations (plotter_decorations.cpp).
  void update_background();
  void update_title();
  void update_title_box();
  void update_inner_frame_XY();
  void update_inner_frame_XYZ();
  void update_grid_XY();
  // The colour bar of a map (plotter_colorbar.cpp).
  void update_cmap(std::ostream& a_out, const kolm::sg::base_colormap& a_cmap);
  // The infos box and the legends (plotter_infos.cpp).
  std::string get_infos();
  void update_infos(std::ostream& a_out);
  void update_legends(std::ostream& a_out);

  // Registered fields, in registration order.
  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf<float> left_margin;
  kolm::sg::sf<float> right_margin;
  kolm::sg::sf<float> bottom_margin;
  kolm::sg::sf<float> top_margin;
  kolm::sg::sf<float> depth;
  kolm::sg::sf<float> down_margin;
  kolm::sg::sf<float> up_margin;
  kolm::sg::sf<bool> title_up;
  kolm::sg::sf<float> title_to_axis;
  kolm::sg::sf<float> title_height;
  kolm::sg::sf<bool> title_automated;
  kolm::sg::sf_enum<kolm::sg::hjust> title_hjust;
  kolm::sg::sf_string title;

  // not registered: changing them alone does not rebuild
  kolm::sg::sf<bool> colormap_visible;
  kolm::sg::sf_enum<colormap_axis_labeling_type> colormap_axis_labeling;
  kolm::sg::sf<bool> colormap_attached;

  kolm::sg::sf<bool> x_axis_enforced;  // stored, copied and styled; read by nothing
  kolm::sg::sf<bool> x_axis_automated;
  kolm::sg::sf<float> x_axis_min;
  kolm::sg::sf<float> x_axis_max;
  kolm::sg::sf<bool> x_axis_is_log;
  kolm::sg::sf<bool> y_axis_enforced;
  kolm::sg::sf<bool> y_axis_automated;
  kolm::sg::sf<float> y_axis_min;
  kolm::sg::sf<float> y_axis_max;
  kolm::sg::sf<bool> y_axis_is_log;
  kolm::sg::sf<bool> z_axis_enforced;
  kolm::sg::sf<bool> z_axis_automated;
  kolm::sg::sf<float> z_axis_min;
  kolm::sg::sf<float> z_axis_max;
  kolm::sg::sf<bool> z_axis_is_log;
  kolm::sg::sf<float> value_top_margin;
  kolm::sg::sf<float> infos_width;
  kolm::sg::sf<float> infos_x_margin;
  kolm::sg::sf<float> infos_y_margin;
  kolm::sg::sf_string infos_what;
  kolm::sg::sf<float> x_rotation;  // degrees
  kolm::sg::sf<float> y_rotation;
  kolm::sg::sf<bool> legends_visible;
  kolm::sg::sf<bool> legends_attached_to_infos;
  kolm::sg::sf_vec<kolm::vec2f, float> legends_origin;
  kolm::sg::sf_enum<unit_type> legends_origin_unit;
  kolm::sg::sf_vec<kolm::vec2f, float> legends_size;
  kolm::sg::sf<bool> legends_automated;
  kolm::sg::mf_string legends_texts;
  kolm::sg::mf_vec<kolm::colorf, float> legends_colors;
  kolm::sg::sf<bool> shape_automated;
  kolm::sg::sf_enum<shape_type> shape;
  kolm::sg::sf<float> xy_depth;

  // The sub-graph: sub_graph refers to the members below, which own what the
  // rebuild puts in them.
  kolm::sg::group sub_graph;
  kolm::sg::separator background_sep;
  kolm::sg::separator cmap_sep;
  kolm::sg::matrix cmap_matrix;
  kolm::sg::separator cmap_cells_sep;
  kolm::sg::matrix cmap_axis_matrix;
  tarn::sg::axis colormap_axis;
  kolm::sg::separator infos_title_sep;
  kolm::sg::separator infos_sep;
  kolm::sg::separator legends_sep;
  kolm::sg::separator title_box_sep;
  kolm::sg::matrix outer_matrix;
  kolm::sg::matrix layout_matrix;
  kolm::sg::separator title_sep;
  kolm::sg::separator x_axis_sep;
  kolm::sg::matrix x_axis_matrix;
  tarn::sg::axis x_axis;
  kolm::sg::separator y_axis_sep;
  kolm::sg::matrix y_axis_matrix;
  tarn::sg::axis y_axis;
  kolm::sg::separator z_axis_sep;
  kolm::sg::matrix z_axis_matrix;
  tarn::sg::axis z_axis;
  kolm::sg::separator grid_sep;
  kolm::sg::separator data_sep;
  kolm::sg::matrix data_matrix;
  kolm::sg::separator bins_sep;
  kolm::sg::separator errors_sep;
  kolm::sg::separator func_sep;
  kolm::sg::separator points_sep;
  kolm::sg::separator inner_frame_sep;

  shape_type used_shape;  // of the current rebuild

  // data-axis ranges in data units
  kolm::sg::axis x_axis_data;
  kolm::sg::axis y_axis_data;
  kolm::sg::axis z_axis_data;

  // a slot may be null (a source dropped at a rebuild)
  std::vector<std::unique_ptr<kolm::sg::plottable>> plottables;

  // one style per data source of a kind, by its rank among its kind
  std::deque<kolm::sg::style> bins_styles;
  std::deque<kolm::sg::style> errors_styles;
  std::deque<kolm::sg::style> func_styles;
  std::deque<kolm::sg::style> points_styles;

  kolm::sg::text_style title_style;
  kolm::sg::text_style infos_style;
  kolm::sg::text_style title_box_style;
  kolm::sg::style background_style;
  kolm::sg::style inner_frame_style;
  kolm::sg::style grid_style;

  // the legends collected by the last rebuild
  std::vector<std::string> legend_strings;
  std::vector<kolm::colorf> legend_colors;

  // one slot per data source of the kind; filled by the drawing
  std::vector<std::unique_ptr<kolm::sg::base_colormap>> bins_cmaps;
  std::vector<std::unique_ptr<kolm::sg::base_colormap>> points_cmaps;
  std::vector<std::unique_ptr<kolm::sg::base_colormap>> func_cmaps;

 private:
  // The title box and the statistics boxes take their look from a text style
  // the same way.
  template <typename Box>
  static void set_box_look(Box& a_box, const kolm::sg::text_style& a_style) {
    a_box.back_color = a_style.back_color.value();
    a_box.color = a_style.color.value();
    a_box.transparency = a_style.transparency.value();
    a_box.font = a_style.font.value();
    a_box.encoding = a_style.encoding.value();
    a_box.line_width = a_style.line_width.value();
    a_box.front_face = a_style.front_face.value();
    a_box.back_shadow = a_style.back_shadow.value();
  }
  // The source the automatic title and the statistics come from: the first
  // bins, else the first points, else the first function; null when none.
  kolm::sg::plottable* first_source() const;
  // the registered fields, in registration order
  static const auto& s_fields() {
    static const kolm::sg::field_table t(
        &plotter::width, &plotter::height, &plotter::left_margin, &plotter::right_margin, &plotter::bottom_margin,
        &plotter::top_margin, &plotter::depth, &plotter::down_margin, &plotter::up_margin, &plotter::title_up,
        &plotter::title_to_axis, &plotter::title_height, &plotter::title_automated, &plotter::title_hjust,
        &plotter::title, &plotter::x_axis_enforced, &plotter::x_axis_automated, &plotter::x_axis_min,
        &plotter::x_axis_max, &plotter::x_axis_is_log, &plotter::y_axis_enforced, &plotter::y_axis_automated,
        &plotter::y_axis_min, &plotter::y_axis_max, &plotter::y_axis_is_log, &plotter::z_axis_enforced,
        &plotter::z_axis_automated, &plotter::z_axis_min, &plotter::z_axis_max, &plotter::z_axis_is_log,
        &plotter::value_top_margin, &plotter::infos_width, &plotter::infos_x_margin, &plotter::infos_y_margin,
        &plotter::infos_what, &plotter::x_rotation, &plotter::y_rotation, &plotter::legends_visible,
        &plotter::legends_attached_to_infos, &plotter::legends_origin, &plotter::legends_origin_unit,
        &plotter::legends_size, &plotter::legends_automated, &plotter::legends_texts, &plotter::legends_colors,
        &plotter::shape_automated, &plotter::shape, &plotter::xy_depth);
    return t;
  }
  void update_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }
  void clear_plottables();
  void clear_cmaps();
  // The rebuild's steps (plotter_rebuild.cpp).
  struct source_counts {
    unsigned int valid, bins, points, funcs;
  };
  // drops the sources no longer valid and counts the others by kind
  source_counts check_sources();
  void clear_for_rebuild(const source_counts& a_counts);
  void update_data_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y);
  void update_bins_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                      float& a_zz);
  void update_funcs_xy(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                       float& a_zz);
  void update_points_xy(const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y, float& a_zz);
  void update_data_xyz(std::ostream& a_out, const kolm::sg::rep_box& a_box_x, const kolm::sg::rep_box& a_box_y,
                       const kolm::sg::rep_box& a_box_z);
  void update_auto_title();
  void update_decorations();
  void update_grid();
  void update_colorbar(std::ostream& a_out);
  // The colour bar's steps (plotter_colorbar.cpp).
  void update_cmap_cells(const kolm::sg::base_colormap& a_cmap, const kolm::sg::colorbar_cells& a_cells);
  void update_cmap_axis(std::ostream& a_out, const kolm::sg::base_colormap& a_cmap,
                        const kolm::sg::colorbar_cells& a_cells);
  // reset_style's steps (plotter.cpp)
  void reset_geometry();
  void reset_axes_settings();
  void reset_styles();
  void clone_plottables(const plotter& a_from);
  // the axes' settings of one rebuild
  void update_axes(std::ostream& a_out, float a_w, float a_h, float a_d);
  // the colour map of a bins source, stored in its slot; null when the
  // source cannot be coloured
  kolm::sg::base_colormap* make_bins_cmap(std::ostream& a_out, const kolm::sg::style& a_style, float a_min, float a_max,
                                          unsigned int a_index);
};

}  // namespace sg
}  // namespace tarn

#endif
