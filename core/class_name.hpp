#ifndef KOLM_CORE_CLASS_NAME_HPP
#define KOLM_CORE_CLASS_NAME_HPP

// Classes name themselves: s_class() is the qualified name, cast(name) is
// the object when the name is its own class's and otherwise the parent's
// answer, s_cls() the name through the object. These write the three in one
// place; a class puts each where it declares that member.
//
//   KOLM_CLASS_NAME("kolm::sg::group")          static s_class() only
//   KOLM_CLASS_CAST(group, node)                 cast(), deferring to node
//   KOLM_CLASS_CAST2(image_button, a, b)         cast() of a class with two
//                                                bases: seen as the base asked for
//   KOLM_CLASS_CAST_ROOT(node)                   cast() of a root class (virtual):
//                                                its own name, else null
//   KOLM_CLASS_CAST_ONLY(up_event)               cast() overriding, own name only
//                                                (events, timers answer no parent)
//   KOLM_CLASS_CLS()                             s_cls() through s_class()
//   KOLM_CLASS_CLS_ROOT()                        the same, declared by a root class
//   KOLM_CLASS("kolm::sg::group", group, node)   all three of a one-base class

#include <string>

#include "core/strings.hpp"

namespace kolm {
namespace detail {
// The object a const cast member answers with: it hands out a plain pointer.
template <class T>
inline void* mutable_self(const T* a_self) {
  return const_cast<T*>(a_self);
}
}  // namespace detail
}  // namespace kolm

#define KOLM_CLASS_NAME(a_name)           \
  static const std::string& s_class() {   \
    static const std::string s_v(a_name); \
    return s_v;                           \
  }

#define KOLM_CLASS_CAST(a_self, a_parent)                                                            \
  void* cast(const std::string& a_class) const override {                                            \
    if (::kolm::rcmp(a_class, a_self::s_class())) return ::kolm::detail::mutable_self<a_self>(this); \
    return a_parent::cast(a_class);                                                                  \
  }

#define KOLM_CLASS_CAST2(a_self, a_first, a_second)                                                  \
  void* cast(const std::string& a_class) const override {                                            \
    if (::kolm::rcmp(a_class, a_self::s_class())) return ::kolm::detail::mutable_self<a_self>(this); \
    if (void* p = a_first::cast(a_class)) return p;                                                  \
    return a_second::cast(a_class);                                                                  \
  }

#define KOLM_CLASS_CAST_ROOT(a_self)                                                                 \
  virtual void* cast(const std::string& a_class) const {                                             \
    if (::kolm::rcmp(a_class, a_self::s_class())) return ::kolm::detail::mutable_self<a_self>(this); \
    return nullptr;                                                                                  \
  }

#define KOLM_CLASS_CAST_ONLY(a_self)                                                                 \
  void* cast(const std::string& a_class) const override {                                            \
    if (::kolm::rcmp(a_class, a_self::s_class())) return ::kolm::detail::mutable_self<a_self>(this); \
    return nullptr;                                                                                  \
  }

#define KOLM_CLASS_CLS() \
  const std::string& s_cls() const override { return s_class(); }

#define KOLM_CLASS_CLS_ROOT() \
  virtual const std::string& s_cls() const { return s_class(); }

#define KOLM_CLASS(a_name, a_self, a_parent) \
  KOLM_CLASS_NAME(a_name)                    \
  KOLM_CLASS_CAST(a_self, a_parent)          \
  KOLM_CLASS_CLS()

#endif
