#ifndef KOLM_PLOT_PLOTTER_LAYOUT_HPP
#define KOLM_PLOT_PLOTTER_LAYOUT_HPP

// The plotter's arithmetic that needs neither GL nor fonts: the data area
// left by the margins, the matrices placing it and scaling the unit data
// frame onto it, the data axes' ranges from the first data source, a value
// into the unit data frame, and where the legend boxes and the colour bar go.
//
// Frames as the plotter's: the plot is centred on the origin (-width/2 ..
// width/2, -height/2 .. height/2); the layout matrix places the data area,
// whose lower-left corner is the origin of the axes; the data matrix scales
// the unit data frame (0 .. 1 on each axis) to the data area.

#include <cstddef>
#include <ostream>
#include <vector>

#include "core/mat4.hpp"
#include "plot/plottable.hpp"
#include "plot/rep.hpp"
#include "style/axis.hpp"

namespace kolm {
namespace sg {

// The plot's sizes and margins, as the plotter's fields hold them.
struct plot_frame {
  float width;
  float height;
  float depth;
  float left_margin;
  float right_margin;
  float bottom_margin;
  float top_margin;
  float down_margin;
  float up_margin;

  // the data area: the plot less its margins
  float data_width() const { return width - left_margin - right_margin; }
  float data_height() const { return height - bottom_margin - top_margin; }
  float data_depth() const { return depth - down_margin - up_margin; }
};

// A flat plot's data area, its lower-left corner moved to its place.
mat4f layout_matrix_xy(const plot_frame& a_frame);
// A 3D plot's data box, centred, scaled, laid on its back, then turned by
// y_rotation about y and x_rotation about x (degrees). The scale is the data
// height over the extents of the box turned by the same rotations composed
// the other way round (an axis without extent is not scaled).
mat4f layout_matrix_xyz(const plot_frame& a_frame, float a_x_rotation, float a_y_rotation);
// The unit data frame scaled to the data area; a flat plot keeps depth 1.
mat4f data_matrix(const plot_frame& a_frame, bool a_flat);

// Where the axes stand in the data area's frame, each drawing along its
// local x. Flat: x along the bottom and y up the left edge, both a depth step
// in front, z drawing nothing. 3D: x and y along the floor's front edges, z
// up from the far left corner (the data box a_data_height high).
struct axis_placements {
  mat4f x;
  mat4f y;
  mat4f z;
};
axis_placements axis_placements_xy(float a_depth_step);
axis_placements axis_placements_xyz(float a_data_height);

// One coordinate in axis units into the unit data frame; false on an empty
// or not finite range, or a log range with an end not above 0. Bounded to
// -100 and 100 beyond a hundred ranges; a log value not above 0 gives -100.
bool to_data_frame(float a_min, float a_max, bool a_log, float a_value, float& a_frame);

// The drawing range of one data axis: log10 of both ends on a usable log
// axis, else the ends as they are (a log axis not above 0 after widening is
// drawn linear this time, its record keeping the flag).
rep_box rep_box_of(axis& a_data);

// The first source of either kind in list order, null slots skipped; false
// with both null when there is none. The list holds plain or owning pointers.
template <class List, class A, class B>
bool first_of(const List& a_list, A*& a_a, B*& a_b) {
  a_a = nullptr;
  a_b = nullptr;
  for (const auto& p : a_list) {
    if (!p) continue;
    if ((a_a = cast<plottable, A>(*p))) return true;
    if ((a_b = cast<plottable, B>(*p))) return true;
  }
  return false;
}

// What the plotter's fields ask of one data axis.
struct axis_setting {
  bool automated;
  float min;  // the range when not automated
  float max;
  bool is_log;
};

// The three data axes (x, y, z) of a plot.
struct axes_data {
  axis& x;
  axis& y;
  axis& z;
};

// The data axes' ranges: the fixed ranges of the axes not automated, the
// others from the first bins, else the first points, else the first
// function (heights widened by value_top_margin and to nice limits, a
// function sampled over its range). A function failing a value is reported
// on a_out.
void compute_axes_data(std::ostream& a_out, const std::vector<plottable*>& a_sources,
                       const axis_setting (&a_settings)[3], float a_value_top_margin, const axes_data& a_axes);

// A box of the plot: its size and its centre.
struct box_place {
  float width;
  float height;
  float x;
  float y;
};

// How the legend boxes stand: at an origin of their own, under the shown
// infos box, or where the infos box would be.
enum legends_placing { legends_free = 0, legends_under_infos = 1, legends_infos_corner = 2 };

// What the legends' places are computed from (fractions of the plot's sizes,
// as the plotter's fields hold them).
struct legends_frame {
  float width;  // of the plot
  float height;
  float size_x;  // legends_size
  float size_y;
  float infos_x_margin;
  float infos_y_margin;
  float infos_width;  // of the shown infos box (under_infos only)
  float infos_height;
};

// The i-th of a_count legend boxes, the first on top.
box_place legend_place(legends_placing a_placing, const legends_frame& a_frame, std::size_t a_index,
                       std::size_t a_count);

// The offset of the free legends' block from the plot's centre, its origin
// given as a fraction of the plot's sizes from the top-right corner.
void legends_origin_percent(float a_width, float a_height, float a_origin_x, float a_origin_y, float a_size_x,
                            float a_size_y, float& a_x, float& a_y);
// The same for an origin in the unit data frame (the data area's fraction
// of the plot taken into account); false when a plot size is 0 or the
// result is not finite.
bool legends_origin_data(const plot_frame& a_frame, float a_frame_x, float a_frame_y, float& a_x, float& a_y);

// The colour bar's column of cells in the right margin, in the data area's
// frame.
struct colorbar_cells {
  float x0;           // left edge
  float x1;           // right edge
  float cell_height;  // one of the cells, the column as high as the data area
  float height;
};
colorbar_cells colorbar_geometry(const plot_frame& a_frame, std::size_t a_color_count);

}  // namespace sg
}  // namespace kolm

#endif
