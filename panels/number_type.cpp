#include "panels/number_type.hpp"

#include <algorithm>

namespace kolm {
namespace sg {

namespace {

bool has_e(const std::string& t) { return t.find('e') != std::string::npos; }

// a leading minus taken off, or put in front; not on an empty text nor
// once the text holds an e
void flip_sign(std::string& t) {
  if (t.empty() || has_e(t)) return;
  if (t[0] == '-') {
    t.erase(0, 1);
  } else {
    t.insert(0, 1, '-');
  }
}

// the sign of the exponent once the text holds an e, else of the mantissa
void flip_real_sign(std::string& t) {
  const std::string::size_type p = t.find('e');
  if (p == std::string::npos) {
    flip_sign(t);
  } else if (p + 1 == t.size()) {
    t += '-';
  } else if (t[p + 1] == '-') {
    t.erase(p + 1, 1);
  } else {
    t.insert(p + 1, 1, '-');
  }
}

void real_point(std::string& t) {
  if (t.empty()) {
    t = "0.";
  } else if (!has_e(t) && t.find('.') == std::string::npos) {
    t += '.';
  }
}

void ip_point(std::string& t) {
  if (t.empty() || t[t.size() - 1] == '.') return;
  if (std::count(t.begin(), t.end(), '.') > 2) return;
  t += '.';
}

}  // namespace

bool edit_number(number_type a_mode, const std::string& a_key, std::string& a_text) {
  if (a_mode < number_uint || a_mode > number_ip) return false;
  std::string t = a_text;
  if (a_key == "C") {
    t.clear();
  } else if (a_key.size() == 1 && a_key[0] >= '0' && a_key[0] <= '9') {
    t += a_key;
  } else if (a_key == ".") {
    if (a_mode == number_real) real_point(t);
    if (a_mode == number_ip) ip_point(t);
  } else if (a_key == "+/-") {
    if (a_mode == number_int) flip_sign(t);
    if (a_mode == number_real) flip_real_sign(t);
  } else if (a_key == "e") {
    if (a_mode != number_ip && !has_e(t)) t += 'e';
  }
  if (t.size() > number_max_length() && t.size() > a_text.size()) return false;
  if (t == a_text) return false;
  a_text.swap(t);
  return true;
}

}  // namespace sg
}  // namespace kolm
