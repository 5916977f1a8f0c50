#include "data/tarn/xml_tree.hpp"

#include "core/strings.hpp"

#include <algorithm>

namespace tarn {
namespace xml {

tree::tree(const std::string& a_tag_name, xml::factory& a_factory, tree* a_parent)
    : tag_name(a_tag_name), factory(a_factory), parent(a_parent), depth(0) {}

tree::~tree() { clear(); }

bool tree::remove_child(tree* child) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (*it == child) {
      children.erase(it);
      return true;
    }
  }
  return false;
}

void tree::add_element(const std::string& name, const attribute_list& atts, const std::string& value) {
  elements.push_back(new element(name, atts, value));
}

void tree::add_element(const std::string& name, attribute_list&& atts, std::string&& value) {
  elements.push_back(new element(name, std::move(atts), std::move(value)));
}

void tree::clear() {
  attributes.clear();
  // out of the lists first, then deleted: nothing is deleted while it is
  // still listed. The subtrees are taken apart here, node by node in
  // document order, so that a deep tree costs this list, not the stack
  std::vector<tree*> pending;
  pending.swap(children);
  std::reverse(pending.begin(), pending.end());
  std::vector<element*> old_elements;
  old_elements.swap(elements);
  for (element* e : old_elements) delete e;
  while (!pending.empty()) {
    tree* t = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), t->children.rbegin(), t->children.rend());
    t->children.clear();
    delete t;  // its own clear finds no children left
  }
}

bool tree::attribute_value(const std::string& element_name, const std::string& attribute_name,
                           std::string& value) const {
  value.clear();
  if (element_name.empty()) {
    for (const attribute& a : attributes) {
      if (a.first == attribute_name) {
        value = a.second;
        return true;
      }
    }
    return false;
  }
  for (const element* e : elements) {
    if (e->name != element_name) continue;
    for (const attribute& a : e->attributes) {
      if (a.first == attribute_name) {
        value = a.second;
        return true;
      }
    }
  }
  return false;
}

tree* default_factory::create(const std::string& tag_name, const attribute_list& atts, tree* parent) {
  tree* t = new tree(tag_name, *this, parent);
  t->attributes = atts;
  return t;
}

}  // namespace xml
}  // namespace tarn
