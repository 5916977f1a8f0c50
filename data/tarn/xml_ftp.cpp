/*
 * Parses a file into a tree, walks it for sites and appends each complete one to ftps unless an
 * equal entry exists, so loading several files accumulates their sites.
 */
#include "data/tarn/xml_ftp.hpp"

#include "core/strings.hpp"
#include "data/tarn/xml_parser.hpp"

namespace tarn {
namespace xml {

xml_ftp::~xml_ftp() { ftps.clear(); }

bool xml_ftp::load_ftp_file(std::ostream& out, const std::string& path) {
  default_factory factory;
  parser reader(factory, out, false);
  reader.tags.push_back("ftps");
  reader.tags.push_back("ftp");
  if (!reader.load_file(path, false, true, true)) return false;
  const tree* top = reader.top_tree();
  // No top tree still counts as success, with no sites added.
  if (!top) return true;
  return scan_ftp_tree(*top);
}

bool xml_ftp::scan_ftp_tree(const tree& a_tree) {
  // depth first, in document order, with a list of our own instead of the
  // stack: sites may nest to any depth
  std::vector<const tree*> pending(1, &a_tree);
  while (!pending.empty()) {
    const tree* t = pending.back();
    pending.pop_back();
    if (t->tag_name == "ftp") load_ftp(*t);
    // Pushed in reverse because the last in is popped first: children A, B go on as B, A, so A's
    // whole subtree is handled before B.
    for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) {
      if (*it) pending.push_back(*it);
    }
  }
  return true;
}

void xml_ftp::load_ftp(const tree& a_tree) {
  std::string host;
  std::string user;
  std::string pass;
  std::string dir;
  bool active = true;
  for (const element* e : a_tree.elements) {
    if (!e) continue;
    if (e->name == "host") {
      host = e->value;
    } else if (e->name == "user") {
      user = e->value;
    } else if (e->name == "pass") {
      pass = e->value;
    } else if (e->name == "dir") {
      dir = e->value;
    } else if (e->name == "active") {
      // Unreadable text means active, even if an earlier element said false.
      if (!kolm::to(e->value, active)) active = true;
    }
  }
  // An empty pass is accepted; a site without one of these three is skipped and the scan still
  // succeeds.
  if (host.empty() || user.empty() || dir.empty()) return;
  add_ftp(host, user, pass, dir, active);
}

void xml_ftp::add_ftp(const std::string& host, const std::string& user, const std::string& pass, const std::string& dir,
                      bool active) {
  // All five fields must match: the same host with another dir is a second entry.
  for (const ftp& f : ftps) {
    if (f.host == host && f.user == user && f.pass == pass && f.dir == dir && f.active == active) return;
  }
  ftps.push_back(ftp(host, user, pass, dir, active));
}

}  // namespace xml
}  // namespace tarn
