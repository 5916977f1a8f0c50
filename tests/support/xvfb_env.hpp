#ifndef PW_TEST_XVFB_ENV_HPP
#define PW_TEST_XVFB_ENV_HPP

// the private folder helper, for the users that find it here
#include "temp_dir.hpp"

#include <string>

namespace pw::test {

// The private Xvfb that the CTest fixture started for this test: sets DISPLAY
// and XAUTHORITY from the fixture's folder and returns the display name, or ""
// when the test does not run under the fixture.
std::string use_fixture_display();

}

#endif
