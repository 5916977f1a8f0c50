#include "viewer/tarn/gui_viewer.hpp"

#include "sg/noderef.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

namespace {

// an area without border centred at (x, y)
void add_area(kolm::sg::separator& content, float x, float y, float w, float h, const kolm::colorf& color,
              float transparency) {
  kolm::sg::separator& sep = content.emplace<kolm::sg::separator>();
  sep.emplace<kolm::sg::matrix>().mtx.value().set_translate(x, y, 0.0f);
  kolm::sg::back_area& a = sep.emplace<kolm::sg::back_area>();
  a.width = w;
  a.height = h;
  a.back_color = color;
  a.back_transparency = transparency;
  a.border_visible = false;
}

// One line across the window shows no more than this: a longer text (a URL
// of thousands of characters) is cut, and would only cost glyphs to draw.
const std::size_t s_banner_max = 200;

std::string banner_label(const std::string& text) {
  if (text.size() <= s_banner_max) return text;
  return text.substr(0, s_banner_max - 3) + "...";
}

}  // namespace

void gui_viewer::set_banner(const std::string& text, bool warning) {
  if (text == m_banner_text && warning == m_banner_warning) return;
  m_banner_text = text;
  m_banner_warning = warning;
  banner.set_arconf(banner_label(text));
  banner.back_color = warning ? warn_back_color : warn_ok_color;
  banner_switch.which = text.empty() ? 1 : 0;
}

void gui_viewer::set_stale_mark(bool on) {
  if (on == m_stale) return;
  m_stale = on;
  update_stale_switch();
}

void gui_viewer::update_stale_switch() { stale_switch.which = m_stale && menu_switch.which.value() == 1 ? 0 : 1; }

void gui_viewer::create_banner(float W, float H, float bh, kolm::sg::separator& content) {
  content.emplace<kolm::sg::matrix>().mtx.value().set_translate(0.0f, H / 2 - bh / 2, 0.0f);
  banner.width = W;
  banner.height = bh;
  banner.back_color = m_banner_warning ? warn_back_color : warn_ok_color;
  banner.border_color = warn_border_color;
  banner.color = warn_front_color;
  banner.arm_color = m_banner_warning ? warn_back_color : warn_ok_color;
  banner.height_factor = 0.5f;
  banner.set_arconf(banner_label(m_banner_text));
  content.emplace<kolm::sg::noderef>(banner);
}

void gui_viewer::create_stale_mark(float W, float H, kolm::sg::separator& content) {
  // dark enough to read from across a room, light enough to still read the image
  add_area(content, 0.0f, 0.0f, W, H, kolm::colorf(0.0f, 0.0f, 0.0f), 0.55f);
  float t = 0.02f * H;
  add_area(content, 0.0f, H / 2 - t / 2, W, t, warn_back_color, 0.0f);
  add_area(content, 0.0f, t / 2 - H / 2, W, t, warn_back_color, 0.0f);
  add_area(content, t / 2 - W / 2, 0.0f, t, H, warn_back_color, 0.0f);
  add_area(content, W / 2 - t / 2, 0.0f, t, H, warn_back_color, 0.0f);
}

}  // namespace sg
}  // namespace tarn
