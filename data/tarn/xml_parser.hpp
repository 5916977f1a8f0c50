#ifndef TARN_DATA_XML_PARSER_HPP
#define TARN_DATA_XML_PARSER_HPP

// Reads an XML file with expat into a tree: the elements named in `tags`
// become tree nodes, every other element a flat record of the enclosing tag
// node. A "reference" tag (when listed) pulls another file into the tree.

#include "data/file_reader.hpp"
#include "data/tarn/xml_tree.hpp"

#include <expat.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tarn {
namespace xml {

// Maps the paths of referenced files to real files.
class file_opener {
 public:
  virtual ~file_opener() {}
  virtual bool resolve(const std::string& path, const attribute_list& atts, std::string& real_path) = 0;
  // true when it could tell, with the answer in present
  virtual bool exists(const std::string& path, bool& present) = 0;
};

class parser {
 public:
  virtual ~parser();
  // false stops the parse; keep false drops the tag node
  virtual bool visit_end_element(tree& a_tree, bool& keep) {
    (void)a_tree;
    keep = true;
    return true;
  }
  virtual bool solve_references(tree& a_tree, bool compressed);

 public:
  parser(xml::factory& a_factory, std::ostream& a_out, bool a_verbose);
  parser(const parser&) = delete;
  parser& operator=(const parser&) = delete;

  bool load_file(const std::string& path, bool compressed, bool push_dir, bool use_opener);
  bool parse_file(const std::string& path, XML_StartElementHandler start, XML_EndElementHandler end, void* user_data,
                  bool compressed);

  static void start_element(void* user_data, const XML_Char* name, const XML_Char** atts);
  static void end_element(void* user_data, const XML_Char* name);
  static void character_data_handler(void* user_data, const XML_Char* bytes, int length);

  // the tree of the last load, owned by the parser; null when none
  tree* top_tree() const { return current; }

  // The most bytes one file may hold: a larger file is refused with a line
  // before its tree grows (a tree costs many times the bytes of its file).
  static std::uint64_t max_file_size() { return std::uint64_t(16) << 20; }
  // The deepest nesting of elements read: a tag node costs about 340 bytes,
  // so deeper files are refused with a line before they take more memory
  // than the largest flat file does.
  static int max_depth() { return 200000; }

 public:
  xml::factory& factory;
  std::ostream& out;
  bool verbose;
  std::vector<std::string> tags;
  std::unique_ptr<tree> top;  // the root of the tree being built
  tree* current;
  attribute_list atts;
  std::string value;
  tarn::xml::file_opener* file_opener;
  std::unique_ptr<kolm::file::reader> compressed_reader;
  int depth;
  bool abort;
  std::deque<std::string> dirs;

 private:
  void delete_tree();
  bool too_large(const std::string& path);
  bool read_document(const std::string& path, bool compressed, std::string& content);
  bool read_uncompressed(const std::string& path, std::string& content);
  bool run_expat(const std::string& path, const std::string& content, XML_StartElementHandler start,
                 XML_EndElementHandler end, void* user_data);
  // the reference of this node alone, when it is one; done: the node is
  // settled without a walk through its children
  enum class reference_result { failed, done, walk };
  reference_result solve_reference(tree& a_tree, bool compressed);
  // the files being loaded, this one and those that referenced it, so that
  // a reference cycle is refused instead of loaded without end
  std::vector<std::string> m_loading;
};

}  // namespace xml
}  // namespace tarn

#endif
