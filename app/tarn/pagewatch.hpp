#ifndef TARN_APP_PAGEWATCH_HPP
#define TARN_APP_PAGEWATCH_HPP

// Pagewatch's layer of the application object: its home menu, with the
// status-image refresh's "start" and "stop", "clear", "reset" and "exit".

#include "app/tarn/app_main.hpp"

namespace Pagewatch {

class main : public tarn::app::main {
 public:
  kolm::sg::node* create_home_menu() override;
  ~main() override {}

  // the home menu on the emptied panel stack
  main(std::ostream& out, const std::string& data_dir, const std::string& res_dir, const std::string& out_dir,
       const std::string& tmp_dir, bool verbose, unsigned int max_bytes);

 private:
  main(const main&) = delete;
  main& operator=(const main&) = delete;
};

}  // namespace Pagewatch

#endif
