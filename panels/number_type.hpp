#ifndef KOLM_PANELS_NUMBER_TYPE_HPP
#define KOLM_PANELS_NUMBER_TYPE_HPP

// The kinds of number the keypad types, and its editing rules: one key
// press changes the text by the kind's rule. The rules check the shape of
// the text only lightly (one e, the points of an address); the reader of the
// text decides what it means.

#include <cstddef>
#include <string>

namespace kolm {
namespace sg {

enum number_type { number_uint = 0, number_int = 1, number_real = 2, number_ip = 3 };

// The longest text the keys make: a press that would make it longer changes
// nothing, so that typing cannot grow the text, nor the cost of showing it,
// without bound.
inline std::size_t number_max_length() { return 64; }

// Applies the key ("0" to "9", ".", "+/-", "C", "e") to the text in the
// mode; true when the text changed. Other keys and modes change nothing.
bool edit_number(number_type a_mode, const std::string& a_key, std::string& a_text);

}  // namespace sg
}  // namespace kolm

#endif
