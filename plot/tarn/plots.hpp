#ifndef TARN_PLOT_PLOTS_HPP
#define TARN_PLOT_PLOTS_HPP

// A grid of cols x rows plotters over a width x height rectangle centred on
// the node's origin, the current one framed in red, with optional border
// strips around the whole. The grid owns its plotters and, through them,
// their data sources.
//
// Region i (row-major, row 0 at the top) is the separator at index i of
// regions_sep: a matrix to the cell's centre, a head light (off), a switch
// holding the red frame and an empty group, and the region's plotter, which
// plotter_at(i) returns. The regions are made again, with new default
// plotters, whenever cols or rows differ from the last rebuild; set_regions
// and current_to_one carry plotters' settings and data over instead.

#include <memory>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class plots : public kolm::sg::node {
 public:
  KOLM_CLASS("tarn::sg::plots", plots, kolm::sg::node)
  // the same fields, current index and callback, and no region: the copy
  // makes new default plotters at its first update
  kolm::sg::node* copy() const override { return new plots(*this); }
  void render(kolm::sg::render_action& action) override;
  // a hit anywhere in the grid picks the grid itself
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  bool write(kolm::sg::write_action& action) override;
  void event(kolm::sg::event_action& action) override;
  ~plots() override;

  // Told which region became the current one.
  class region_cbk {
   public:
    virtual void action(plots& a_plots, unsigned int a_index) = 0;
    virtual region_cbk* copy() const = 0;
    virtual ~region_cbk() {}

   protected:
    region_cbk() {}
    region_cbk(const region_cbk&) = default;
    region_cbk& operator=(const region_cbk&) = default;
  };

  plots();
  plots(const plots& a_from);

  // Regions rebuilt when the dimensions changed, the current one marked,
  // the border rebuilt, every region placed and its plotter sized. The
  // traversals call it when a field is touched; callers that need the result
  // at once call it themselves.
  void update_sg();
  // Marks the current region only: its frame shown (when current_border),
  // every other hidden, the callback told.
  void update_current_border();
  void update_border();
  // Deletes the data sources of every plotter.
  void clear();
  // A new layout (a count of 0 is 1); with keep the first plotters' settings
  // and data sources are carried over to the same regions.
  void set_regions(unsigned int a_cols, unsigned int a_rows, bool a_keep);
  // One region holding the current plotter's settings and data sources.
  void current_to_one();

  // The plotter of region i, or null past the last region.
  plotter* plotter_at(unsigned int a_index) const;
  // The current region's plotter, or null while there is no region.
  plotter* current_plotter() const { return plotter_at(current_index); }
  unsigned int region_count() const { return static_cast<unsigned int>(regions_sep.children().size()); }

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf<unsigned int> cols;
  kolm::sg::sf<unsigned int> rows;
  kolm::sg::sf<bool> current_border;
  kolm::sg::sf<bool> border_visible;
  kolm::sg::sf<float> border_width;   // of the left and right strips
  kolm::sg::sf<float> border_height;  // of the top and bottom strips
  kolm::sg::sf_vec<kolm::colorf, float> border_color;

  // refers to regions_sep, then border_sep
  kolm::sg::group sub_graph;
  kolm::sg::separator regions_sep;
  kolm::sg::separator border_sep;

  unsigned int current_index;
  std::unique_ptr<region_cbk> current_callback;  // may be null
  unsigned int old_cols;
  unsigned int old_rows;

 private:
  plots& operator=(const plots&) = delete;
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&plots::width, &plots::height, &plots::cols, &plots::rows,
                                         &plots::current_border, &plots::border_visible, &plots::border_width,
                                         &plots::border_height, &plots::border_color);
    return t;
  }
  void init_sg();
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
  // step 2 of update_sg, the callback told when a_call
  void mark_current(bool a_call);
};

}  // namespace sg
}  // namespace tarn

#endif
