#include "style/style.hpp"

#include "style/style_parser.hpp"

namespace kolm {
namespace sg {

bool style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                        const std::string& a_text) {
  style_parser p;
  p.color = color.value();
  p.highlight_color = highlight_color.value();
  p.back_color = back_color.value();
  p.line_width = line_width.value();
  p.marker_size = marker_size.value();
  p.font_size = font_size.value();
  p.line_pattern = line_pattern.value();
  p.marker_style = marker_style.value();
  p.area_style = area_style.value();
  p.modeling = modeling.value();
  p.light_model = light_model.value();
  p.tick_modeling = tick_modeling.value();
  p.encoding = encoding.value();
  p.smoothing = smoothing.value();
  p.hinting = hinting.value();
  p.cut = cut.value();
  p.painting = painting.value();
  p.hatching = hatching.value();
  p.projection = projection.value();
  p.font = font.value();
  p.multi_node_limit = multi_node_limit.value();
  p.divisions = divisions.value();
  p.rotation_steps = rotation_steps.value();
  p.transparency = transparency.value();
  p.back_transparency = back_transparency.value();
  p.spacing = spacing.value();
  p.angle = angle.value();
  p.scale = scale.value();
  p.offset = offset.value();
  p.strip_width = strip_width.value();
  p.visible = visible.value();
  p.bar_offset = bar_offset.value();
  p.bar_width = bar_width.value();
  p.editable = editable.value();
  p.automated = automated.value();
  p.options = options.value();
  p.color_mapping = color_mapping.value();
  p.enforced = enforced.value();
  p.translation = translation.value();
  if (!p.parse(a_out, a_cmaps, a_text)) {
    a_out << "kolm::sg::style::from_string :"
          << " parse failed." << std::endl;
    return false;
  }
  color.value(p.color);
  highlight_color.value(p.highlight_color);
  back_color.value(p.back_color);
  line_width.value(p.line_width);
  marker_size.value(p.marker_size);
  font_size.value(p.font_size);
  line_pattern.value(p.line_pattern);
  marker_style.value(p.marker_style);
  area_style.value(p.area_style);
  modeling.value(p.modeling);
  light_model.value(p.light_model);
  tick_modeling.value(p.tick_modeling);
  encoding.value(p.encoding);
  smoothing.value(p.smoothing);
  hinting.value(p.hinting);
  cut.value(p.cut);
  painting.value(p.painting);
  hatching.value(p.hatching);
  projection.value(p.projection);
  font.value(p.font);
  multi_node_limit.value(p.multi_node_limit);
  divisions.value(p.divisions);
  rotation_steps.value(p.rotation_steps);
  transparency.value(p.transparency);
  back_transparency.value(p.back_transparency);
  spacing.value(p.spacing);
  angle.value(p.angle);
  scale.value(p.scale);
  offset.value(p.offset);
  strip_width.value(p.strip_width);
  visible.value(p.visible);
  bar_offset.value(p.bar_offset);
  bar_width.value(p.bar_width);
  editable.value(p.editable);
  automated.value(p.automated);
  options.value(p.options);
  color_mapping.value(p.color_mapping);
  enforced.value(p.enforced);
  translation.value(p.translation);
  return true;
}

bool text_style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                             const std::string& a_text) {
  style_parser p;
  p.visible = visible.value();
  p.color = color.value();
  p.transparency = transparency.value();
  p.back_color = back_color.value();
  p.back_transparency = back_transparency.value();
  p.back_shadow = back_shadow.value();
  p.modeling = modeling.value();
  p.font = font.value();
  p.font_size = font_size.value();
  p.encoding = encoding.value();
  p.smoothing = smoothing.value();
  p.hinting = hinting.value();
  p.scale = scale.value();
  p.line_width = line_width.value();
  p.line_pattern = line_pattern.value();
  p.enforced = enforced.value();
  p.translation = translation.value();
  p.front_face = front_face.value();
  if (!p.parse(a_out, a_cmaps, a_text)) {
    a_out << "kolm::sg::text_style::from_string :"
          << " parse failed." << std::endl;
    return false;
  }
  visible.value(p.visible);
  color.value(p.color);
  transparency.value(p.transparency);
  back_color.value(p.back_color);
  back_transparency.value(p.back_transparency);
  back_shadow.value(p.back_shadow);
  modeling.value(p.modeling);
  font.value(p.font);
  font_size.value(p.font_size);
  encoding.value(p.encoding);
  smoothing.value(p.smoothing);
  hinting.value(p.hinting);
  scale.value(p.scale);
  line_width.value(p.line_width);
  line_pattern.value(p.line_pattern);
  enforced.value(p.enforced);
  translation.value(p.translation);
  front_face.value(p.front_face);
  return true;
}

bool line_style::from_string(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                             const std::string& a_text) {
  style_parser p;
  p.visible = visible.value();
  p.color = color.value();
  p.transparency = transparency.value();
  p.line_width = width.value();
  p.line_pattern = pattern.value();
  if (!p.parse(a_out, a_cmaps, a_text)) {
    a_out << "kolm::sg::line_style::from_string :"
          << " parse failed." << std::endl;
    return false;
  }
  visible.value(p.visible);
  color.value(p.color);
  transparency.value(p.transparency);
  width.value(p.line_width);
  pattern.value(p.line_pattern);
  return true;
}

}  // namespace sg
}  // namespace kolm
