#ifndef TARN_APP_APP_MAIN_HPP
#define TARN_APP_APP_MAIN_HPP

// The application object: the plots viewer with the directories, the font
// path, the application's name, the built-in colour tables, the style files,
// the interface style, the FTP site list, the file opener, the download
// cache, the help topics and the popup providers. The home menu comes from
// the layer above (Pagewatch::main), the window from the one above that.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/tarn/opener.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "data/cache.hpp"
#include "data/tarn/xml_ftp.hpp"

namespace tarn {
namespace app {

class main : public sg::plots_viewer {
 public:
  // a help text: sets the line count, returns the static lines
  typedef const char** (*lines_func)(unsigned int&);
  typedef std::pair<std::string, lines_func> help_topic;

  static const std::string& s_style_scene();
  static const std::string& s_style_gui_Apple_black_on_white();
  // a new list of the extensions handed to the opener
  static std::vector<std::string>* exts();

  ~main() override;
  virtual tarn::opener& opener() { return file_opener; }

  main(std::ostream& out, const std::string& data_dir, const std::string& res_dir, const std::string& out_dir,
       const std::string& tmp_dir, bool verbose, unsigned int max_bytes);

  xml::xml_ftp ftp_sites;
  tarn::opener file_opener;
  kolm::web::cache web_cache;
  std::vector<help_topic> help_topics;

 protected:
  // the popup providers, appended to popups
  void add_popups();

 private:
  main(const main&) = delete;
  main& operator=(const main&) = delete;
  void load_style_files(const std::string& dir);
  void load_ftp_file(const std::string& dir);
};

// the nine help texts
const char** description_help(unsigned int& n);
const char** usage_help(unsigned int& n);
const char** web_help(unsigned int& n);
const char** files_help(unsigned int& n);
const char** exas_help(unsigned int& n);
const char** top_menu_help(unsigned int& n);
const char** camera_panel_help(unsigned int& n);
const char** styles_help(unsigned int& n);
const char** fits_help(unsigned int& n);

}  // namespace app
}  // namespace tarn

#endif
