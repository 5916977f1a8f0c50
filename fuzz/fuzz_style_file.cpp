// Feeds any bytes as a style file to the loader, then reads every stored
// style back through the database's lookups and into the style nodes.

#include "core/strings.hpp"
#include "fuzz/private_dir.hpp"
#include "style/res_sg_style.hpp"
#include "style/style_ROOT_colormap.hpp"
#include "style/styles.hpp"
#include "style/tarn/style_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir dir("style_file");
  const std::string path = dir.file("in.style");
  if (!fuzz::save(path, data, size)) std::abort();

  kolm::nostream out;
  kolm::xml::styles db(out);
  db.colormaps[kolm::sg::style_default_colormap::s_default()] = kolm::sg::style_default_colormap();
  db.colormaps["ROOT"] = kolm::sg::style_ROOT_colormap();
  // twice: the second load redefines in place and appends copies again
  for (int pass = 0; pass < 2; ++pass) tarn::xml::load_style_file(db, path);

  // the first few styles are enough to reach every reader; all of them
  // would make each input quadratic in the copies it asks for
  std::size_t read = 0;
  for (const auto& named : db.named_styles) {
    if (++read > 64) break;
    kolm::sg::style s;
    db.res_sg_style(named.first, s);
    kolm::sg::text_style t;
    db.res_sg_style(named.first, t);
    kolm::sg::line_style l;
    db.res_sg_style(named.first, l);
    for (const auto& item : named.second) {
      bool b = false;
      db.res_value(named.first, item.first, b);
      unsigned int u = 0;
      db.res_value(named.first, item.first, u);
      kolm::colorf c;
      db.res_color(named.first, item.first, c);
    }
  }
  for (const auto& a : db.aliases) {
    kolm::colorf c;
    db.res_color(a.first, "color", c);
  }
  db.dump();
  return 0;
}
