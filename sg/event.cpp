/*
 * Gives the four concrete events their class names and a cast that answers to that name alone,
 * through one shared helper. Each name is built on the first call and the same string is returned
 * afterwards.
 */
#include "sg/event.hpp"

#include "core/strings.hpp"

namespace kolm {
namespace sg {

namespace {
// Answers the object for its own class name only.
template <class E>
void* own_only(const E* self, const std::string& a_class) {
  // cast is const yet returns a plain void pointer, hence the const_cast. The pointer holds an E*,
  // so the caller must convert it back to exactly that type.
  return rcmp(a_class, E::s_class()) ? static_cast<void*>(const_cast<E*>(self)) : nullptr;
}
}  // namespace

const std::string& size_event::s_class() {
  static const std::string s_v("kolm::sg::size_event");
  return s_v;
}
void* size_event::cast(const std::string& a_class) const { return own_only(this, a_class); }

const std::string& down_event::s_class() {
  static const std::string s_v("kolm::sg::down_event");
  return s_v;
}
void* down_event::cast(const std::string& a_class) const { return own_only(this, a_class); }

const std::string& up_event::s_class() {
  static const std::string s_v("kolm::sg::up_event");
  return s_v;
}
void* up_event::cast(const std::string& a_class) const { return own_only(this, a_class); }

const std::string& move_event::s_class() {
  static const std::string s_v("kolm::sg::move_event");
  return s_v;
}
void* move_event::cast(const std::string& a_class) const { return own_only(this, a_class); }

}  // namespace sg
}  // namespace kolm
