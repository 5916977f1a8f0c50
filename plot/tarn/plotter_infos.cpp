// The infos box in the plot's top-right corner, under an optional title
// line, and the legend boxes stacked under it or at a place of their own.
// The rebuild empties their separators, calls update_infos when a valid data
// source is held, collects the legends and calls update_legends.
#include <cmath>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "plot/plotter_layout.hpp"
#include "plot/tarn/legend.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/matrix.hpp"
#include "style/style_enums.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

namespace {

// a translation, its depth layers squeezed into a_z_scale
kolm::mat4f placed(float a_x, float a_y, float a_z, float a_z_scale) {
  // The translation gives the centre of what is placed. The callers pass 0.1 of a depth step as
  // the scale, which keeps a box's own layers within a thin slice.
  kolm::mat4f m;
  m.set_translate(a_x, a_y, a_z);
  m.mul_scale(1.0f, 1.0f, a_z_scale);
  return m;
}

// the value of the first "Name" line of the name/value lines; false when none
bool name_of(const std::vector<std::string>& a_lines, std::size_t a_pairs, std::string& a_name) {
  // Name k stands at 2k and its value at 2k + 1. The pair count must be at most half the number of
  // lines, or the reads pass the end; update_infos derives it that way. Without a match a_name is
  // left as it was.
  for (std::size_t k = 0; k < a_pairs; ++k) {
    if (a_lines[2 * k] != "Name") continue;
    a_name = a_lines[2 * k + 1];
    return true;
  }
  return false;
}

// Appends to both vectors, so they must come in empty for name k and value k to belong together.
void split_pairs(const std::vector<std::string>& a_lines, std::size_t a_pairs, std::vector<std::string>& a_names,
                 std::vector<std::string>& a_values) {
  a_names.reserve(a_pairs);
  a_values.reserve(a_pairs);
  for (std::size_t k = 0; k < a_pairs; ++k) {
    a_names.push_back(a_lines[2 * k]);
    a_values.push_back(a_lines[2 * k + 1]);
  }
}

}  // namespace

// Joins the infos of the first source with those of the plottables that answer to s_fit2plot, in
// list order after it. Slots emptied by check_sources are skipped.
std::string plotter::get_infos() {
  const std::string& what = infos_what.value();
  const kolm::sg::plottable* source = first_source();
  std::string text = source ? source->infos(what) : std::string();
  for (const std::unique_ptr<kolm::sg::plottable>& p : plottables) {
    if (!p || !p->cast(kolm::sg::plottable::s_fit2plot())) continue;
    // The line break goes in between texts only; a leading one would be an extra separator in
    // front of the name/value lines.
    if (!text.empty()) text += "\n";
    text += p->infos(what);
  }
  return text;
}

// Works in two steps, since the box's height is known only once its text is laid out: the nodes
// are created first, and their matrices are filled at the end.
void plotter::update_infos(std::ostream&) {
  const kolm::sg::text_style& s = infos_style;
  if (!s.visible.value()) return;

  const std::string all = get_infos();
  std::vector<std::string> pieces;
  kolm::words(all, "\n", false, pieces);
  // Lines alternate between name and value: "Name", "h", "Entries", "100" are four pieces and two
  // pairs.
  const std::size_t pairs = pieces.size() / 2;  // an odd last line is ignored

  const float W = width.value();
  const float H = height.value();
  const float d = depth_step();
  // For the 3D shape the depth takes the place of the height as the vertical extent in which the
  // box is placed.
  const float Hp = used_shape == xy ? H : depth.value();
  const float z = used_shape == xy ? xy_depth.value() - 0.1f * d : depth.value() * 0.5f;
  const float bw = W * infos_width.value();

  std::string title_line;
  const bool has_title = s.modeling.value() == kolm::sg::infos_modeling_ROOT() && name_of(pieces, pairs, title_line);

  // Both pointers refer to nodes owned by infos_title_sep. They are kept because the title's
  // height and position follow from the infos box, which does not exist yet.
  kolm::sg::matrix* title_matrix = nullptr;
  text* title_box = nullptr;
  if (has_title) {
    title_matrix = &infos_title_sep.emplace<kolm::sg::matrix>();
    title_box = &infos_title_sep.emplace<text>();
    title_box->width = bw;
    set_box_look(*title_box, s);
    title_box->scale_to_fit = true;
    title_box->hjust = kolm::sg::center;
    title_box->strings.add(title_line);
  }

  // A title line is found only among the pairs, so when this returns no title has been created
  // that would lack its place.
  if (all.empty() || pairs == 0) return;

  kolm::sg::matrix& box_matrix = infos_sep.emplace<kolm::sg::matrix>();
  infos& box = infos_sep.emplace<infos>();
  box.width = bw;
  set_box_look(box, s);
  std::vector<std::string> names, values;
  split_pairs(pieces, pairs, names, values);
  box.names = names;
  box.values = values;

  // fitted to the width, the box's height follows from its text
  box.update_sg();
  // The box has just been brought up to date, so the marks left by setting its fields are cleared
  // and it does not ask for another update.
  box.reset_touched();
  const float bh = box.height.value();

  // The centre that puts the right edge one margin inside the plot: with W = 1, a box 0.25 wide
  // and a margin of 0.01, x is 0.365 and the right edge is at 0.49.
  const float x = W * 0.5f - bw * 0.5f - W * infos_x_margin.value();
  const float top = Hp * 0.5f - Hp * infos_y_margin.value();
  if (has_title) {
    // The title is as high as one line of the box. A box 0.3 high with six pairs gives 0.05, so
    // the title's centre is 0.025 under the top and the box's centre 0.2 under it.
    const float lh = bh / float(pairs);
    title_box->height = lh;
    title_matrix->mtx = placed(x, top - lh * 0.5f, z, 0.1f * d);
    box_matrix.mtx = placed(x, top - bh * 0.5f - lh, z, 0.1f * d);
  } else {
    box_matrix.mtx = placed(x, top - bh * 0.5f, z, 0.1f * d);
  }
}

