/*
 * Sets the fields of three kinds of style node from one style text. A node's from_string hands
 * itself to read_style, which copies the node's values into a fresh parser, lets the parser read
 * the text over them, and copies the result back. Both copies walk the same each_pair list, chosen
 * by the node's type, so a field missing from its list is neither offered to the parser nor
 * changed by the text.
 */
#include "style/style.hpp"

#include "style/style_parser.hpp"

namespace kolm {
namespace sg {

namespace {

// Each node field with the parser's slot that reads it, in one list per node,
// so that what goes into the parser and what comes back cannot drift apart.
template <class F>
void each_pair(style& a_node, style_parser& a_p, F a_f) {
  a_f(a_node.color, a_p.color);
  a_f(a_node.highlight_color, a_p.highlight_color);
  a_f(a_node.back_color, a_p.back_color);
  a_f(a_node.line_width, a_p.line_width);
  a_f(a_node.marker_size, a_p.marker_size);
  a_f(a_node.font_size, a_p.font_size);
  a_f(a_node.line_pattern, a_p.line_pattern);
  a_f(a_node.marker_style, a_p.marker_style);
  a_f(a_node.area_style, a_p.area_style);
  a_f(a_node.modeling, a_p.modeling);
  a_f(a_node.light_model, a_p.light_model);
  a_f(a_node.tick_modeling, a_p.tick_modeling);
  a_f(a_node.encoding, a_p.encoding);
  a_f(a_node.smoothing, a_p.smoothing);
  a_f(a_node.hinting, a_p.hinting);
  a_f(a_node.cut, a_p.cut);
  a_f(a_node.painting, a_p.painting);
  a_f(a_node.hatching, a_p.hatching);
  a_f(a_node.projection, a_p.projection);
  a_f(a_node.font, a_p.font);
  a_f(a_node.multi_node_limit, a_p.multi_node_limit);
  a_f(a_node.divisions, a_p.divisions);
  a_f(a_node.rotation_steps, a_p.rotation_steps);
  a_f(a_node.transparency, a_p.transparency);
  a_f(a_node.back_transparency, a_p.back_transparency);
  a_f(a_node.spacing, a_p.spacing);
  a_f(a_node.angle, a_p.angle);
  a_f(a_node.scale, a_p.scale);
  a_f(a_node.offset, a_p.offset);
  a_f(a_node.strip_width, a_p.strip_width);
  a_f(a_node.visible, a_p.visible);
  a_f(a_node.bar_offset, a_p.bar_offset);
  a_f(a_node.bar_width, a_p.bar_width);
  a_f(a_node.editable, a_p.editable);
  a_f(a_node.automated, a_p.automated);
  a_f(a_node.options, a_p.options);
  a_f(a_node.color_mapping, a_p.color_mapping);
  a_f(a_node.enforced, a_p.enforced);
  a_f(a_node.translation, a_p.translation);
}

// Slots outside this list keep the parser's own initial values and are never copied back, so
// whatever a text puts into them has no effect on a text_style.
template <class F>
void each_pair(text_style& a_node, style_parser& a_p, F a_f) {
  a_f(a_node.visible, a_p.visible);
  a_f(a_node.color, a_p.color);
  a_f(a_node.transparency, a_p.transparency);
  a_f(a_node.back_color, a_p.back_color);
  a_f(a_node.back_transparency, a_p.back_transparency);
  a_f(a_node.back_shadow, a_p.back_shadow);
  a_f(a_node.modeling, a_p.modeling);
  a_f(a_node.font, a_p.font);
  a_f(a_node.font_size, a_p.font_size);
  a_f(a_node.encoding, a_p.encoding);
  a_f(a_node.smoothing, a_p.smoothing);
  a_f(a_node.hinting, a_p.hinting);
  a_f(a_node.scale, a_p.scale);
  a_f(a_node.line_width, a_p.line_width);
  a_f(a_node.line_pattern, a_p.line_pattern);
  a_f(a_node.enforced, a_p.enforced);
  a_f(a_node.translation, a_p.translation);
  a_f(a_node.front_face, a_p.front_face);
}

template <class F>
void each_pair(line_style& a_node, style_parser& a_p, F a_f) {
  a_f(a_node.visible, a_p.visible);
  a_f(a_node.color, a_p.color);
  a_f(a_node.transparency, a_p.transparency);
  // The node's names differ from the slots' here: width and pattern go through line_width and
  // line_pattern, the slots the other two nodes use for their fields of those names.
  a_f(a_node.width, a_p.line_width);
  a_f(a_node.pattern, a_p.line_pattern);
}

// The parser starts from the node's values; only a text that reads whole
// changes the node, and each field only where its value changes.
template <class Node>
bool read_style(Node& a_node, const char* a_who, std::ostream& a_out,
                const std::map<std::string, style_colormap>& a_cmaps, const std::string& a_text) {
  style_parser p;
  // The second pass writes back every listed slot, whether the text mentioned it or not, so the
  // slots must hold the node's values first. If a text sets only the colour, the line width slot
  // still holds the node's own width and writes that back; without this pass it would write the
  // parser's initial value.
  each_pair(a_node, p, [](auto& a_field, auto& a_slot) { a_slot = a_field.value(); });
  // On failure the slots may be half filled, but they belong to the local parser, and returning
  // before the second pass drops them with it.
  if (!p.parse(a_out, a_cmaps, a_text)) {
    a_out << a_who << " :"
          << " parse failed." << std::endl;
    return false;
  }
  each_pair(a_node, p, [](auto& a_field, const auto& a_slot) { a_field.value(a_slot); });
  return true;
}

}  // namespace

// The result is false only when the parse fails; a_out then gets a line starting with the name
// passed here.
bool style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                        const std::string& a_text) {
  return read_style(*this, "kolm::sg::style::from_string", a_out, a_cmaps, a_text);
}

bool text_style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                             const std::string& a_text) {
  return read_style(*this, "kolm::sg::text_style::from_string", a_out, a_cmaps, a_text);
}

bool line_style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                             const std::string& a_text) {
  return read_style(*this, "kolm::sg::line_style::from_string", a_out, a_cmaps, a_text);
}

}  // namespace sg
}  // namespace kolm
