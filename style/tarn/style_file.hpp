#ifndef TARN_STYLE_STYLE_FILE_HPP
#define TARN_STYLE_STYLE_FILE_HPP

// Style files: XML of aliases, styles and plotter styles read into the style
// database. Later definitions replace earlier ones in place.

#include <string>

#include "data/tarn/xml_tree.hpp"
#include "style/styles.hpp"

namespace tarn {
namespace xml {

// Reads one file; true when it was read and its root is "styles". The path
// is used as it stands: no environment variable in it is expanded. A file
// of more than 1 MiB is refused with one line.
bool load_style_file(kolm::xml::styles& a_styles, const std::string& a_path);

// The aliases of the root first, then its styles and plotter styles; false
// when the node is no "styles" element.
bool scan_style_tree(kolm::xml::styles& a_styles, const tree& a_tree);

void load_style(kolm::xml::styles& a_styles, const tree& a_tree);

// Copied pairs (of "copy" leaves) come first, then the plotter style's own
// pairs led by ("tag", "plotter_style"), so that its own keys override them.
// A copy that would take the database past 10000 styles or 1000000 keys
// abandons the plotter style with one line.
void load_plotter_style(kolm::xml::styles& a_styles, const tree& a_tree);

}  // namespace xml
}  // namespace tarn

#endif
