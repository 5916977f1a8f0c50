/*
 * Sets up the application object in its constructor and removes the downloaded files in its
 * destructor. The order of the set-up matters: the application's name comes before the style and
 * FTP files, whose paths are built from it, and the styles are loaded before the scene and
 * interface colours are taken from them. The resource directory is handled ahead of the data
 * directory, and style or FTP files that are absent are passed over.
 */
#include "app/tarn/app_main.hpp"

#include <unistd.h>

#include <cstdio>

#include "core/program.hpp"
#include "core/regular_file.hpp"
#include "style/style_ROOT_colormap.hpp"
#include "style/style_colormap.hpp"
#include "style/tarn/style_file.hpp"

namespace tarn {
namespace app {

// The string is built at the first call, so the reference holds whatever the order in which other
// statics are initialised.
const std::string& main::s_style_scene() {
  static const std::string s_v("scene");
  return s_v;
}
const std::string& main::s_style_gui_Apple_black_on_white() {
  static const std::string s_v("gui_Apple_black_on_white");
  return s_v;
}

std::vector<std::string>* main::exts() {
  return new std::vector<std::string>{".aida", ".root", ".csv", ".tnt", ".hiptxt", ".jpg", ".png", "*"};
}

namespace {
// A file to read: one that opens, or a name that is there but no regular
// file, left to the reader, which refuses it with its line. Opened without
// blocking: a FIFO under the name would otherwise stop the start-up.
bool opens(const std::string& path) {
  std::string reason;
  int fd = kolm::open_regular_file(path, reason);
  // This compares the exact text open_regular_file gives; another wording there would make such
  // names pass for absent.
  if (fd < 0) return reason == "not a regular file";
  ::close(fd);
  return true;
}
}  // namespace

main::main(std::ostream& a_out, const std::string& a_data_dir, const std::string& a_res_dir,
           const std::string& a_out_dir, const std::string& a_tmp_dir, bool a_verbose, unsigned int a_max_bytes)
    : sg::plots_viewer(a_out, 0, 0, a_verbose),
      file_opener(*this, exts(), a_max_bytes),
      web_cache(a_out, false, std::string(), std::string(), kolm::web::cache::def_func) {
  res_dir = a_res_dir;
  m_out_dir = a_out_dir;
  tmp_dir = a_tmp_dir;
  char cwd[1024];
  // A path longer than the buffer fails as well, and the start goes on with an empty start_dir.
  if (::getcwd(cwd, sizeof(cwd))) {
    start_dir = cwd;
  } else {
    out() << "tarn::app::main::main : can't get pwd." << std::endl;
    start_dir.clear();
  }
  data_dir = a_data_dir;

  kolm::env_append("TARN_FONT_PATH", a_res_dir, ":");
  kolm::env_append("TARN_FONT_PATH", a_data_dir, ":");

  app_name = "Pagewatch";
  app_version = PAGEWATCH_VERSION;

  web_cache.dir = a_tmp_dir;

  styles.colormaps["default"] = kolm::sg::style_default_colormap();
  styles.colormaps["ROOT"] = kolm::sg::style_ROOT_colormap();

  help_topics.push_back(help_topic("description", description_help));
  help_topics.push_back(help_topic("usage", usage_help));
  help_topics.push_back(help_topic("web", web_help));
  help_topics.push_back(help_topic("files", files_help));
  help_topics.push_back(help_topic("examples", exas_help));
  help_topics.push_back(help_topic("top menu", top_menu_help));
  help_topics.push_back(help_topic("camera panel", camera_panel_help));
  help_topics.push_back(help_topic("styles", styles_help));
  help_topics.push_back(help_topic("fits", fits_help));

  load_style_files(a_res_dir);
  load_style_files(a_data_dir);

  styles.res_color(s_style_scene(), "screen_color", params.scene_screen_color);
  set_gui_style(s_style_gui());

  for (const kolm::xml::styles::alias& a : styles.aliases) {
    // The first alias under the interface style's name decides; the break below ends the search
    // there.
    if (a.first != s_style_gui()) continue;
    const kolm::colorf def(0.996109f, 0.644541f, 0.0f);
    // The label colour is replaced only while all three components equal def, so a different
    // colour from a style file is kept.
    if (a.second == s_style_gui_Apple_black_on_white() && label_back_color.r() == def.r() &&
        label_back_color.g() == def.g() && label_back_color.b() == def.b()) {
      label_back_color = kolm::colorf(0.97f, 0.97f, 0.97f);
    }
    break;
  }

  if (verbose) styles.dump();

  load_ftp_file(a_res_dir);
  load_ftp_file(a_data_dir);

  add_popups();
}

main::~main() {
  // The members still exist while this body runs, so the cache's list can be walked. A failed
  // removal is passed over.
  for (const auto& f : web_cache.fetched) std::remove(f.second.c_str());
  web_cache.fetched.clear();
}

void main::load_style_files(const std::string& dir) {
  std::string path = dir + "/" + app_name + ".style";
  // A name that is there but no regular file counts as found, so the lower-case name is not tried
  // then.
  if (!opens(path)) {
    std::string lower = app_name;
    // Only ASCII letters change, whatever the locale: "Pagewatch" becomes "pagewatch".
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    path = dir + "/" + lower + ".style";
    if (!opens(path)) return;
  }
  xml::load_style_file(styles, path);
}

void main::load_ftp_file(const std::string& dir) {
  std::string path = dir + "/" + app_name + ".ftp";
  // There is no second try in lower case here, unlike for the style files.
  if (!opens(path)) return;
  ftp_sites.load_ftp_file(out(), path);
}

}  // namespace app
}  // namespace tarn
