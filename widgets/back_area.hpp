#ifndef KOLM_WIDGETS_BACK_AREA_HPP
#define KOLM_WIDGETS_BACK_AREA_HPP

// The base of the rectangular widgets: a filled rectangle centred on the
// node's origin, with an optional drop shadow and border. Like every widget it
// draws through private separators that are members, not children, rebuilt
// from the fields at the start of a traversal that finds one touched.
//
// Depth layers of all widgets, back to front: shadow -0.05, fill 0, image
// button captions 0.2, knob and bar fills 0.5, and at 1 the borders, outlines,
// arrow triangles and texts.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class pick_action;

class back_area : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::back_area")
  KOLM_CLASS_CAST(back_area, node)
  node* copy() const override { return new back_area(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // A plain back area is picked as its generated shapes.
  void pick(pick_action& action) override;
  // the back area itself first, then the generated nodes
  void search(search_action& action) override;
  ~back_area() override {}

  static const auto& s_fields() {
    static const field_table t(&back_area::width, &back_area::height, &back_area::back_color,
                               &back_area::back_transparency, &back_area::border_visible, &back_area::border_color,
                               &back_area::back_shadow);
    return t;
  }
  back_area();
  // same field values, every field touched, nothing generated yet
  back_area(const back_area& from);
  back_area& operator=(const back_area& from);

  // Regenerates back_sep from the fields. Not virtual: a derived widget's own
  // update_sg calls this one first.
  void update_sg();

  sf<float> width;
  sf<float> height;
  sf_vec<colorf, float> back_color;
  sf<float> back_transparency;  // of the fill and of the shadow
  sf<bool> border_visible;
  sf_vec<colorf, float> border_color;
  sf<float> back_shadow;  // offset as a share of the width; 0 none

  separator back_sep;

 protected:
  // The generated rectangles of the back area, the slider knob and the
  // progress bar: a colour node, then a normal (0, 0, 1) and a triangle fan
  // for a fill, or a draw style of lines of width 1 and a closed line strip,
  // always opaque, for an outline.
  static void add_fill(separator& sep, const colorf& rgb, float transparency, float xmin, float xmax, float ymin,
                       float ymax, float z);
  static void add_outline(separator& sep, const colorf& rgb, float xmin, float xmax, float ymin, float ymax, float z);
  // The search of a widget's generated nodes after its own step and rebuild:
  // back_sep when the back is shown, stopping when done, then its own
  // separator.
  void search_parts(search_action& action, bool back, separator& own);

 private:
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

// Picks a composite node as one node: the hits of its private group g are
// reported as hits of n. In stop-at-first mode n becomes the picked node, with
// the state at n's level; in collect mode every hit inside g gives one result
// carrying n.
void nodekit_pick(pick_action& a_action, group& g, node& n);

// Picks the rectangle of half sides half_w and half_h centred on the origin
// at z 0 as node n: in stop-at-first mode n becomes the picked node, with the
// current state; in collect mode a hit gives one result carrying n.
void pick_rectangle(pick_action& a_action, node& n, float half_w, float half_h);

}  // namespace sg
}  // namespace kolm

#endif
