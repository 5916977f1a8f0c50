// The plot's decorations: background, title, title box, inner frame and
// grid, each into its own separator. The rebuild empties the last four and
// calls them; the background empties its separator itself.
#include <vector>

#include "core/mat4.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/line_set.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "sg/vertices.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

namespace {

using kolm::sg::add_color;
using kolm::sg::add_lines_style;

// The corners go in order around the rectangle, at one depth, so the four points describe its
// outline without crossing.
void add_rectangle(kolm::sg::group& a_to, float a_xmin, float a_ymin, float a_xmax, float a_ymax, float a_z) {
  auto& v = a_to.emplace<kolm::sg::vertices>();
  v.mode = 6;
  v.xyzs = std::vector<float>{a_xmin, a_ymin, a_z, a_xmax, a_ymin, a_z, a_xmax, a_ymax, a_z, a_xmin, a_ymax, a_z};
}

// The pattern with all sixteen bits set stands for an unbroken line: update_grid_XY compares the
// style's pattern with it to choose between whole lines and dashes.
const unsigned short s_solid = 0xffff;
const unsigned int s_dashes = 100;

// One grid line from (x0, y0) to (x0 + dx L, y0 + dy L), whole or as 100
// dashes as long as the gaps between them, the last ending at the line's end.
void add_grid_line(std::vector<float>& a_xyzs, bool a_dashed, float a_x0, float a_y0, float a_dx, float a_dy,
                   float a_length, float a_z) {
  // A whole line costs two points, a dashed one two hundred, which is what the reserve in
  // update_grid_XY counts on.
  if (!a_dashed) {
    a_xyzs.insert(a_xyzs.end(), {a_x0, a_y0, a_z, a_x0 + a_dx * a_length, a_y0 + a_dy * a_length, a_z});
    return;
  }
  // 100 dashes with 99 gaps between them make 199 equal parts. With a length of 199, dash 0 runs
  // from 0 to 1, dash 1 from 2 to 3 and dash 99 from 198 to 199.
  const float parts = float(2 * s_dashes - 1);
  for (unsigned int k = 0; k < s_dashes; ++k) {
    const float s0 = a_length * float(2 * k) / parts;
    // The last dash takes the length itself instead of a computed quotient, so rounding cannot
    // make it stop short of the line's end or pass it.
    const float s1 = k + 1 == s_dashes ? a_length : a_length * float(2 * k + 1) / parts;
    a_xyzs.insert(a_xyzs.end(), {a_x0 + a_dx * s0, a_y0 + a_dy * s0, a_z, a_x0 + a_dx * s1, a_y0 + a_dy * s1, a_z});
  }
}

}  // namespace

// Works in the plot's own coordinates, with the origin at its centre. It reads used_shape, so
// update_sg must have chosen the shape before calling it.
void plotter::update_background() {
  // Emptied before the visibility test, so a background that has just been hidden loses its old
  // rectangles.
  background_sep.clear();
  const kolm::sg::style& s = background_style;
  if (!s.visible.value()) return;

  background_sep.emplace<kolm::sg::matrix>();  // identity

  const float W = width.value();
  const float H = height.value();
  // In 3D the background stands at the back of the plot's depth, half of it behind the centre; a
  // flat plot has it at zero.
  const float z = used_shape == xyz ? -depth.value() * 0.5f : 0.0f;
  // The line width is a fraction of the plot's width, not a count of pixels. Zero means no frame,
  // and then a single rectangle in the back colour is enough.
  const float lw = s.line_width.value();
  // with a line width the outer rectangle is a frame in the style's colour
  const kolm::colorf& outer = lw == 0.0f ? s.back_color.value() : s.color.value();
  add_color(background_sep, outer, s.back_transparency.value());
  background_sep.emplace<kolm::sg::normal>();
  add_rectangle(background_sep, -W * 0.5f, -H * 0.5f, W * 0.5f, H * 0.5f, z);
  if (lw == 0.0f) return;

  // as wide on all four sides: the plot's width sets it
  const float t = W * lw;
  // The inner rectangle lies half a depth step in front of the outer one, so the two never share a
  // depth and the frame shows as the uncovered border. With W = 1, H = 0.5 and a line width of
  // 0.01, the inner one spans -0.49 to 0.49 and -0.24 to 0.24.
  const float z2 = z + depth_step() * 0.5f;
  add_color(background_sep, s.back_color.value(), s.back_transparency.value());
  add_rectangle(background_sep, t - W * 0.5f, t - H * 0.5f, W * 0.5f - t, H * 0.5f - t, z2);
}

