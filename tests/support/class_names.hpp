#ifndef PW_TEST_CLASS_NAMES_HPP
#define PW_TEST_CLASS_NAMES_HPP

// Class-name checks as rows of a table. A row gives a class's qualified name
// exactly as it must answer, makes one object of it, and names the parents it
// answers for (each must give its own subobject) and the names it must not
// answer. A folder's table file lists its rows and instantiates the one test:
//
//   const pw::test::class_row rows[] = {
//       pw::test::class_row_of<kolm::sg::group, kolm::sg::node>("kolm::sg::group"),
//       pw::test::class_row_of<kolm::sg::text_freetype, kolm::sg::node>("kolm::sg::text_freetype")
//           .refusing({"kolm::sg::base_text"}),
//       pw::test::class_row_of<kolm::cbk::timer, kolm::sg::acbk, kolm::sg::cbk>(
//           "kolm::cbk::timer", [] { return new kolm::cbk::timer(...); }),
//   };
//   INSTANTIATE_TEST_SUITE_P(sg, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
//
//   pw::test::class_name_row<kolm::sg::frustum>("kolm::sg::frustum"),  // a name only
//
// For each row the test checks s_class(), s_cls() through the object (when the
// class has one), cast to its own name (the object itself, also through each
// parent's cast), cast to each parent's name (the parent subobject), each
// refused name and an unknown name (null).

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pw::test {

class class_row;
using class_check = std::function<void(const class_row&)>;

class class_row {
 public:
  class_row(std::string name, class_check check) : m_name(std::move(name)), m_cls(m_name), m_check(std::move(check)) {}

  // names the object must answer null for (a parent skipped on purpose, or a
  // class that answers only its own name)
  class_row& refusing(std::vector<std::string> names) {
    m_refused = std::move(names);
    return *this;
  }
  // what s_cls() answers when it is not the class's own name (a class that
  // keeps its parent's s_cls)
  class_row& answering_cls(std::string cls) {
    m_cls = std::move(cls);
    return *this;
  }

  // a class that names itself but leaves cast to its parent: its own name is
  // not answered
  class_row& not_answering_own_name() {
    m_answers_own = false;
    return *this;
  }

  const std::string& name() const { return m_name; }
  bool answers_own() const { return m_answers_own; }
  const std::string& cls() const { return m_cls; }
  const std::vector<std::string>& refused() const { return m_refused; }
  void check() const { m_check(*this); }

 private:
  std::string m_name;
  std::string m_cls;
  std::vector<std::string> m_refused;
  bool m_answers_own = true;
  class_check m_check;
};

namespace class_names_detail {

template <class T, class = void>
struct has_s_cls : std::false_type {};
template <class T>
struct has_s_cls<T, std::void_t<decltype(std::declval<const T&>().s_cls())>> : std::true_type {};

inline const std::string& unknown_name() {
  static const std::string s_v("kolm::no_such_class");
  return s_v;
}

template <class T, class P>
void check_parent(const T& object, const void* own) {
  const P& parent = object;
  SCOPED_TRACE("parent " + P::s_class());
  EXPECT_EQ(object.cast(P::s_class()), static_cast<const void*>(&parent)) << "the parent subobject";
  // the class's own name through the parent's cast (the virtual call)
  EXPECT_EQ(parent.cast(T::s_class()), own);
}

}  // namespace class_names_detail

// A row of class T answering for the parents P... ; the object is made by
// `make` (returning a new T, owned by the check).
template <class T, class... P, class Make>
class_row class_row_of(std::string name, Make make) {
  return class_row(std::move(name), [make](const class_row& row) {
    std::unique_ptr<T> owned(make());
    ASSERT_NE(owned, nullptr);
    const T& object = *owned;
    EXPECT_EQ(T::s_class(), row.name());
    if constexpr (class_names_detail::has_s_cls<T>::value) {
      EXPECT_EQ(object.s_cls(), row.cls());
    }
    const void* own = row.answers_own() ? static_cast<const void*>(&object) : nullptr;
    EXPECT_EQ(object.cast(row.name()), own) << "cast to its own name";
    (class_names_detail::check_parent<T, P>(object, own), ...);
    for (const std::string& n : row.refused()) EXPECT_EQ(object.cast(n), nullptr) << n;
    EXPECT_EQ(object.cast(class_names_detail::unknown_name()), nullptr);
    EXPECT_EQ(object.cast(""), nullptr);
  });
}

template <class T, class... P>
class_row class_row_of(std::string name) {
  return class_row_of<T, P...>(std::move(name), [] { return new T(); });
}

// A class known by its name only (no object is ever made of it).
template <class T>
class_row class_name_row(std::string name) {
  return class_row(std::move(name), [](const class_row& row) { EXPECT_EQ(T::s_class(), row.name()); });
}

// The test name of a row: its class name with letters, digits and '_' kept.
inline std::string class_row_name(const ::testing::TestParamInfo<class_row>& info) {
  std::string s;
  for (char c : info.param.name()) {
    s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return s;
}

inline void PrintTo(const class_row& row, std::ostream* os) { *os << row.name(); }

}  // namespace pw::test

class class_names : public ::testing::TestWithParam<pw::test::class_row> {};

TEST_P(class_names, answer_their_names) { GetParam().check(); }

#endif
