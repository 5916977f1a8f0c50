#pragma once
#include <string>

namespace pw::test {

// The private Xvfb that the CTest fixture started for this test: sets DISPLAY
// and XAUTHORITY from the fixture's folder and returns the display name, or ""
// when the test does not run under the fixture.
std::string use_fixture_display();

// A folder of its own under TMPDIR (or /tmp), removed with its content when the
// object goes.
class temp_dir {
public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
private:
  std::string m_path;
};

}
