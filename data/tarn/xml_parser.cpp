/*
 * A load takes two passes: the document is read whole and run through expat, whose callbacks grow
 * the tree, and only then are the finished tree's references resolved. The callbacks get the
 * parser as user data and share depth, current, atts and value; comparing depth with the current
 * tag's depth tells whether an end closes that tag or a record in it. Trouble in a callback sets
 * abort, which run_expat turns into a failed parse and load_file into a deleted tree. A referenced
 * file is loaded by a temporary parser, and its root moves under the reference node.
 */
#include "data/tarn/xml_parser.hpp"

#include "core/path.hpp"
#include "core/regular_file.hpp"
#include "core/strings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tarn {
namespace xml {

namespace {

const char s_parse_file[] = "parse_file :";

bool is_control(unsigned char c) { return c < 32 || c == 127; }

// the two bytes a gzip stream begins with
bool is_gzip(const std::string& content) {
  return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1f &&
         static_cast<unsigned char>(content[1]) == 0x8b;
}

struct expat_free {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// the same file under every name that leads to it, when it exists
std::string canonical(const std::string& path) {
  char buffer[PATH_MAX];
  // realpath fails for a name that does not exist, and then the name itself is the key. The
  // results are compared as text in m_loading, so two spellings of one file must give one key.
  if (::realpath(path.c_str(), buffer)) return buffer;
  return path;
}

}  // namespace

// a_factory and a_out are kept as references, so both must outlive the parser. file_opener is a
// plain pointer that the parser does not delete; while it is null, paths go through expand_vars.
parser::parser(xml::factory& a_factory, std::ostream& a_out, bool a_verbose)
    : factory(a_factory),
      out(a_out),
      verbose(a_verbose),
      current(nullptr),
      file_opener(nullptr),
      depth(0),
      abort(false) {}

parser::~parser() {
  compressed_reader.reset();
  delete_tree();
}

void parser::delete_tree() {
  top.reset();
  current = nullptr;
}

// The directory in dirs and the entry in m_loading must stay until solve_references has run: it
// completes relative names with the one and looks for cycles in the other. A document whose root
// was dropped by visit_end_element still counts as loaded, with no tree.
bool parser::load_file(const std::string& path, bool compressed, bool push_dir, bool use_opener) {
  if (push_dir) dirs.push_back(kolm::dir_name(path));
  std::string real;
  if (use_opener && file_opener) {
    if (!file_opener->resolve(path, attribute_list(), real)) {
      // a failed load leaves no tree, not the one of the load before
      delete_tree();
      if (push_dir) dirs.pop_back();
      return false;
    }
  } else {
    real = path;
    if (!kolm::expand_vars(real)) real.clear();
  }
  delete_tree();
  m_loading.push_back(canonical(real));
  bool result = false;
  if (parse_file(real, start_element, end_element, this, compressed)) {
    if (!current) {
      delete_tree();
      result = true;
    } else if (solve_references(*current, compressed)) {
      current->file = path;
      result = true;
    } else {
      delete_tree();
    }
  } else {
    delete_tree();
  }
  m_loading.pop_back();
  if (push_dir) dirs.pop_back();
  return result;
}

// Callers may pass their own element handlers, but user_data must still be a parser, because
// run_expat also installs character_data_handler, which casts it to one.
bool parser::parse_file(const std::string& path, XML_StartElementHandler start, XML_EndElementHandler end,
                        void* user_data, bool compressed) {
  if (verbose) out << s_parse_file << " parse file " << kolm::sout(path) << "..." << std::endl;
  depth = 0;
  std::string content;
  if (!read_document(path, compressed, content)) return false;
  return run_expat(path, content, start, end, user_data);
}

bool parser::too_large(const std::string& path) {
  out << s_parse_file << " file " << kolm::sout(path) << " is larger than " << max_file_size() << " bytes."
      << std::endl;
  return false;
}

// The whole document, read before expat sees any of it: expat given
// blocks scans an unfinished token again on each block, so one large
// comment or attribute would cost time quadratic in its size.
bool parser::read_document(const std::string& path, bool compressed, std::string& content) {
  if (compressed) {
    if (verbose) out << s_parse_file << " uncompress requested for file " << kolm::sout(path) << "." << std::endl;
    return read_uncompressed(path, content);
  }
  // only a regular file: a FIFO or a device would block or never end
  std::string reason;
  if (!kolm::read_regular_file(path, max_file_size(), content, reason)) {
    // The reason is matched by its text, so read_regular_file and larger_than must word the limit
    // alike.
    if (reason == kolm::larger_than(max_file_size())) return too_large(path);
    out << s_parse_file << " can't get signature of " << path;
    if (reason == "not a regular file") out << ": " << reason;
    out << "." << std::endl;
    return false;
  }
  if (content.size() < 4) {
    out << s_parse_file << " can't get signature of " << path << "." << std::endl;
    return false;
  }
  // For a gzip file the bytes read so far are dropped: the compressed reader opens the path itself
  // and fills content anew.
  return !is_gzip(content) || read_uncompressed(path, content);
}

// through the compressed reader, within max_file_size()
bool parser::read_uncompressed(const std::string& path, std::string& content) {
  if (!compressed_reader) {
    out << s_parse_file << " no compressed reader given." << std::endl;
    return false;
  }
  kolm::file::reader& reader = *compressed_reader;
  if (!reader.open(path)) {
    out << s_parse_file << " can't open file " << path << std::endl;
    reader.close();
    return false;
  }
  content.clear();
  char block[65536];
  bool read = true;
  while (true) {
    unsigned int count = 0;
    if (!reader.read(block, sizeof(block), count)) {
      read = false;
      break;
    }
    if (count == 0) break;
    // a source may not tell its size, or never end
    if (content.size() + count > max_file_size()) {
      reader.close();
      return too_large(path);
    }
    // Appended only after the size check, so content never grows past the limit; a document of
    // exactly that size is accepted.
    content.append(block, count);
  }
  reader.close();
  return read;
}

bool parser::run_expat(const std::string& path, const std::string& content, XML_StartElementHandler start,
                       XML_EndElementHandler end, void* user_data) {
  abort = false;
  depth = 0;
  std::unique_ptr<XML_ParserStruct, expat_free> expat(XML_ParserCreate(nullptr));
  if (!expat) {
    out << s_parse_file << " can't create an expat parser." << std::endl;
    return false;
  }
  XML_SetUserData(expat.get(), user_data);
  XML_SetElementHandler(expat.get(), start, end);
  XML_SetCharacterDataHandler(expat.get(), character_data_handler);
  // the size is at most max_file_size(), well within an int
  if (XML_Parse(expat.get(), content.data(), static_cast<int>(content.size()), 1) == XML_STATUS_ERROR) {
    out << s_parse_file << " in file " << kolm::sout(path) << " " << XML_ErrorString(XML_GetErrorCode(expat.get()))
        << " at line " << XML_GetCurrentLineNumber(expat.get()) << std::endl;
    return false;
  }
  // Expat's handlers return nothing, so a refusal only sets abort and later elements are ignored
  // while expat reads on to the end. A well-formed document can therefore still fail here.
  if (abort) return false;
  if (verbose) out << s_parse_file << " parse file " << kolm::sout(path) << " done." << std::endl;
  return true;
}

// A name in tags opens a node under current, which becomes the new current. Another name only
// leaves its attributes in atts for end_element, which builds the record once its text is
// complete.
void parser::start_element(void* user_data, const XML_Char* a_name, const XML_Char** a_atts) {
  parser& p = *static_cast<parser*>(user_data);
  if (p.abort) return;
  const char prefix[] = "startelement :";
  std::string name(a_name);
  p.depth++;
  p.value.clear();
  if (p.depth > max_depth()) {
    p.out << prefix << " for element " << kolm::sout(name) << " nested deeper than " << max_depth() << " elements."
          << std::endl;
    p.abort = true;
    return;
  }

  bool is_tag = false;
  for (const std::string& t : p.tags) {
    if (t == name) {
      is_tag = true;
      break;
    }
  }

  attribute_list list;
  std::size_t count = 0;
  for (const XML_Char** a = a_atts; a && a[0] && a[1]; a += 2) ++count;
  list.reserve(count);
  for (const XML_Char** a = a_atts; a && a[0] && a[1]; a += 2) list.emplace_back(a[0], a[1]);

  if (is_tag) {
    if (p.current && p.current->depth > p.depth) {
      p.out << prefix << " for element " << kolm::sout(name) << " tag with a delta depth of "
            << (p.depth - p.current->depth) << std::endl;
      p.abort = true;
      return;
    }
    if (!p.current && p.depth != 1) {
      p.out << prefix << " no tag with a depth of " << p.depth << std::endl;
      p.abort = true;
      return;
    }
    tree* t = p.factory.create(name, list, p.current);
    if (!t) {
      p.out << prefix << " can't create a tree for tag " << kolm::sout(name) << std::endl;
      p.abort = true;
      return;
    }
    // A tree deletes its children, so linking hands the node over; the root has no parent and goes
    // to top instead. Its depth must be set before the next callback compares against it.
    if (p.current) p.current->add_child(t);
    t->depth = p.depth;
    p.current = t;
    if (!p.top) p.top.reset(t);
    return;
  }

  if (!p.current) {
    p.out << prefix << " for element " << kolm::sout(name) << " non-tag without some parent tag." << std::endl;
    p.abort = true;
    return;
  }
  // With the current tag at depth 1, a record may stand only at depth 2. One at depth 3 lies
  // inside another record: d is 2 and it is refused, since records do not nest.
  int d = p.depth - p.current->depth;
  if (d > 1) {
    p.out << prefix << " for element " << kolm::sout(name) << " grand child of a tag." << std::endl;
    p.abort = true;
    return;
  }
  if (d != 1) {
    p.out << prefix << " for element " << kolm::sout(name) << " non-tag with a delta depth of " << d << std::endl;
    p.abort = true;
    return;
  }
  p.atts = std::move(list);
}

void parser::end_element(void* user_data, const XML_Char* a_name) {
  parser& p = *static_cast<parser*>(user_data);
  if (p.abort) return;
  if (!p.current) {
    p.depth--;
    return;
  }
  if (p.depth == p.current->depth) {
    bool keep = false;
    bool go_on = p.visit_end_element(*p.current, keep);
    // The node is deleted when dropped goes out of scope, after its parent has stopped listing it
    // and current has moved up. For a root, current becomes null and no tree is left.
    if (!keep) {
      tree* t = p.current;
      tree* parent = t->parent;
      // out of the parser's or its parent's hands, then gone
      std::unique_ptr<tree> dropped(t == p.top.get() ? p.top.release() : t);
      if (parent) parent->remove_child(t);
      p.current = parent;
    } else if (p.current->parent) {
      // This parent is the one the factory stored in the node; if it were left null, current would
      // stay on a closed tag. A kept root has no parent and stays current, which is how top_tree
      // finds it.
      p.current = p.current->parent;
    }
    // A visitor that returns false makes the whole load fail, and the tree built so far is
    // deleted.
    if (!go_on) p.abort = true;
  } else if (p.depth == p.current->depth + 1) {
    // moved, not copied: the next element sets both afresh
    p.current->add_element(a_name, std::move(p.atts), std::move(p.value));
    p.atts.clear();
    p.value.clear();
    p.depth--;
    return;
  } else {
    p.out << "end_element :"
          << " problem for element " << kolm::sout(a_name) << " : delta depth of " << (p.depth - p.current->depth)
          << std::endl;
    p.abort = true;
  }
  p.depth--;
}

// Expat may hand over one text in several pieces, so this appends. Line breaks and tabs count as
// control characters: "a", newline, "b" becomes "ab", while spaces stay.
void parser::character_data_handler(void* user_data, const XML_Char* bytes, int length) {
  parser& p = *static_cast<parser*>(user_data);
  for (int i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (!is_control(c)) p.value += static_cast<char>(c);
  }
}

parser::reference_result parser::solve_reference(tree& a_tree, bool compressed) {
  std::string file;
  if (a_tree.tag_name == "reference" && a_tree.attribute_value("", "file", file)) {
    std::string unused;
    if (!a_tree.attribute_value("", "package", unused)) {
      std::string dir = kolm::dir_name(file);
      // With "/data" last in dirs, "geo/a.xml" becomes "/data/geo/a.xml". A name whose directory
      // starts with "/" or "$" is kept, as is that of a reference with a package attribute.
      if ((dir.empty() || (dir[0] != '$' && dir[0] != '/')) && !dirs.empty() && !dirs.back().empty()) {
        file = dirs.back() + "/" + file;
      }
    }
    std::string text;
    bool optional = false;
    if (a_tree.attribute_value("", "optional", text)) {
      bool b = false;
      optional = kolm::to(text, b) && b;
    }
    if (optional) {
      if (file_opener) {
        bool present = false;
        // An opener that cannot tell fails the load instead of passing the file for absent.
        if (!file_opener->exists(file, present)) return reference_result::failed;
        if (!present) return reference_result::done;
      } else {
        std::string expanded = file;
        kolm::expand_vars(expanded);
        // a name that is there but no regular file is left to the load,
        // which refuses it with its line
        struct stat st;
        if (::stat(expanded.c_str(), &st) != 0) return reference_result::done;
        if (S_ISREG(st.st_mode) && ::access(expanded.c_str(), R_OK) != 0) return reference_result::done;
      }
    }
    // A reference that already has children is not loaded again. A referenced file resolves its
    // own references during its load, and the outer walk then passes through those nodes a second
    // time.
    if (a_tree.children.empty()) {
      // The temporary parser starts with empty tags and m_loading, so both are copied; without
      // m_loading, a file that refers back to one further up would not be recognised.
      parser sub(factory, out, verbose);
      sub.tags = tags;
      sub.m_loading = m_loading;
      std::string real;
      if (file_opener) {
        if (!file_opener->resolve(file, a_tree.attributes, real)) return reference_result::failed;
      } else {
        real = file;
        if (!kolm::expand_vars(real)) real.clear();
      }
      std::string key = canonical(real);
      for (const std::string& loading : m_loading) {
        if (loading == key) {
          out << "solve_references :"
              << " reference to " << kolm::sout(file) << " is already being loaded." << std::endl;
          return reference_result::failed;
        }
      }
      bool loaded;
      if (file_opener) {
        std::string dir = kolm::dir_name(real);
        if (dir.empty()) dir = kolm::dir_name(file);
        // Relative names in the referenced file start from its own directory. load_file is told
        // neither to push a directory nor to use an opener, as both steps are done here.
        sub.dirs.push_back(dir);
        loaded = sub.load_file(real, compressed, false, false);
      } else {
        loaded = sub.load_file(file, compressed, true, true);
      }
      if (!loaded) return reference_result::failed;
      tree* t = sub.top_tree();
      if (!t) return reference_result::failed;
      // the tree moves from the temporary parser into this one
      if (sub.top.get() == t) static_cast<void>(sub.top.release());
      sub.current = nullptr;
      t->parent = &a_tree;
      a_tree.add_child(t);
    }
  }
  return reference_result::walk;
}

bool parser::solve_references(tree& a_tree, bool compressed) {
  // depth first, each node before its children (a reference's loaded tree
  // among them), with a list of our own: tags may nest to any depth
  struct level {
    tree* node;
    std::size_t next;  // the child to visit next
  };
  reference_result r = solve_reference(a_tree, compressed);
  if (r != reference_result::walk) return r == reference_result::done;
  std::vector<level> path(1, level{&a_tree, 0});
  while (!path.empty()) {
    level& top_level = path.back();
    if (top_level.next >= top_level.node->children.size()) {
      path.pop_back();
      continue;
    }
    // next moves on before the push_back below, which may move the levels and leave top_level
    // dangling. The child is solved before it is pushed, so a tree just loaded is among its
    // children when the walk gets there.
    tree* child = top_level.node->children[top_level.next++];
    r = solve_reference(*child, compressed);
    if (r == reference_result::failed) return false;
    if (r == reference_result::walk) path.push_back(level{child, 0});
  }
  return true;
}

}  // namespace xml
}  // namespace tarn
