// Which ranges the axes show, and where the data area stands in the plot:
// the node's fields handed to the arithmetic of plot/plotter_layout.hpp.
#include "plot/plotter_layout.hpp"

#include <memory>
#include <vector>

#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace sg {

// Gathers the current field values for the layout arithmetic. The values are passed by position,
// so their order must match that of plot_frame's members.
kolm::sg::plot_frame plotter::frame() const {
  return {width.value(),         height.value(),     depth.value(),       left_margin.value(), right_margin.value(),
          bottom_margin.value(), top_margin.value(), down_margin.value(), up_margin.value()};
}

void plotter::update_axes_data(std::ostream& a_out) {
  const kolm::sg::axis_setting settings[3] = {
      {x_axis_automated.value(), x_axis_min.value(), x_axis_max.value(), x_axis_is_log.value()},
      {y_axis_automated.value(), y_axis_min.value(), y_axis_max.value(), y_axis_is_log.value()},
      {z_axis_automated.value(), z_axis_min.value(), z_axis_max.value(), z_axis_is_log.value()}};
  // the arithmetic only reads the sources
  std::vector<kolm::sg::plottable*> sources;
  sources.reserve(plottables.size());
  // The raw pointers are borrowed for this call, and the plotter keeps ownership. update_sg calls
  // this before check_sources, so the list can still hold sources that are about to be dropped,
  // and null ones for slots emptied earlier.
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) sources.push_back(p.get());
  kolm::sg::compute_axes_data(a_out, sources, settings, value_top_margin.value(),
                              {x_axis_data, y_axis_data, z_axis_data});
}

// Depends on used_shape and the margins, not on the data. The matrices are written in place
// through value(), so touch() must follow to mark them as changed.
void plotter::update_layout() {
  const kolm::sg::plot_frame f = frame();
  layout_matrix.mtx.value() = used_shape == xy ? kolm::sg::layout_matrix_xy(f)
                                               : kolm::sg::layout_matrix_xyz(f, x_rotation.value(), y_rotation.value());
  layout_matrix.mtx.touch();
  data_matrix.mtx.value() = kolm::sg::data_matrix(f, used_shape == xy);
  data_matrix.mtx.touch();
}

// Uses the ranges held by the axis nodes, which update_axes sets, not the axis records. All three
// coordinates must convert, z included, even for a flat plot; on false, the coordinates before the
// failing one have already been written.
bool plotter::axis_2_data_frame(const kolm::vec3f& a_pos, kolm::vec3f& a_data) const {
  const tarn::sg::axis* axes[] = {&x_axis, &y_axis, &z_axis};
  for (int k = 0; k < 3; ++k) {
    const tarn::sg::axis& a = *axes[k];
    if (!kolm::sg::to_data_frame(a.minimum_value.value(), a.maximum_value.value(), a.is_log.value(), a_pos[k],
                                 a_data[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace sg
}  // namespace tarn
