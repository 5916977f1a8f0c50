#include "style/tarn/style_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/strings.hpp"
#include "data/tarn/xml_parser.hpp"

namespace tarn {
namespace xml {

namespace {

const char s_load_style[] = "tarn::sg::gui_viewer::load_style :";
const char s_load_plotter_style[] = "tarn::sg::gui_viewer::load_plotter_style :";

typedef kolm::xml::styles::style_t style_t;

// Style files are a few kilobytes; the tree of a file of hundreds of
// megabytes would take gigabytes.
const off_t s_max_size = off_t(1024) * 1024;
// What copies may make the database hold: a plotter style may copy one that
// copied others, so a small file could otherwise ask for billions of styles.
const std::size_t s_max_styles = 10000;
const std::size_t s_max_pairs = 1000000;
// and the bytes of their names, keys and values: a copy of a style with a
// long value, or with a long name, costs those bytes each time
const std::size_t s_max_bytes = std::size_t(16) << 20;

std::size_t pairs_bytes(const style_t& a_pairs) {
  std::size_t n = 0;
  for (const auto& p : a_pairs) n += p.first.size() + p.second.size();
  return n;
}

// the first attribute of that name; false when missing or empty
bool non_empty_attribute(const attribute_list& a_atts, const char* a_name, std::string& a_value) {
  a_value.clear();
  for (const attribute& a : a_atts) {
    if (a.first == a_name) {
      a_value = a.second;
      break;
    }
  }
  return !a_value.empty();
}

// (element name, text) of the leaves in document order
style_t leaf_pairs(const tree& a_tree) {
  style_t pairs;
  pairs.reserve(a_tree.elements.size());
  for (const element* e : a_tree.elements) pairs.push_back(style_t::value_type(e->name, e->value));
  return pairs;
}

const style_t* first_style(const kolm::xml::styles& a_styles, const std::string& a_name) {
  for (const auto& s : a_styles.named_styles) {
    if (s.first == a_name) return &s.second;
  }
  return nullptr;
}

bool is_plotter_style(const style_t& a_pairs) {
  for (const auto& p : a_pairs) {
    if (p.first == "tag" && p.second == "plotter_style") return true;
  }
  return false;
}

// The path goes to the reader untouched: without an opener it would expand
// environment variables in it.
class as_it_stands : public file_opener {
 public:
  bool resolve(const std::string& a_path, const attribute_list&, std::string& a_real) override {
    a_real = a_path;
    return true;
  }
  bool exists(const std::string& a_path, bool& a_present) override {
    a_present = ::access(a_path.c_str(), R_OK) == 0;
    return true;
  }
};

// What the database holds, counted when a copy first needs it and grown by
// each copy.
struct holdings {
  std::size_t styles = 0;
  std::size_t pairs = 0;
  std::size_t bytes = 0;
  bool counted = false;

