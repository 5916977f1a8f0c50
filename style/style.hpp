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
#include "sg/field_table.hpp"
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

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const field_table t(
        &style::color, &style::highlight_color, &style::back_color, &style::line_width, &style::marker_size,
        &style::font_size, &style::line_pattern, &style::marker_style, &style::area_style, &style::modeling,
        &style::light_model, &style::tick_modeling, &style::encoding, &style::smoothing, &style::hinting, &style::cut,
        &style::painting, &style::hatching, &style::projection, &style::font, &style::multi_node_limit,
        &style::divisions, &style::rotation_steps, &style::transparency, &style::back_transparency, &style::spacing,
        &style::angle, &style::scale, &style::offset, &style::strip_width, &style::visible, &style::bar_offset,
        &style::bar_width, &style::editable, &style::automated, &style::options, &style::color_mapping,
        &style::enforced, &style::translation);
    return t;
  }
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
    s_fields().add_to(*this);
  }
  ~style() override {}
  style(const style& a_from) : node(a_from) { s_fields().add_copies(*this, a_from); }
  style& operator=(const style& a_from) {
    node::operator=(a_from);
    s_fields().assign(*this, a_from);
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

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const field_table t(&text_style::visible, &text_style::color, &text_style::transparency,
                               &text_style::modeling, &text_style::font, &text_style::font_size, &text_style::encoding,
                               &text_style::smoothing, &text_style::hinting, &text_style::hjust, &text_style::vjust,
                               &text_style::scale, &text_style::x_orientation, &text_style::y_orientation,
                               &text_style::line_width, &text_style::line_pattern, &text_style::enforced,
                               &text_style::translation, &text_style::front_face);
    return t;
  }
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
    s_fields().add_to(*this);
  }
  ~text_style() override {}
  text_style(const text_style& a_from)
      : node(a_from),
        back_color(a_from.back_color),
        back_transparency(a_from.back_transparency),
        back_shadow(a_from.back_shadow) {
    s_fields().add_copies(*this, a_from);
  }
  text_style& operator=(const text_style& a_from) {
    node::operator=(a_from);
    s_fields().assign(*this, a_from);
    // the members that are no fields
    back_color = a_from.back_color;
    back_transparency = a_from.back_transparency;
    back_shadow = a_from.back_shadow;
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
};

// The attributes of a drawn line.
class line_style : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::line_style")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new line_style(*this); }
  KOLM_CLASS_CLS()

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const field_table t(&line_style::visible, &line_style::color, &line_style::transparency, &line_style::width,
                               &line_style::pattern);
    return t;
  }
  line_style() : visible(true), color(colorf(0, 0, 0)), transparency(0.0f), width(1.0f), pattern(0xffff) {
    s_fields().add_to(*this);
  }
  ~line_style() override {}
  line_style(const line_style& a_from) : node(a_from) { s_fields().add_copies(*this, a_from); }
  line_style& operator=(const line_style& a_from) {
    node::operator=(a_from);
    s_fields().assign(*this, a_from);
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
};

}  // namespace sg
}  // namespace kolm

#endif
