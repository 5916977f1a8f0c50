// The colour bar of the plot's first colour map with values: a column of
// cells in the right margin, outlined in black, with an axis along its right
// edge that labels the cell boundaries or the value range. The rebuild calls
// it; a map without values or colours leaves the bar as it was.
#include <cmath>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "plot/plotter_layout.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/normal.hpp"
#include "sg/vertices.hpp"

namespace tarn {
namespace sg {

namespace {

const float s_half_pi = 1.5707963267948966f;

std::vector<std::string> g_labels(const std::vector<float>& a_values) {
  std::vector<std::string> labels;
  labels.reserve(a_values.size());
  char buffer[32];
  for (float v : a_values) {
    kolm::snpf(buffer, sizeof(buffer), "%g", double(v));
    labels.push_back(buffer);
  }
  return labels;
}

}  // namespace

void plotter::update_cmap(std::ostream& a_out, const kolm::sg::base_colormap& a_cmap) {
  if (!colormap_visible.value()) return;
  if (a_cmap.value_count() == 0 || a_cmap.color_count() == 0) return;

  const kolm::sg::plot_frame f = frame();
  kolm::mat4f m;
  if (used_shape == xy) {
    m = layout_matrix.mtx.value();
    m.mul_translate(0.0f, 0.0f, xy_depth.value() - 0.5f * depth_step());
  } else if (colormap_attached.value()) {
    m = layout_matrix.mtx.value();
    m.mul_rotate(1.0f, 0.0f, 0.0f, s_half_pi);
  } else {
    m.set_translate(f.left_margin - f.width * 0.5f, f.bottom_margin - f.height * 0.5f, -f.depth * 0.5f);
  }
  cmap_matrix.mtx = m;

  const kolm::sg::colorbar_cells cells = kolm::sg::colorbar_geometry(f, a_cmap.color_count());
  update_cmap_cells(a_cmap, cells);
  update_cmap_axis(a_out, a_cmap, cells);
}

// a filled cell per colour, bottom up, then the column's black outline
void plotter::update_cmap_cells(const kolm::sg::base_colormap& a_cmap, const kolm::sg::colorbar_cells& a_cells) {
  const float x0 = a_cells.x0, x1 = a_cells.x1, ch = a_cells.cell_height, dh = a_cells.height;
  cmap_cells_sep.clear();
  cmap_cells_sep.emplace<kolm::sg::normal>();
  for (std::size_t i = 0; i < a_cmap.color_count(); ++i) {
    cmap_cells_sep.emplace<kolm::sg::color>().rgb = a_cmap.colors[i];
    const float y0 = float(i) * ch;
    const float y1 = float(i + 1) * ch;
    auto& v = cmap_cells_sep.emplace<kolm::sg::vertices>();
    v.mode = 6;
    v.xyzs = std::vector<float>{x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
  }
  cmap_cells_sep.emplace<kolm::sg::color>().rgb = kolm::colorf(0, 0, 0);
  auto& ds = cmap_cells_sep.emplace<kolm::sg::draw_style>();
  ds.style = kolm::sg::draw_style::lines;
  ds.line_width = 1.0f;
  ds.line_pattern = 0xffff;
  auto& outline = cmap_cells_sep.emplace<kolm::sg::vertices>();
  outline.mode = 3;
  outline.xyzs = std::vector<float>{x0, 0, 0, x1, 0, 0, x1, dh, 0, x0, dh, 0, x0, 0, 0};
}

void plotter::update_cmap_axis(std::ostream& a_out, const kolm::sg::base_colormap& a_cmap,
                               const kolm::sg::colorbar_cells& a_cells) {
  const std::size_t nv = a_cmap.value_count();
  const std::size_t nc = a_cmap.color_count();
  const float ch = a_cells.cell_height, dh = a_cells.height;
  const bool by_value = a_cmap.cast(kolm::sg::by_value_colormap::s_class()) != nullptr;
  const bool by_cells = colormap_axis_labeling.value() == cells;
  // the values are the thresholds between the cells, or bound them
  const bool thresholds = by_value && by_cells && nv + 1 == nc;
  const bool bounds = by_value && by_cells && nc + 1 == nv;

  // the axis draws along its local x: turned to rise along the bar's right
  // edge, a hundredth of a layer step in front of the cells
  const float c = std::cos(s_half_pi);
  const float turn[16] = {c, 1, 0, 0, -1, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  kolm::mat4f am;
  am.set_translate(a_cells.x1, thresholds ? ch : 0.0f, 0.01f * depth_step());
  am._mul_mtx(turn);
  cmap_axis_matrix.mtx = am;

  tarn::sg::axis& axis = colormap_axis;
  axis.title = "";
  axis.tick_up = true;

  const std::vector<float>& values = a_cmap.values;
  if (thresholds || bounds) {
    axis.width = thresholds ? dh - 2.0f * ch : dh;
    axis.modeling = "none";
    axis.tick_number = static_cast<unsigned int>(nv);
    axis.labels = g_labels(values);
    std::vector<float> coords(nv);
    for (std::size_t i = 0; i < nv; ++i) coords[i] = float(i) * ch;
    axis.coords = coords;
  } else if (by_value && by_cells) {
    a_out << "tarn::sg::plotter::update_cmap :"
          << " inconsistent by value colormap." << std::endl;
  } else {
    axis.modeling = "hippo";
    axis.width = dh;
    axis.minimum_value = values.front();
    axis.maximum_value = values.back();
  }

  axis.labels_style.x_orientation = kolm::vec3f(0, -1, 0);
  axis.labels_style.y_orientation = kolm::vec3f(1, 0, 0);
  axis.labels_style.hjust = kolm::sg::left;
  axis.labels_style.vjust = kolm::sg::middle;
  axis.mag_style.hjust = kolm::sg::center;
  axis.mag_style.vjust = kolm::sg::bottom;
}

}  // namespace sg
}  // namespace tarn
