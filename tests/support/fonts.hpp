#ifndef PW_TEST_FONTS_HPP
#define PW_TEST_FONTS_HPP

// TARN_FONT_PATH for the tests: the text nodes look their font files up
// along it.
//
//   pw::test::build_fonts fonts;  // the build's res/ while it lives
//   ASSERT_TRUE(fonts.ok());

#include <string>

namespace pw::test {

// Sets TARN_FONT_PATH to the value, or unsets it for nullptr, while the
// object lives; what it was comes back after.
class font_path {
 public:
  explicit font_path(const char* value);
  ~font_path();
  font_path(const font_path&) = delete;
  font_path& operator=(const font_path&) = delete;

 private:
  bool m_had = false;
  std::string m_old;
};

// A font_path on the build's res/ folder (PAGEWATCH_RES_DIR, with arialbd.ttf
// and stixgeneral.otf); ok() is false when the test does not run under CTest.
class build_fonts : public font_path {
 public:
  build_fonts();
  bool ok() const { return m_ok; }

 private:
  bool m_ok;
};

}

#endif
