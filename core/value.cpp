#include "core/value.hpp"

#include <cstring>

#include "core/strings.hpp"

namespace kolm {

namespace {

template <class T>
array<T>* copy_array(const array<T>* a) {
  return a ? new array<T>(*a) : nullptr;
}

// The payload of from, deep-copied for the owning kinds.
value::data_t copy_data(std::int32_t t, const value::data_t& from) {
  value::data_t d;
  std::memset(&d, 0, sizeof(d));
  switch (t) {
    case value::type_string:
      d.u_string = from.u_string ? new std::string(*from.u_string) : nullptr;
      break;
    case value::type_array_ushort: d.u_array_ushort = copy_array(from.u_array_ushort); break;
    case value::type_array_short: d.u_array_short = copy_array(from.u_array_short); break;
    case value::type_array_uint: d.u_array_uint = copy_array(from.u_array_uint); break;
    case value::type_array_int: d.u_array_int = copy_array(from.u_array_int); break;
    case value::type_array_uint64: d.u_array_uint64 = copy_array(from.u_array_uint64); break;
    case value::type_array_int64: d.u_array_int64 = copy_array(from.u_array_int64); break;
    case value::type_array_float: d.u_array_float = copy_array(from.u_array_float); break;
    case value::type_array_double: d.u_array_double = copy_array(from.u_array_double); break;
    case value::type_array_bool: d.u_array_bool = copy_array(from.u_array_bool); break;
    case value::type_array_string: d.u_array_string = copy_array(from.u_array_string); break;
    default:
      d = from;
      break;
  }
  return d;
}

template <class T>
std::string array_text(const array<T>* a) {
  return a ? tos(a->vector(), "\n") : std::string();
}

}  // namespace

value::value() : label(nullptr), type(type_none) { std::memset(&data, 0, sizeof(data)); }

value::value(double v) : label(nullptr), type(type_double) {
  std::memset(&data, 0, sizeof(data));
  data.u_double = v;
}

value::value(const std::string& v) : label(nullptr), type(type_string) {
  std::memset(&data, 0, sizeof(data));
  data.u_string = new std::string(v);
}

value::~value() {
  delete label;
  reset();
}

value::value(const value& from)
    : label(from.label ? new std::string(*from.label) : nullptr),
      type(from.type),
      data(copy_data(from.type, from.data)) {}

value& value::operator=(const value& from) {
  if (&from == this) return *this;
  // copy everything first: from may be owned by what is released below
  std::string* new_label = from.label ? new std::string(*from.label) : nullptr;
  std::int32_t new_type = from.type;
  data_t new_data = copy_data(from.type, from.data);
  delete label;
  reset();
  label = new_label;
  type = new_type;
  data = new_data;
  return *this;
}

void value::reset() {
  switch (type) {
    case type_string: delete data.u_string; break;
    case type_array_ushort: delete data.u_array_ushort; break;
    case type_array_short: delete data.u_array_short; break;
    case type_array_uint: delete data.u_array_uint; break;
    case type_array_int: delete data.u_array_int; break;
    case type_array_uint64: delete data.u_array_uint64; break;
    case type_array_int64: delete data.u_array_int64; break;
    case type_array_float: delete data.u_array_float; break;
    case type_array_double: delete data.u_array_double; break;
    case type_array_bool: delete data.u_array_bool; break;
    case type_array_string: delete data.u_array_string; break;
    default: break;
  }
  std::memset(&data, 0, sizeof(data));
}

bool value::set(const std::vector<unsigned int>& dims, const std::vector<double>& doubles) {
  // the doubles may belong to this value's own array: take them first
  std::vector<double> from(doubles);
  reset();
  std::size_t count = 0;
  if (!array_count(dims, count)) {
    type = type_none;
    return false;
  }
  type = type_array_double;
  data.u_array_double = new array<double>(dims);
  std::vector<double>& to = data.u_array_double->vector();
  for (std::size_t i = 0; i < to.size() && i < from.size(); ++i) to[i] = from[i];
  return true;
}

void value::set_none() {
  reset();
  type = type_none;
}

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
    case type_uint64:
      sprintf(s, max64, "%llu", static_cast<unsigned long long>(v.data.u_uint64));
      return s;
    case type_int64:
      sprintf(s, max64, "%lld", static_cast<long long>(v.data.u_int64));
      return s;
    case type_float: sprintf(s, max, "%g", static_cast<double>(v.data.u_float)); return s;
    case type_double: sprintf(s, max, "%g", v.data.u_double); return s;
    case type_bool:
      if (v.data.u_bool) sprintf(s, 5, "true");
      else sprintf(s, 5, "false");
      return s;
    case type_string: return v.data.u_string ? *v.data.u_string : std::string();
    case type_void_star:
    case type_double_star:
    case type_float_star:
    case type_int_star:
      sprintf(s, max, "0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(v.data.u_address)));
      return s;
    case type_array_ushort: return array_text(v.data.u_array_ushort);
    case type_array_short: return array_text(v.data.u_array_short);
    case type_array_uint: return array_text(v.data.u_array_uint);
    case type_array_int: return array_text(v.data.u_array_int);
    case type_array_uint64: return array_text(v.data.u_array_uint64);
    case type_array_int64: return array_text(v.data.u_array_int64);
    case type_array_float: return array_text(v.data.u_array_float);
    case type_array_double: return array_text(v.data.u_array_double);
    case type_array_bool: return array_text(v.data.u_array_bool);
    case type_array_string: return array_text(v.data.u_array_string);
    default: return "unknow";
  }
}

}  // namespace kolm
