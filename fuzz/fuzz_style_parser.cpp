// Feeds any bytes as style text to the parser, to the three style nodes and
// to the colour-text readers, against the default and ROOT tables.

#include "core/strings.hpp"
#include "style/style.hpp"
#include "style/style_ROOT_colormap.hpp"
#include "style/style_colormap.hpp"
#include "style/style_parser.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const kolm::sg::style_colormaps& tables() {
  static const kolm::sg::style_colormaps s_v = [] {
    kolm::sg::style_colormaps m;
    m[kolm::sg::style_default_colormap::s_default()] = kolm::sg::style_default_colormap();
    m["ROOT"] = kolm::sg::style_ROOT_colormap();
    return m;
  }();
  return s_v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kolm::nostream out;
  const kolm::sg::style_colormaps& cmaps = tables();

  kolm::sg::style_parser parser;
  parser.parse(out, cmaps, text);

  // a failed text leaves every node as it was
  kolm::sg::style s;
  kolm::sg::style before(s);
  if (!s.from_string(out, cmaps, text)) {
    if (s.line_width.value() != before.line_width.value() || s.font.value() != before.font.value() ||
        s.rotation_steps.value() != before.rotation_steps.value())
      std::abort();
  }
  // a font is never a path
  if (s.font.value().find('/') != std::string::npos) std::abort();
  kolm::sg::text_style t;
  t.from_string(out, cmaps, text);
  kolm::sg::line_style l;
  l.from_string(out, cmaps, text);

  kolm::colorf c;
  kolm::sg::find_color(cmaps, text, c);
  float r = 0, g = 0, b = 0;
  kolm::entries_color<float>(text, r, g, b);
  return 0;
}
