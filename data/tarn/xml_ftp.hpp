#ifndef TARN_DATA_XML_FTP_HPP
#define TARN_DATA_XML_FTP_HPP

// The FTP site list: site descriptions read from small XML files ("ftps"
// and "ftp" tags) into one list, without duplicates.

#include "data/tarn/xml_tree.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tarn {
namespace xml {

class ftp {
 public:
  virtual ~ftp() {}

 public:
  ftp(const std::string& a_host, const std::string& a_user, const std::string& a_pass, const std::string& a_dir,
      bool a_active)
      : host(a_host), user(a_user), pass(a_pass), dir(a_dir), active(a_active) {}
  ftp(const ftp&) = default;
  ftp& operator=(const ftp&) = default;

 public:
  std::string host;
  std::string user;
  std::string pass;  // kept for the site, never written out
  std::string dir;
  bool active;  // false for a passive data connection
};

class xml_ftp {
 public:
  virtual ~xml_ftp();

 public:
  xml_ftp() {}
  xml_ftp(const xml_ftp&) = default;
  xml_ftp& operator=(const xml_ftp&) = default;

  // true when the file was read; its sites are added
  bool load_ftp_file(std::ostream& out, const std::string& path);
  bool scan_ftp_tree(const tree& a_tree);
  // adds the site of an "ftp" tree when host, user and dir are given
  void load_ftp(const tree& a_tree);
  void add_ftp(const std::string& host, const std::string& user, const std::string& pass, const std::string& dir,
               bool active);

 public:
  std::vector<ftp> ftps;  // in the order they were added
};

}  // namespace xml
}  // namespace tarn

#endif
