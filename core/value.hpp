#ifndef KOLM_CORE_VALUE_HPP
#define KOLM_CORE_VALUE_HPP

// A small tagged value: a type code and an eight-byte payload (number,
// boolean, owned text, address or owned array), with an optional label.

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.hpp"

namespace kolm {

class value {
 public:
  enum e_type : std::int32_t {
    type_none = 0,
    type_ushort = 12,
    type_short = 13,
    type_uint = 14,
    type_int = 15,
    type_uint64 = 16,
    type_int64 = 17,
    type_float = 30,
    type_double = 31,
    type_bool = 50,
    type_string = 51,
    // addresses, not owned
    type_void_star = 100,
    type_double_star = 101,
    type_float_star = 102,
    type_int_star = 103,
    // owned arrays: 1000 + the element's code
    type_array_ushort = 1012,
    type_array_short = 1013,
    type_array_uint = 1014,
    type_array_int = 1015,
    type_array_uint64 = 1016,
    type_array_int64 = 1017,
    type_array_float = 1030,
    type_array_double = 1031,
    type_array_bool = 1050,
    type_array_string = 1051
  };

  union data_t {
    std::uint16_t u_ushort;
    std::int16_t u_short;
    std::uint32_t u_uint;
    std::int32_t u_int;
    std::uint64_t u_uint64;
    std::int64_t u_int64;
    float u_float;
    double u_double;
    bool u_bool;
    std::string* u_string;
    void* u_address;
    array<unsigned short>* u_array_ushort;
    array<short>* u_array_short;
    array<unsigned int>* u_array_uint;
    array<int>* u_array_int;
    array<std::uint64_t>* u_array_uint64;
    array<std::int64_t>* u_array_int64;
    array<float>* u_array_float;
    array<double>* u_array_double;
    array<bool>* u_array_bool;
    array<std::string>* u_array_string;
  };

 public:
  value();
  explicit value(double v);
  explicit value(const std::string& v);
  virtual ~value();
  value(const value& from);
  value& operator=(const value& from);

  // Releases what the payload owns and zeroes it; the code is kept, so a
  // caller that resets also sets the code.
  void reset();

  // An array of doubles of the given dimensions, filled from the doubles
  // as far as both lists go. Sizes over array_max_count() give false and
  // leave the value of code type_none. The label stays.
  bool set(const std::vector<unsigned int>& dims, const std::vector<double>& doubles);

  // Shorthands that reset the payload and set code and number; label kept.
  void set_none();
  void set_double(double v);
  void set_uint(std::uint32_t v);

  static std::string to_string(const value& v);

 public:
  std::string* label;  // owned, null when none
  std::int32_t type;
  data_t data;
};

}  // namespace kolm

#endif