// Runs after update_axes and update_infos: it reads the axis ranges through axis_2_data_frame and
// the finished infos box from infos_sep.
void plotter::update_legends(std::ostream&) {
  const std::size_t N = legend_strings.size();
  // Strings and colours are matched by index, so with different counts, as hand-set lists may
  // have, no legend is drawn.
  if (!legends_visible.value() || N == 0 || legend_colors.size() != N) return;

  const float W = width.value();
  const float H = height.value();
  const float d = depth_step();
  const float z = xy_depth.value() - 0.1f * d;
  const float ox = legends_origin.value()[0];
  const float oy = legends_origin.value()[1];
  const float sx = legends_size.value()[0];
  const float sy = legends_size.value()[1];
  const bool attached = legends_attached_to_infos.value();

  kolm::mat4f M;
  // The identity remains in force when a position given in data units cannot be converted below.
  M.set_identity();
  float mx = 0, my = 0;
  if (attached) {
    // Attached legends get their x and y from legend_place alone; the common matrix adds just the
    // depth.
    M.set_translate(0, 0, z);
  } else if (legends_origin_unit.value() == unit_percent) {
    kolm::sg::legends_origin_percent(W, H, ox, oy, sx, sy, mx, my);
    M.set_translate(mx, my, z);
  } else {
    kolm::vec3f f;
    // The position goes from axis values to the data frame, then to the plot's coordinates. The
    // second conversion uses the result of the first and is skipped when that fails.
    if (axis_2_data_frame(kolm::vec3f(ox, oy, 0), f) && kolm::sg::legends_origin_data(frame(), f[0], f[1], mx, my)) {
      M.set_translate(mx, my, z);
    }
  }
  legends_sep.emplace<kolm::sg::matrix>().mtx = M;

  // the infos box the legends continue, when they are attached to a shown one
  const infos* box = nullptr;
  if (attached && infos_style.visible.value()) {
    if (infos_sep.children().size() > 1) {
      // update_infos adds the matrix first and the box second, so the box is child 1; changing
      // that order there breaks this lookup.
      box = static_cast<const infos*>(infos_sep.children()[1]->cast(infos::s_class()));
    }
    // The infos are switched on but no box was made, so there is nothing to continue and no legend
    // is drawn. With the infos switched off, box is also null, but the legends then take the
    // infos' corner.
    if (!box) return;
  }
  const kolm::sg::legends_placing placing = !attached ? kolm::sg::legends_free
                                            : box     ? kolm::sg::legends_under_infos
                                                      : kolm::sg::legends_infos_corner;
  const kolm::sg::legends_frame lf{W,
                                   H,
                                   sx,
                                   sy,
                                   infos_x_margin.value(),
                                   infos_y_margin.value(),
                                   box ? box->width.value() : 0.0f,
                                   box ? box->height.value() : 0.0f};
  for (std::size_t i = 0; i < N; ++i) {
    const kolm::sg::box_place b = kolm::sg::legend_place(placing, lf, i, N);
    // A separator for each legend keeps its matrix from adding up with those of the next ones.
    auto& sep = legends_sep.emplace<kolm::sg::separator>();
    // The depth is zero here because the common matrix already carries it.
    sep.emplace<kolm::sg::matrix>().mtx = placed(b.x, b.y, 0.0f, 0.1f * d);
    auto& l = sep.emplace<legend>();
    l.strings.add(legend_strings[i]);
    l.color = legend_colors[i];
    l.width = b.width;
    l.height = b.height;
  }
}

}  // namespace sg
}  // namespace tarn
