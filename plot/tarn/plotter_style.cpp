// A plotter style's keys applied to the plotter's fields.
#include <string>
#include <utility>
#include <vector>

#include "core/strings.hpp"
#include "plot/tarn/plotter.hpp"
#include "style/style_parser.hpp"

namespace tarn {
namespace sg {

namespace {

const char s_prefix[] = "tarn::sg::plotter::set_from_style :";

// Overload resolution on the field's type picks the conversion. Here and in the overloads that
// follow, the field is assigned only after the text has converted, so a false return leaves its
// old value in place.
bool parse(const std::string& a_value, kolm::sg::sf<float>& a_field) {
  float v;
  if (!kolm::to<float>(a_value, v)) return false;
  a_field = v;
  return true;
}

bool parse(const std::string& a_value, kolm::sg::sf<bool>& a_field) {
  bool v;
  if (!kolm::to(a_value, v)) return false;
  a_field = v;
  return true;
}

// Every text is accepted, the empty one included, so a string field can never make a style fail.
bool parse(const std::string& a_value, kolm::sg::sf_string& a_field) {
  a_field = a_value;
  return true;
}

bool parse(const std::string& a_value, kolm::sg::sf_vec<kolm::vec2f, float>& a_field) {
  // Seeded with the field's current value; plotter::to overwrites it only when both numbers
  // convert.
  kolm::vec2f v = a_field.value();
  if (!plotter::to(a_value, v)) return false;
  a_field = v;
  return true;
}

bool parse(const std::string& a_value, kolm::sg::sf_enum<kolm::sg::hjust>& a_field) {
  kolm::sg::hjust v;
  if (!kolm::sg::style_parser::shjust(a_value, v)) return false;
  a_field = v;
  return true;
}

bool parse(const std::string& a_value, kolm::sg::sf_enum<plotter::unit_type>& a_field) {
  // The match is exact and case-sensitive: "percent" is taken, while "Percent" returns false and
  // keeps the unit as it was.
  if (a_value == "percent") {
    a_field = plotter::unit_percent;
  } else if (a_value == "axis") {
    a_field = plotter::unit_axis;
  } else {
    return false;
  }
  return true;
}

bool parse(const std::string& a_value, kolm::sg::sf_enum<plotter::shape_type>& a_field) {
  if (a_value == "xy") {
    a_field = plotter::xy;
  } else if (a_value == "xyz") {
    a_field = plotter::xyz;
  } else {
    return false;
  }
  return true;
}

// An unknown key and a bad value are kept apart because set_from_style goes on after the first and
// stops at the second.
enum key_result { key_applied, key_unknown, key_failed };

// The keys in the order they are looked for; each sets the field of its name.
key_result apply_key(plotter& p, const std::string& key, const std::string& value) {
// The # turns the member's name into the text compared with the key, so the two cannot drift
// apart: width tests for "width", then calls parse(value, p.width). The return ends the search at
// the first match.
#define TARN_PLOTTER_KEY(a_field) \
  if (key == #a_field) return parse(value, p.a_field) ? key_applied : key_failed;
  TARN_PLOTTER_KEY(width)
  TARN_PLOTTER_KEY(height)
  TARN_PLOTTER_KEY(depth)
  TARN_PLOTTER_KEY(left_margin)
  TARN_PLOTTER_KEY(right_margin)
  TARN_PLOTTER_KEY(bottom_margin)
  TARN_PLOTTER_KEY(top_margin)
  TARN_PLOTTER_KEY(down_margin)
  TARN_PLOTTER_KEY(up_margin)
  TARN_PLOTTER_KEY(title)
  TARN_PLOTTER_KEY(title_up)
  TARN_PLOTTER_KEY(title_to_axis)
  TARN_PLOTTER_KEY(title_height)
  TARN_PLOTTER_KEY(title_automated)
  TARN_PLOTTER_KEY(title_hjust)
  TARN_PLOTTER_KEY(x_axis_enforced)
  TARN_PLOTTER_KEY(x_axis_automated)
  TARN_PLOTTER_KEY(x_axis_min)
  TARN_PLOTTER_KEY(x_axis_max)
  TARN_PLOTTER_KEY(x_axis_is_log)
  TARN_PLOTTER_KEY(y_axis_enforced)
  TARN_PLOTTER_KEY(y_axis_automated)
  TARN_PLOTTER_KEY(y_axis_min)
  TARN_PLOTTER_KEY(y_axis_max)
  TARN_PLOTTER_KEY(y_axis_is_log)
  TARN_PLOTTER_KEY(z_axis_enforced)
  TARN_PLOTTER_KEY(z_axis_automated)
  TARN_PLOTTER_KEY(z_axis_min)
  TARN_PLOTTER_KEY(z_axis_max)
  TARN_PLOTTER_KEY(z_axis_is_log)
  TARN_PLOTTER_KEY(value_top_margin)
  TARN_PLOTTER_KEY(infos_width)
  TARN_PLOTTER_KEY(infos_x_margin)
  TARN_PLOTTER_KEY(infos_y_margin)
  TARN_PLOTTER_KEY(infos_what)
  TARN_PLOTTER_KEY(legends_visible)
  TARN_PLOTTER_KEY(legends_attached_to_infos)
  TARN_PLOTTER_KEY(legends_automated)
  TARN_PLOTTER_KEY(legends_origin)
  TARN_PLOTTER_KEY(legends_size)
  TARN_PLOTTER_KEY(legends_origin_unit)
  TARN_PLOTTER_KEY(shape_automated)
  TARN_PLOTTER_KEY(shape)
#undef TARN_PLOTTER_KEY
  return key_unknown;
}

}  // namespace

bool plotter::to(const std::string& a_text, kolm::vec2f& a_v) {
  std::vector<std::string> ws;
  kolm::words(a_text, " ", false, ws);
  // Exactly two numbers are needed: "1 2" gives (1, 2), while "1" and "1 2 3" are refused with a_v
  // untouched.
  if (ws.size() != 2) return false;
  float x, y;
  if (!kolm::to<float>(ws[0], x) || !kolm::to<float>(ws[1], y)) return false;
  a_v = kolm::vec2f(x, y);
  return true;
}

void plotter::style_failed(std::ostream& a_out, const std::string& a_key, const std::string& a_value) {
  a_out << s_prefix << " failed for key " << kolm::sout(a_key) << " and value " << kolm::sout(a_value) << "."
        << std::endl;
}

// Entries are applied in list order, so the later of two equal keys wins. When an entry fails,
// those before it stay applied and those after it are not looked at. Unknown keys alone still give
// true.
bool plotter::set_from_style(std::ostream& a_out, const std::vector<std::pair<std::string, std::string>>& a_style) {
  for (const auto& pair : a_style) {
    const std::string& key = pair.first;
    const std::string& value = pair.second;
    // No field in apply_key is called tag, so without this skip such an entry would be reported as
    // unknown.
    if (key == "tag") continue;

    switch (apply_key(*this, key, value)) {
      case key_applied: break;
      case key_unknown: a_out << s_prefix << " unknow key " << key << "." << std::endl; break;
      case key_failed: style_failed(a_out, key, value); return false;
    }
  }
  return true;
}

}  // namespace sg
}  // namespace tarn
