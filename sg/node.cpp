#include "sg/node.hpp"

#include "sg/search_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

const std::string& node::s_class() {
  static const std::string s_v("kolm::sg::node");
  return s_v;
}

void* node::cast(const std::string& a_class) const {
  if (rcmp(a_class, s_class())) return const_cast<node*>(this);
  return nullptr;
}

void node::search(search_action& action) {
  switch (action.what()) {
    case 0:
      if (cast(action.class_name())) action.objs().push_back(this);
      break;
    case 1:
      if (action.target() == this) {
        action.path().push_back(this);
        action.set_done(true);
      }
      break;
    case 2:
      if (cast(action.class_name())) {
        action.paths().push_back(action.path());
        action.paths().back().push_back(this);
      }
      break;
    default:
      break;
  }
}

bool node::write(write_action& action) {
  if (!action.beg_node(*this)) return false;
  if (!write_fields(action)) return false;
  return action.end_node(*this);
}

bool node::write_fields(write_action& action) {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (!m_fields[i]->write(action.buffer())) {
      action.out() << "node::write_fields :"
                   << " field.write() failed"
                   << " for field index " << i << " of node class " << s_cls() << "." << std::endl;
      return false;
    }
  }
  return true;
}

}  // namespace sg
}  // namespace kolm
