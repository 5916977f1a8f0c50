#ifndef KOLM_STYLE_STYLE_HPP
#define KOLM_STYLE_STYLE_HPP

// The style nodes: drawing attributes of a plotted data set, of a text and of
// a line, filled from style text. They draw nothing and take no events; their
// owners read the fields when they rebuild their own sub-graphs.

#include <map>
#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/node.hpp"
#include "sg/text_enums.hpp"
#include "style/style_colormap.hpp"
#include "style/style_enums.hpp"

namespace kolm {
namespace sg {

// The attributes of a plotted data set; "back_shadow", "front_face", "hjust" and
// "vjust" lines are read and ignored.
class style : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::style")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new style(*this); }
  KOLM_CLASS_CLS()

  style()
      : color(colorf(0, 0, 0)),
        highlight_color(colorf(0, 0, 0)),
        back_color(colorf(1, 1, 1)),
        line_width(1.0f),
        marker_size(1.0f),
        font_size(10.0f),
        line_pattern(0xffff),
        marker_style(marker_dot),
        area_style(area_solid),
        modeling(modeling_boxes()),
        light_model(light_model_phong()),
        tick_modeling(tick_modeling_hippo()),
        encoding(encoding_none()),
        smoothing(false),
        hinting(false),
        cut(""),
        painting(painting_uniform),
        hatching(hatching_none),
        projection(projection_none),
        font(font_hershey()),
        multi_node_limit(-1),
        divisions(510),
        rotation_steps(24u),
        transparency(0.0f),
        back_transparency(0.0f),
        spacing(0.05f),
        angle(0.7853982f),
        scale(1.0f),
        offset(0.0f),
        strip_width(0.0f),
        visible(true),
        bar_offset(0.25f),
        bar_width(0.5f),
        editable(false),
        automated(true),
        options(""),
        color_mapping(""),
        enforced(false),
        translation(vec3f(0, 0, 0)) {
    add_fields();
  }
  ~style() override {}
  style(const style& a_from)
      : node(a_from),
        color(a_from.color),
        highlight_color(a_from.highlight_color),
        back_color(a_from.back_color),
        line_width(a_from.line_width),
        marker_size(a_from.marker_size),
        font_size(a_from.font_size),
        line_pattern(a_from.line_pattern),
        marker_style(a_from.marker_style),
        area_style(a_from.area_style),
        modeling(a_from.modeling),
        light_model(a_from.light_model),
        tick_modeling(a_from.tick_modeling),
        encoding(a_from.encoding),
        smoothing(a_from.smoothing),
        hinting(a_from.hinting),
        cut(a_from.cut),
        painting(a_from.painting),
        hatching(a_from.hatching),
        projection(a_from.projection),
        font(a_from.font),
        multi_node_limit(a_from.multi_node_limit),
        divisions(a_from.divisions),
        rotation_steps(a_from.rotation_steps),
        transparency(a_from.transparency),
        back_transparency(a_from.back_transparency),
        spacing(a_from.spacing),
        angle(a_from.angle),
        scale(a_from.scale),
        offset(a_from.offset),
        strip_width(a_from.strip_width),
        visible(a_from.visible),
        bar_offset(a_from.bar_offset),
        bar_width(a_from.bar_width),
        editable(a_from.editable),
        automated(a_from.automated),
        options(a_from.options),
        color_mapping(a_from.color_mapping),
        enforced(a_from.enforced),
        translation(a_from.translation) {
    add_fields();
  }
  style& operator=(const style& a_from) {
    node::operator=(a_from);
    color = a_from.color;
    highlight_color = a_from.highlight_color;
    back_color = a_from.back_color;
    line_width = a_from.line_width;
    marker_size = a_from.marker_size;
    font_size = a_from.font_size;
    line_pattern = a_from.line_pattern;
    marker_style = a_from.marker_style;
    area_style = a_from.area_style;
    modeling = a_from.modeling;
    light_model = a_from.light_model;
    tick_modeling = a_from.tick_modeling;
    encoding = a_from.encoding;
    smoothing = a_from.smoothing;
    hinting = a_from.hinting;
    cut = a_from.cut;
    painting = a_from.painting;
    hatching = a_from.hatching;
    projection = a_from.projection;
    font = a_from.font;
    multi_node_limit = a_from.multi_node_limit;
    divisions = a_from.divisions;
    rotation_steps = a_from.rotation_steps;
    transparency = a_from.transparency;
    back_transparency = a_from.back_transparency;
    spacing = a_from.spacing;
    angle = a_from.angle;
    scale = a_from.scale;
    offset = a_from.offset;
    strip_width = a_from.strip_width;
    visible = a_from.visible;
    bar_offset = a_from.bar_offset;
    bar_width = a_from.bar_width;
    editable = a_from.editable;
    automated = a_from.automated;
    options = a_from.options;
    color_mapping = a_from.color_mapping;
    enforced = a_from.enforced;
    translation = a_from.translation;
    return *this;
  }