// Draws the title for a flat plot, in coordinates whose origin is the lower left corner of the
// data area. A 3D plot gets no title here, but update_title_box still serves it.
void plotter::update_title() {
  const kolm::sg::text_style& s = title_style;
  if (!s.visible.value() || used_shape != xy || title.value().empty()) return;

  add_color(title_sep, s.color.value(), s.transparency.value());
  // Hershey characters are made of strokes, so they need a line width and pattern; the other fonts
  // get a normal instead.
  if (s.font.value() == kolm::sg::font_hershey()) {
    add_lines_style(title_sep, s.line_width.value(), s.line_pattern.value());
  } else {
    title_sep.emplace<kolm::sg::normal>();
  }

  const float W = width.value();
  const float H = height.value();
  // The middle of the data area, not of the plot: with W = 1, a left margin of 0.2 and a right one
  // of 0.1, x is 0.35.
  const float x = (W - left_margin.value() - right_margin.value()) * 0.5f;
  const float z = xy_depth.value() - 0.1f * depth_step();
  float y;
  kolm::sg::vjust vj;
  if (title_up.value()) {
    // Above the data area the text hangs on its bottom edge, below it on its top edge, so in both
    // cases title_to_axis is the gap between the text and the area and a taller title grows away
    // from the data.
    y = (H - bottom_margin.value() - top_margin.value()) + title_to_axis.value();
    vj = kolm::sg::bottom;
  } else {
    y = -title_to_axis.value();
    vj = kolm::sg::top;
  }
  add_string(title_sep, s.font.value(), s.encoding.value(), s.smoothing.value(), title.value(), x, y, z,
             kolm::vec3f(1, 0, 0), kolm::vec3f(0, 1, 0), title_height.value() * s.scale.value(), title_hjust.value(),
             vj, s.front_face.value());
}

// Unlike the title, the box is placed from the plot's centre and is drawn for both shapes.
void plotter::update_title_box() {
  const kolm::sg::text_style& s = title_box_style;
  if (!s.visible.value() || title.value().empty()) return;

  const float W = width.value();
  const float H = height.value();
  const float d = depth_step();
  const float z = used_shape == xyz ? depth.value() * 0.5f : xy_depth.value() - 0.1f * d;

  // the box 0.3 W x 0.05 H, its top-left corner 0.01 W and 0.005 H inside
  // the plot's; its depth layers squeezed into 0.1 d
  kolm::mat4f t;
  // The translation gives the box's centre. With W = H = 1 it is (-0.34, 0.47), which puts the
  // left edge at -0.49 and the top edge at 0.495.
  t.set_translate(-W * 0.5f + 0.15f * W + 0.01f * W, H * 0.5f - 0.025f * H - 0.005f * H, z);
  t.mul_scale(1.0f, 1.0f, 0.1f * d);
  title_box_sep.emplace<kolm::sg::matrix>().mtx = t;

  auto& box = title_box_sep.emplace<text>();
  box.width = 0.3f * W;
  box.height = 0.05f * H;
  set_box_look(box, s);
  box.scale_to_fit = true;
  box.strings.add(title.value());
}

// The frame is the unit square, the same 0 to 1 range that the normalised data points use, so it
// needs no axis length.
void plotter::update_inner_frame_XY() {
  const kolm::sg::style& s = inner_frame_style;
  if (!s.visible.value()) return;
  add_color(inner_frame_sep, s.color.value(), s.transparency.value());
  add_lines_style(inner_frame_sep, s.line_width.value(), s.line_pattern.value());
  const float z = xy_depth.value() - 0.5f * depth_step();
  auto& v = inner_frame_sep.emplace<kolm::sg::vertices>();
  v.mode = 3;
  // The first corner comes again as the fifth point, which closes the outline.
  v.xyzs = std::vector<float>{0, 0, z, 1, 0, z, 1, 1, z, 0, 1, z, 0, 0, z};
}

