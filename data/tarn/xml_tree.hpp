#ifndef TARN_DATA_XML_TREE_HPP
#define TARN_DATA_XML_TREE_HPP

// The trees the XML reader builds: tag nodes nest; every other element is a
// flat record (name, attributes, text) of the tag node that encloses it.

#include <string>
#include <utility>
#include <vector>

#include "core/class_name.hpp"

namespace tarn {
namespace xml {

// (name, value) pairs in document order
typedef std::pair<std::string, std::string> attribute;
typedef std::vector<attribute> attribute_list;

class element {
 public:
  virtual ~element() {}

 public:
  element(const std::string& a_name, const attribute_list& a_attributes, const std::string& a_value)
      : name(a_name), attributes(a_attributes), value(a_value) {}
  // takes the attributes and the text over: an element may carry a million
  element(const std::string& a_name, attribute_list&& a_attributes, std::string&& a_value)
      : name(a_name), attributes(std::move(a_attributes)), value(std::move(a_value)) {}
  element(const element&) = default;
  element& operator=(const element&) = default;

 public:
  std::string name;
  attribute_list attributes;
  std::string value;  // character data without its control characters
};

class factory;

class tree {
 public:
  KOLM_CLASS_NAME("tarn::xml::tree")

 public:
  virtual ~tree();
  KOLM_CLASS_CAST_ROOT(tree)
  virtual bool invalidate() { return true; }

 public:
  tree(const std::string& a_tag_name, xml::factory& a_factory, tree* a_parent);
  tree(const tree&) = delete;
  tree& operator=(const tree&) = delete;

  void add_child(tree* child) { children.push_back(child); }
  // takes child out of the children without deleting it; false when absent
  bool remove_child(tree* child);
  void add_element(const std::string& name, const attribute_list& atts, const std::string& value);
  void add_element(const std::string& name, attribute_list&& atts, std::string&& value);
  void clear();
  // with an empty element name, this tag's own attributes
  bool attribute_value(const std::string& element_name, const std::string& attribute_name, std::string& value) const;

 public:
  std::string tag_name;
  xml::factory& factory;
  tree* parent;
  std::vector<tree*> children;
  std::vector<element*> elements;
  attribute_list attributes;
  std::string file;  // for the root of a file: the path given to load it
  int depth;         // in its file, the root being 1
};

class factory {
 public:
  virtual ~factory() {}
  // a new tree, or null to refuse the tag; the caller links it to parent
  virtual tree* create(const std::string& tag_name, const attribute_list& atts, tree* parent) = 0;
};

class default_factory : public virtual factory {
 public:
  ~default_factory() override {}
  tree* create(const std::string& tag_name, const attribute_list& atts, tree* parent) override;

 public:
  default_factory() {}
  default_factory(const default_factory&) = delete;
  default_factory& operator=(const default_factory&) = delete;
};

}  // namespace xml
}  // namespace tarn

#endif