  // applies style text; on false no field has changed
  bool from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                   const std::string& a_text);

  sf_vec<colorf, float> color;
  sf_vec<colorf, float> highlight_color;
  sf_vec<colorf, float> back_color;
  sf<float> line_width;
  sf<float> marker_size;
  sf<float> font_size;
  sf<unsigned short> line_pattern;
  sf_enum<::kolm::sg::marker_style> marker_style;
  sf_enum<::kolm::sg::area_style> area_style;
  sf_string modeling;
  sf_string light_model;
  sf_string tick_modeling;
  sf_string encoding;
  sf<bool> smoothing;
  sf<bool> hinting;
  sf_string cut;
  sf_enum<painting_policy> painting;
  sf_enum<hatching_policy> hatching;
  sf_enum<projection_type> projection;
  sf_string font;
  sf<int> multi_node_limit;
  sf<int> divisions;
  sf<unsigned int> rotation_steps;
  sf<float> transparency;
  sf<float> back_transparency;
  sf<float> spacing;
  sf<float> angle;
  sf<float> scale;
  sf<float> offset;
  sf<float> strip_width;
  sf<bool> visible;
  sf<float> bar_offset;
  sf<float> bar_width;
  sf<bool> editable;
  sf<bool> automated;
  sf_string options;
  sf_string color_mapping;
  sf<bool> enforced;
  sf_vec<vec3f, float> translation;

 private:
  void add_fields() {
    add_field(&color);
    add_field(&highlight_color);
    add_field(&back_color);
    add_field(&line_width);
    add_field(&marker_size);
    add_field(&font_size);
    add_field(&line_pattern);
    add_field(&marker_style);
    add_field(&area_style);
    add_field(&modeling);
    add_field(&light_model);
    add_field(&tick_modeling);
    add_field(&encoding);
    add_field(&smoothing);
    add_field(&hinting);
    add_field(&cut);
    add_field(&painting);
    add_field(&hatching);
    add_field(&projection);
    add_field(&font);
    add_field(&multi_node_limit);
    add_field(&divisions);
    add_field(&rotation_steps);
    add_field(&transparency);
    add_field(&back_transparency);
    add_field(&spacing);
    add_field(&angle);
    add_field(&scale);
    add_field(&offset);
    add_field(&strip_width);
    add_field(&visible);
    add_field(&bar_offset);
    add_field(&bar_width);
    add_field(&editable);
    add_field(&automated);
    add_field(&options);
    add_field(&color_mapping);
    add_field(&enforced);
    add_field(&translation);
  }
};

