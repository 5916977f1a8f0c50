/*
 * Copies, releases, fills and prints a tagged value, with the type code deciding which union
 * member is live. Text and arrays are owned through raw pointers, so copying duplicates them and
 * reset() deletes them, while addresses are copied as they are. Since reset() reads the current
 * code to choose what to delete, a setter must call it before storing a new code.
 */
#include "core/value.hpp"

#include <cstring>

#include "core/strings.hpp"

namespace kolm {

namespace {

// Calls f with a reference to the array pointer of d for the array kinds;
// false for every other code.
template <class D, class F>
bool on_array(std::int32_t t, D& d, F&& f) {
  // Copying, releasing and printing arrays all go through this switch, so a new array kind needs
  // its case here.
  switch (t) {
    case value::type_array_ushort: f(d.u_array_ushort); return true;
    case value::type_array_short: f(d.u_array_short); return true;
    case value::type_array_uint: f(d.u_array_uint); return true;
    case value::type_array_int: f(d.u_array_int); return true;
    case value::type_array_uint64: f(d.u_array_uint64); return true;
    case value::type_array_int64: f(d.u_array_int64); return true;
    case value::type_array_float: f(d.u_array_float); return true;
    case value::type_array_double: f(d.u_array_double); return true;
    case value::type_array_bool: f(d.u_array_bool); return true;
    case value::type_array_string: f(d.u_array_string); return true;
    default: return false;
  }
}

// Null stays null, which covers a missing label and a payload already reset.
template <class T>
T* copied(const T* p) {
  return p ? new T(*p) : nullptr;
}

// The payload of from, deep-copied for the owning kinds.
value::data_t copy_data(std::int32_t t, const value::data_t& from) {
  // The plain copy is enough for numbers, booleans and addresses; for owning kinds it still shares
  // the pointer until the next lines replace it.
  value::data_t d = from;
  if (t == value::type_string) d.u_string = copied(from.u_string);
  // The pointer is taken by reference so that the union member itself is replaced.
  on_array(t, d, [](auto*& a) { a = copied(a); });
  return d;
}

}  // namespace

// data() value-initialises the payload: every byte of it zero
value::value() : label(nullptr), type(type_none), data() {}

value::value(double v) : label(nullptr), type(type_double), data() { data.u_double = v; }

value::value(const std::string& v) : label(nullptr), type(type_string), data() { data.u_string = new std::string(v); }

// The label is deleted separately because reset() leaves it alone.
value::~value() {
  delete label;
  reset();
}

value::value(const value& from) : label(copied(from.label)), type(from.type), data(copy_data(from.type, from.data)) {}

value& value::operator=(const value& from) {
  if (&from == this) return *this;
  // copy everything first: from may be owned by what is released below
  std::string* new_label = copied(from.label);
  std::int32_t new_type = from.type;
  data_t new_data = copy_data(from.type, from.data);
  delete label;
  reset();
  label = new_label;
  type = new_type;
  data = new_data;
  return *this;
}

// Zeroing the payload after the deletes makes a second reset() harmless, since deleting null does
// nothing. A text value that was reset keeps code 51 with a null pointer, which the copying and
// printing code accepts.
void value::reset() {
  if (type == type_string) delete data.u_string;
  on_array(type, data, [](auto* a) { delete a; });
  data = data_t();
}

bool value::set(const std::vector<unsigned int>& dims, const std::vector<double>& doubles) {
  // the doubles may belong to this value's own array: take them first
  std::vector<double> from(doubles);
  reset();
  std::size_t count = 0;
  if (!array_count(dims, count)) {
    // The old payload is already gone, so the code must not go on naming its kind.
    type = type_none;
    return false;
  }
  type = type_array_double;
  data.u_array_double = new array<double>(dims);
  std::vector<double>& to = data.u_array_double->vector();
  // Stops at the shorter list: with six elements and four doubles the last two elements keep what
  // the array's constructor gave them, and surplus doubles are dropped.
  for (std::size_t i = 0; i < to.size() && i < from.size(); ++i) to[i] = from[i];
  return true;
}

void value::set_none() {
  reset();
  type = type_none;
}

// The old payload must go first: with the code already changed to a double, reset() would leave an
// owned text or array undeleted.
void value::set_double(double v) {
  reset();
  type = type_double;
  data.u_double = v;
}

void value::set_uint(std::uint32_t v) {
  reset();
  type = type_uint;
  data.u_uint = v;
}

std::string value::to_string(const value& v) {
  // 16 characters hold every number of the 16- and 32-bit kinds and every
  // "%g"; the 64-bit kinds need up to 20 ("-9223372036854775808").
  const int max = 16;
  const int max64 = 20;
  std::string s;
  switch (v.type) {
    case type_none: sprintf(s, 5, "(nil)"); return s;
    case type_ushort: sprintf(s, max, "%u", static_cast<unsigned int>(v.data.u_ushort)); return s;
    case type_short: sprintf(s, max, "%d", static_cast<int>(v.data.u_short)); return s;
    case type_uint: sprintf(s, max, "%u", v.data.u_uint); return s;
    case type_int: sprintf(s, max, "%d", v.data.u_int); return s;
    case type_uint64: sprintf(s, max64, "%llu", static_cast<unsigned long long>(v.data.u_uint64)); return s;
    case type_int64: sprintf(s, max64, "%lld", static_cast<long long>(v.data.u_int64)); return s;
    case type_float: sprintf(s, max, "%g", static_cast<double>(v.data.u_float)); return s;
    // The longest results have a sign, six digits, a point and a three-digit exponent, as in
    // "-1.23457e-308" with 13 characters.
    case type_double: sprintf(s, max, "%g", v.data.u_double); return s;
    case type_bool:
      if (v.data.u_bool)
        sprintf(s, 5, "true");
      else
        sprintf(s, 5, "false");
      return s;
    // The pointer is null after a reset() that kept the code.
    case type_string: return v.data.u_string ? *v.data.u_string : std::string();
    case type_void_star:
    case type_double_star:
    case type_float_star:
    case type_int_star:
      sprintf(s, max, "0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(v.data.u_address)));
      return s;
    default: break;
  }
  // This text remains for a code that is neither handled above nor an array kind; an array kind
  // whose pointer is null gives an empty text instead.
  std::string text = "unknow";
  on_array(v.type, v.data, [&text](const auto* a) { text = a ? tos(a->vector(), "\n") : std::string(); });
  return text;
}

}  // namespace kolm
