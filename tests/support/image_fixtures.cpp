#include "image_fixtures.hpp"

#include "private_xvfb.hpp"

#include <fstream>

namespace pw::test {

void write_ppm(const std::string& path, unsigned w, unsigned h, const std::function<bytes(unsigned, unsigned)>& rgb) {
  std::ofstream out(path);
  out << "P3\n" << w << " " << h << "\n255\n";
  for (unsigned y = 0; y < h; y++)
    for (unsigned x = 0; x < w; x++) {
      const bytes c = rgb(x, y);
      out << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << "\n";
    }
}

bool convert(const std::vector<std::string>& args) {
  std::vector<std::string> all{"/usr/bin/convert"};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all) == 0;
}

}