// The attributes of a drawn text. The back colour, back transparency and back
// shadow are not registered: changing them is no change of the node. hjust,
// vjust and the orientations are never taken from text.
class text_style : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::text_style")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new text_style(*this); }
  KOLM_CLASS_CLS()

  text_style()
      : visible(true),
        color(colorf(0, 0, 0)),
        transparency(0.0f),
        back_color(colorf(1, 1, 1)),
        back_transparency(0.0f),
        back_shadow(0.0f),
        modeling(""),
        font(font_hershey()),
        font_size(10.0f),
        encoding(encoding_none()),
        smoothing(false),
        hinting(false),
        hjust(left),
        vjust(bottom),
        scale(1.0f),
        x_orientation(vec3f(1, 0, 0)),
        y_orientation(vec3f(0, 1, 0)),
        line_width(1.0f),
        line_pattern(0xffff),
        enforced(false),
        translation(vec3f(0, 0, 0)),
        front_face(ccw) {
    add_fields();
  }
  ~text_style() override {}
  text_style(const text_style& a_from)
      : node(a_from),
        visible(a_from.visible),
        color(a_from.color),
        transparency(a_from.transparency),
        back_color(a_from.back_color),
        back_transparency(a_from.back_transparency),
        back_shadow(a_from.back_shadow),
        modeling(a_from.modeling),
        font(a_from.font),
        font_size(a_from.font_size),
        encoding(a_from.encoding),
        smoothing(a_from.smoothing),
        hinting(a_from.hinting),
        hjust(a_from.hjust),
        vjust(a_from.vjust),
        scale(a_from.scale),
        x_orientation(a_from.x_orientation),
        y_orientation(a_from.y_orientation),
        line_width(a_from.line_width),
        line_pattern(a_from.line_pattern),
        enforced(a_from.enforced),
        translation(a_from.translation),
        front_face(a_from.front_face) {
    add_fields();
  }
  text_style& operator=(const text_style& a_from) {
    node::operator=(a_from);
    visible = a_from.visible;
    color = a_from.color;
    transparency = a_from.transparency;
    back_color = a_from.back_color;
    back_transparency = a_from.back_transparency;
    back_shadow = a_from.back_shadow;
    modeling = a_from.modeling;
    font = a_from.font;
    font_size = a_from.font_size;
    encoding = a_from.encoding;
    smoothing = a_from.smoothing;
    hinting = a_from.hinting;
    hjust = a_from.hjust;
    vjust = a_from.vjust;
    scale = a_from.scale;
    x_orientation = a_from.x_orientation;
    y_orientation = a_from.y_orientation;
    line_width = a_from.line_width;
    line_pattern = a_from.line_pattern;
    enforced = a_from.enforced;
    translation = a_from.translation;
    front_face = a_from.front_face;
    return *this;
  }

  // applies style text; on false no field has changed
  bool from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                   const std::string& a_text);

  sf<bool> visible;
  sf_vec<colorf, float> color;
  sf<float> transparency;
  sf_vec<colorf, float> back_color;  // not registered
  sf<float> back_transparency;       // not registered
  sf<float> back_shadow;             // not registered
  sf_string modeling;
  sf_string font;
  sf<float> font_size;
  sf_string encoding;
  sf<bool> smoothing;
  sf<bool> hinting;
  sf_enum<::kolm::sg::hjust> hjust;
  sf_enum<::kolm::sg::vjust> vjust;
  sf<float> scale;
  sf_vec<vec3f, float> x_orientation;
  sf_vec<vec3f, float> y_orientation;
  sf<float> line_width;
  sf<unsigned short> line_pattern;
  sf<bool> enforced;
  sf_vec<vec3f, float> translation;
  sf_enum<winding_type> front_face;

 private:
  void add_fields() {
    add_field(&visible);
    add_field(&color);
    add_field(&transparency);
    add_field(&modeling);
    add_field(&font);
    add_field(&font_size);
    add_field(&encoding);
    add_field(&smoothing);
    add_field(&hinting);
    add_field(&hjust);
    add_field(&vjust);
    add_field(&scale);
    add_field(&x_orientation);
    add_field(&y_orientation);
    add_field(&line_width);
    add_field(&line_pattern);
    add_field(&enforced);
    add_field(&translation);
    add_field(&front_face);
  }
};

// The attributes of a drawn line.
class line_style : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::line_style")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new line_style(*this); }
  KOLM_CLASS_CLS()

  line_style() : visible(true), color(colorf(0, 0, 0)), transparency(0.0f), width(1.0f), pattern(0xffff) {
    add_fields();
  }
  ~line_style() override {}
  line_style(const line_style& a_from)
      : node(a_from),
        visible(a_from.visible),
        color(a_from.color),
        transparency(a_from.transparency),
        width(a_from.width),
        pattern(a_from.pattern) {
    add_fields();
  }
  line_style& operator=(const line_style& a_from) {
    node::operator=(a_from);
    visible = a_from.visible;
    color = a_from.color;
    transparency = a_from.transparency;
    width = a_from.width;
    pattern = a_from.pattern;
    return *this;
  }

  // applies style text; on false no field has changed
  bool from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                   const std::string& a_text);

  sf<bool> visible;
  sf_vec<colorf, float> color;
  sf<float> transparency;
  sf<float> width;
  sf<unsigned short> pattern;

 private:
  void add_fields() {
    add_field(&visible);
    add_field(&color);
    add_field(&transparency);
    add_field(&width);
    add_field(&pattern);
  }
};

}  // namespace sg
}  // namespace kolm

#endif
