/*
 * Copies named styles of the viewer's database into a plotter and its axes, and holds the helpers
 * that mark a plotter for a rebuild or look for a node in the scene. The plotter overload applies
 * the style of the name itself, then the sub-styles stored under that name plus a suffix, and
 * passes an axis that has its own style to the axis overload, which does the same one level down.
 * A main style that is not found does not stop the sub-styles from being applied.
 */
#include <algorithm>

#include "app/tarn/plots_viewer.hpp"
#include "core/strings.hpp"
#include "plot/tarn/plotter.hpp"
#include "style/res_sg_style.hpp"
#include "style/tarn/axis.hpp"
#include "viewer/popup.hpp"

namespace tarn {
namespace sg {

namespace {

// the pairs of the first style of exactly that name; aliases are not followed
const kolm::xml::styles::style_t* find_style(const kolm::xml::styles& db, const std::string& name) {
  // The result points into db, so it holds only as long as named_styles is not changed.
  for (const kolm::xml::styles::named_style& s : db.named_styles) {
    if (s.first == name) return &s.second;
  }
  return nullptr;
}

}  // namespace

void plots_viewer::style_from_res(const std::string& name, plotter& p) {
  if (const kolm::xml::styles::style_t* s = find_style(styles, name)) {
    p.set_from_style(out(), *s);
  } else {
    out() << "tarn::sg::plots_viewer::style_from_res :"
          << " style " << kolm::sout(name) << " not found." << std::endl;
  }
  // a style list grows only for a sub-style that exists
  const std::string bins = name + ".bins_style.0";
  // Only index 0 is looked up: for the name "a" that is "a.bins_style.0", and an "a.bins_style.1"
  // has no effect here.
  if (find_style(styles, bins)) styles.res_sg_style(bins, p.bins_style(0));
  const std::string errors = name + ".errors_style.0";
  if (find_style(styles, errors)) styles.res_sg_style(errors, p.errors_style(0));
  const std::string func = name + ".func_style.0";
  if (find_style(styles, func)) styles.res_sg_style(func, p.func_style(0));
  const std::string points = name + ".points_style.0";
  if (find_style(styles, points)) styles.res_sg_style(points, p.points_style(0));
  // These styles are plain members of the plotter, so no lookup is needed first to keep a list
  // from growing.
  styles.res_sg_style(name + ".background_style", p.background_style);
  styles.res_sg_style(name + ".title_style", p.title_style);
  styles.res_sg_style(name + ".infos_style", p.infos_style);
  styles.res_sg_style(name + ".title_box_style", p.title_box_style);
  styles.res_sg_style(name + ".inner_frame_style", p.inner_frame_style);
  styles.res_sg_style(name + ".grid_style", p.grid_style);
  const struct {
    const char* suffix;
    axis* a;
  } axes[] = {
      {".x_axis", &p.x_axis}, {".y_axis", &p.y_axis}, {".z_axis", &p.z_axis}, {".colormap_axis", &p.colormap_axis}};
  for (const auto& e : axes) {
    const std::string n = name + e.suffix;
    // An axis without a style of its own is skipped whole: "a.x_axis.line_style" is not applied
    // unless "a.x_axis" exists too.
    if (find_style(styles, n)) style_from_res(n, *e.a);
  }
}

void plots_viewer::style_from_res(const std::string& name, axis& a) {
  if (const kolm::xml::styles::style_t* s = find_style(styles, name)) {
    a.set_from_style(out(), *s);
  } else if (verbose) {
    out() << "tarn::sg::plots_viewer::style_from_res(axis) :"
          << " style " << kolm::sout(name) << " not found." << std::endl;
  }
  styles.res_sg_style(name + ".line_style", a.line_style);
  styles.res_sg_style(name + ".ticks_style", a.ticks_style);
  styles.res_sg_style(name + ".labels_style", a.labels_style);
  styles.res_sg_style(name + ".mag_style", a.mag_style);
  styles.res_sg_style(name + ".title_style", a.title_style);
}

bool plots_viewer::in_scene(const kolm::sg::node* node) {
  return kolm::cbk::popup::find_again(out(), scene_selection, node);
}

void plots_viewer::clear_plotter(plotter& a_plotter) {
  // The list owns its data sources, so clearing it deletes them. The touch comes after, so that
  // the rebuild sees the empty list.
  a_plotter.plottables.clear();
  touch_plotter(a_plotter);
}

// its styles and data sources are no fields: a touched field rebuilds it
void plots_viewer::touch_plotter(plotter& a_plotter) { a_plotter.width.touch(); }

}  // namespace sg
}  // namespace tarn
