#ifndef KOLM_PANELS_SYMBOLS_HPP
#define KOLM_PANELS_SYMBOLS_HPP

// Names that the expression editor puts into its trees and the typesetter
// reads back: the six symbols a symbol leaf may carry, and the two function
// names that get a layout of their own.

#include <string>

namespace kolm {

inline const std::string& s_psi() {
  static const std::string s("psi");
  return s;
}
inline const std::string& s_gamma() {
  static const std::string s("gamma");
  return s;
}
inline const std::string& s_mu() {
  static const std::string s("mu");
  return s;
}
inline const std::string& s_upper_delta() {
  static const std::string s("upper_delta");
  return s;
}
inline const std::string& s_partial_derivative() {
  static const std::string s("partiald");
  return s;
}
inline const std::string& s_h_bar() {
  static const std::string s("h_bar");
  return s;
}
inline const std::string& s_sqrt() {
  static const std::string s("sqrt");
  return s;
}
inline const std::string& s_pow() {
  static const std::string s("pow");
  return s;
}

}  // namespace kolm

#endif