  void count(const kolm::xml::styles& a_styles) {
    if (counted) return;
    styles = a_styles.named_styles.size();
    for (const auto& s : a_styles.named_styles) {
      pairs += s.second.size();
      bytes += s.first.size() + pairs_bytes(s.second);
    }
    counted = true;
  }
};

// The sub-styles "from.x" of a copied plotter style, as "name.x"; of several
// of one name, the last one's pairs.
struct sub_styles {
  std::vector<kolm::xml::styles::named_style> list;
  std::size_t pairs = 0;
  std::size_t bytes = 0;
};

sub_styles copied_subs(const kolm::xml::styles& a_styles, const std::string& a_from, const std::string& a_name,
                       const holdings& a_held) {
  sub_styles subs;
  const std::string prefix = a_from + ".";
  std::unordered_map<std::string, std::size_t> index;
  for (const auto& s : a_styles.named_styles) {
    if (s.second.empty() || s.first.compare(0, prefix.size(), prefix) != 0) continue;
    std::string sub_name = a_name;
    sub_name += '.';
    sub_name += s.first.substr(prefix.size());
    auto it = index.find(sub_name);
    if (it != index.end()) {
      subs.pairs -= subs.list[it->second].second.size();
      subs.bytes -= pairs_bytes(subs.list[it->second].second);
      subs.list[it->second].second = s.second;
    } else {
      index[sub_name] = subs.list.size();
      subs.bytes += sub_name.size();
      subs.list.push_back(kolm::xml::styles::named_style(sub_name, s.second));
    }
    subs.pairs += s.second.size();
    subs.bytes += pairs_bytes(s.second);
    // a file that copies copies of copies grows without end
    if (a_held.styles + subs.list.size() > s_max_styles || a_held.bytes + subs.bytes > s_max_bytes) break;
  }
  return subs;
}

// false, with its message, when a copy would take the database past a limit
bool within_limits(std::ostream& a_out, const std::string& a_from, const holdings& a_held, std::size_t a_styles,
                   std::size_t a_pairs, std::size_t a_bytes) {
  if (a_held.styles + a_styles > s_max_styles || a_held.pairs + a_pairs > s_max_pairs) {
    a_out << s_load_plotter_style << " <copy> : from " << kolm::sout(a_from) << " would pass " << s_max_styles
          << " styles or " << s_max_pairs << " keys." << std::endl;
    return false;
  }
  if (a_held.bytes + a_bytes > s_max_bytes) {
    a_out << s_load_plotter_style << " <copy> : from " << kolm::sout(a_from) << " would pass " << s_max_bytes
          << " bytes." << std::endl;
    return false;
  }
  return true;
}

// The <style> children of a plotter style, as "name.sub"; one without a name
// ends them.
void load_sub_styles(kolm::xml::styles& a_styles, const std::string& a_name, const tree& a_tree) {
  for (const tree* child : a_tree.children) {
    if (child->tag_name != "style") {
      a_styles.out << s_load_plotter_style << " unexpected tag " << kolm::sout(child->tag_name) << "." << std::endl;
      continue;
    }
    std::string sub;
    if (!non_empty_attribute(child->attributes, "name", sub)) {
      a_styles.out << s_load_plotter_style << " <style> without name." << std::endl;
      return;
    }
    style_t sub_pairs = leaf_pairs(*child);
    if (sub_pairs.empty()) continue;
    std::string sub_name = a_name;
    sub_name += '.';
    sub_name += sub;
    a_styles.add_style(sub_name, sub_pairs);
  }
}

}  // namespace

bool load_style_file(kolm::xml::styles& a_styles, const std::string& a_path) {
  struct stat st;
  if (::stat(a_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > s_max_size) {
    a_styles.out << "tarn::xml::load_style_file :"
                 << " file " << kolm::sout(a_path) << " is larger than " << s_max_size << " bytes." << std::endl;
    return false;
  }
  default_factory factory;
  as_it_stands opener;
  parser reader(factory, a_styles.out, false);
  reader.tags = {"styles", "style", "plotter_style"};
  reader.file_opener = &opener;
  if (!reader.load_file(a_path, false, true, true)) return false;
  const tree* top = reader.top_tree();
  if (!top) return true;
  return scan_style_tree(a_styles, *top);
}

bool scan_style_tree(kolm::xml::styles& a_styles, const tree& a_tree) {
  if (a_tree.tag_name != "styles") return false;
  // aliases first, wherever they stand in the file
  std::string name;
  for (const element* e : a_tree.elements) {
    if (!non_empty_attribute(e->attributes, "name", name)) {
      a_styles.out << s_load_style << " <alias> without name." << std::endl;
      continue;
    }
    bool found = false;
    for (auto& a : a_styles.aliases) {
      if (a.first == name) {
        a.second = e->value;
        found = true;
        break;
      }
    }
    if (!found) a_styles.aliases.push_back(kolm::xml::styles::alias(name, e->value));
  }
  for (const tree* child : a_tree.children) {
    if (child->tag_name == "style")
      load_style(a_styles, *child);
    else if (child->tag_name == "plotter_style")
      load_plotter_style(a_styles, *child);
  }
  return true;
}

void load_style(kolm::xml::styles& a_styles, const tree& a_tree) {
  std::string name;
  if (!non_empty_attribute(a_tree.attributes, "name", name)) {
    a_styles.out << s_load_style << " <style> without name." << std::endl;
    return;
  }
  style_t pairs = leaf_pairs(a_tree);
  // a style without keys leaves an earlier one of its name as it was
  if (!pairs.empty()) a_styles.add_style(name, pairs);
}

void load_plotter_style(kolm::xml::styles& a_styles, const tree& a_tree) {
  std::string name;
  if (!non_empty_attribute(a_tree.attributes, "name", name)) {
    a_styles.out << s_load_plotter_style << " <plotter_style> without name." << std::endl;
    return;
  }
  style_t copied;
  style_t own;
  own.push_back(style_t::value_type("tag", "plotter_style"));
  // P holds the copies as soon as there are some: a copy that abandons the
  // plotter style leaves what the copies before it stored
  bool stored = false;
  holdings held;
  auto abandon = [&]() {
    if (stored) a_styles.add_style(name, copied);
  };
  std::string from;
  for (const element* e : a_tree.elements) {
    if (e->name != "copy") {
      own.push_back(style_t::value_type(e->name, e->value));
      continue;
    }
    if (!non_empty_attribute(e->attributes, "from", from)) {
      a_styles.out << s_load_plotter_style << " <copy> without from." << std::endl;
      abandon();
      return;
    }
    const style_t* source = first_style(a_styles, from);
    if (!source) {
      a_styles.out << s_load_plotter_style << " <copy> : from " << kolm::sout(from) << " not found." << std::endl;
      abandon();
      return;
    }
    if (source->empty()) continue;
    held.count(a_styles);
    // the sub-styles are taken from the database before any copy is added
    sub_styles subs;
    if (is_plotter_style(*source)) subs = copied_subs(a_styles, from, name, held);
    const std::size_t more_styles = subs.list.size() + (stored ? 0 : 1);
    const std::size_t more_pairs = subs.pairs + source->size();
    const std::size_t more_bytes = subs.bytes + pairs_bytes(*source) + (stored ? 0 : name.size());
    if (!within_limits(a_styles.out, from, held, more_styles, more_pairs, more_bytes)) {
      abandon();
      return;
    }
    held.styles += more_styles;
    held.pairs += more_pairs;
    held.bytes += more_bytes;
    copied.insert(copied.end(), source->begin(), source->end());
    if (!stored) {
      a_styles.add_style(name, copied);
      stored = true;
    }
    for (auto& c : subs.list) a_styles.named_styles.push_back(std::move(c));
  }
  style_t pairs = copied;
  pairs.insert(pairs.end(), own.begin(), own.end());
  a_styles.add_style(name, pairs);
  load_sub_styles(a_styles, name, a_tree);
}

}  // namespace xml
}  // namespace tarn
