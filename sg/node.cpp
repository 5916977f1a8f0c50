/*
 * Keeps a node's registry of fields and supplies the default search and write traversals.
 * Constructors fill the registry through add_field, and write_fields later walks it in the same
 * order, between the action's beg_node and end_node. A nonzero m_heap_capacity tells which member
 * of the union is live, the inline offsets or the owned block.
 */
#include "sg/node.hpp"

#include "sg/search_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

node::~node() {
  if (on_heap()) delete[] m_heap;
}

void node::add_field(field* a_field) {
  if (!on_heap()) {
    const std::ptrdiff_t offset = reinterpret_cast<const char*>(a_field) - reinterpret_cast<const char*>(this);
    // A fifth field, or an offset that does not fit 32 bits, falls through to the block.
    if (m_field_count < s_inline_fields && offset >= INT32_MIN && offset <= INT32_MAX) {
      m_inline[m_field_count++] = int32_t(offset);
      return;
    }
    // from here on, plain pointers in a block of their own
    const uint32_t capacity = 2 * s_inline_fields;
    field** block = new field*[capacity];
    for (uint32_t i = 0; i < m_field_count; ++i) block[i] = field_at(i);
    // m_heap shares its storage with m_inline, so all the offsets must be read before this
    // assignment overwrites them.
    m_heap = block;
    m_heap_capacity = capacity;
  } else if (m_field_count == m_heap_capacity) {
    field** block = new field*[std::size_t(2) * m_heap_capacity];
    for (uint32_t i = 0; i < m_field_count; ++i) block[i] = m_heap[i];
    delete[] m_heap;
    m_heap = block;
    m_heap_capacity *= 2;
  }
  m_heap[m_field_count++] = a_field;
}

void node::search(search_action& action) { search_self(action); }

void node::search_self(search_action& action) {
  switch (action.what()) {
    case 0:
      if (cast(action.class_name())) action.objs().push_back(this);
      break;
    case 1:
      if (action.target() == this) {
        action.path().push_back(this);
        // noderef::search sees done and does not pop, so the finished path ends at the target.
        action.set_done(true);
      }
      break;
    case 2:
      if (cast(action.class_name())) {
        // The node is appended to the stored copy only, so the action's own path is unchanged for
        // the nodes searched next.
        action.paths().push_back(action.path());
        action.paths().back().push_back(this);
      }
      break;
    default: break;
  }
}

bool node::write(write_action& action) {
  if (!action.beg_node(*this)) return false;
  if (!write_fields(action)) return false;
  return action.end_node(*this);
}

bool node::write_fields(write_action& action) {
  for (std::size_t i = 0; i < m_field_count; ++i) {
    if (!field_at(i)->write(action.buffer())) {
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