// The unit cube's twelve edges: two closed square outlines at z = 0 and z = 1, then the four edges
// that join them.
void plotter::update_inner_frame_XYZ() {
  const kolm::sg::style& s = inner_frame_style;
  if (!s.visible.value()) return;
  add_color(inner_frame_sep, s.color.value(), s.transparency.value());
  add_lines_style(inner_frame_sep, s.line_width.value(), s.line_pattern.value());
  // A line set keeps its polylines apart, so no stroke joins the end of one square to the start of
  // the next.
  auto& ls = inner_frame_sep.emplace<kolm::sg::line_set>();
  ls.xyzs.add({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0});
  ls.xyzs.add({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1});
  ls.xyzs.add({0, 0, 0, 0, 0, 1});
  ls.xyzs.add({1, 0, 0, 1, 0, 1});
  ls.xyzs.add({1, 1, 0, 1, 1, 1});
  ls.xyzs.add({0, 1, 0, 0, 1, 1});
}

// Reads the tick positions and lengths of the axis nodes, so update_axes must have run first in
// the same rebuild. Positions are lengths along the axis, not fractions from 0 to 1.
void plotter::update_grid_XY() {
  const kolm::sg::style& s = grid_style;
  if (!s.visible.value()) return;
  if (x_axis.tick_number.value() + y_axis.tick_number.value() == 0) return;

  add_color(grid_sep, s.color.value(), s.transparency.value());
  add_lines_style(grid_sep, s.line_width.value(), s_solid);  // dashes are drawn as geometry

  const std::string& option = s.options.value();
  // The option only takes lines away: "vertical" drops the horizontal ones, "horizontal" the
  // vertical ones, and any other text, an empty one included, keeps both.
  const bool vertical = option != "horizontal";
  const bool horizontal = option != "vertical";
  const bool dashed = s.line_pattern.value() != s_solid;
  const float z = xy_depth.value() - 0.5f * depth_step();

  const std::vector<float>& xs = x_axis.coords.values();
  const std::vector<float>& xsubs = x_axis.subtick_coords.values();
  const std::vector<float>& ys = y_axis.coords.values();
  const std::vector<float>& ysubs = y_axis.subtick_coords.values();
  std::size_t lines = 0;
  // Subticks get lines on a logarithmic axis only; this count must follow the same conditions as
  // the loops below.
  if (vertical) lines += xs.size() + (x_axis.is_log.value() ? xsubs.size() : 0);
  if (horizontal) lines += ys.size() + (y_axis.is_log.value() ? ysubs.size() : 0);

  std::vector<float> xyzs;
  // A line takes six floats, a dashed one six for each of its dashes: five dashed lines reserve
  // 3000.
  xyzs.reserve(lines * (dashed ? 6 * s_dashes : 6));
  if (vertical) {
    // A vertical line starts on the x axis at a tick and is as long as the y axis; the horizontal
    // ones below swap the two roles.
    const float L = y_axis.width.value();
    for (float x : xs) add_grid_line(xyzs, dashed, x, 0.0f, 0.0f, 1.0f, L, z);
    if (x_axis.is_log.value()) {
      for (float x : xsubs) add_grid_line(xyzs, dashed, x, 0.0f, 0.0f, 1.0f, L, z);
    }
  }
  if (horizontal) {
    const float L = x_axis.width.value();
    for (float y : ys) add_grid_line(xyzs, dashed, 0.0f, y, 1.0f, 0.0f, L, z);
    if (y_axis.is_log.value()) {
      for (float y : ysubs) add_grid_line(xyzs, dashed, 0.0f, y, 1.0f, 0.0f, L, z);
    }
  }

  auto& v = grid_sep.emplace<kolm::sg::vertices>();
  // The points come in pairs, two for a line or a dash, and each pair is a segment of its own, so
  // one node can hold the whole grid.
  v.mode = 1;
  v.xyzs = xyzs;
}

}  // namespace sg
}  // namespace tarn
