#ifndef PW_TEST_TEST_CA_HPP
#define PW_TEST_TEST_CA_HPP

// A throwaway certificate authority for the HTTPS tests, made at test time
// with the openssl command in a private folder: a CA, server certificates
// signed by it (for names and for 127.0.0.1 and ::1, one expired, one for
// another name), one from a CA nobody trusts and a self-signed one. Keys are
// P-256, so that making them takes a moment only.
//
//   pw::test::test_ca ca;
//   ASSERT_TRUE(ca.ok()) << ca.error();
//   nginx_server web(root, 8080, pw::test::nginx_tls(8443, ca.good()));

#include "temp_dir.hpp"

#include <string>
#include <vector>

namespace pw::test {

class test_ca {
 public:
  struct pair {
    std::string cert;  // PEM file of the certificate
    std::string key;   // PEM file of its key
  };

  // makes every certificate below; ok() tells whether it could
  test_ca();
  test_ca(const test_ca&) = delete;
  test_ca& operator=(const test_ca&) = delete;

  bool ok() const { return m_error.empty(); }
  // what failed, with openssl's output
  const std::string& error() const { return m_error; }

  // the CA's certificate: a file, and its content
  const std::string& ca_file() const { return m_ca.cert; }
  std::string ca_pem() const;

  // localhost, pagewatch.test, 127.0.0.1 and ::1
  const pair& good() const { return m_good; }
  // localhost only: no address
  const pair& name_only() const { return m_name_only; }
  // elsewhere.test only
  const pair& other_name() const { return m_other; }
  // the names of good(), expired a day ago
  const pair& expired() const { return m_expired; }
  // the names of good(), from a CA of its own that nobody trusts
  const pair& unknown_ca() const { return m_unknown; }
  // the names of good(), signed by its own key
  const pair& self_signed() const { return m_self; }

  // one of the above by name, for tables of cases
  enum class kind { good, name_only, other_name, expired, unknown_ca, self_signed };
  const pair& of(kind k) const;

  // a certificate for the names ("DNS:x,IP:y" as subjectAltName takes
  // them) signed by the CA, valid for days (negative: expired); empty files
  // and error() set when it fails
  pair issue(const std::string& name, const std::string& alt_names, int days);

  // an htpasswd file for nginx's auth_basic holding user with password
  // (hashed with openssl passwd -apr1, read from a file, not the command
  // line); its path, empty and error() set when it fails
  std::string htpasswd(const std::string& user, const std::string& password);

  const std::string& folder() const { return m_dir.path(); }

 private:
  // the command's output goes to output when given, else to the log
  bool run(const std::vector<std::string>& argv, const std::string& output = "");
  pair make_ca(const std::string& name);
  pair sign(const std::string& name, const std::string& alt_names, int days, const pair& by);

  temp_dir m_dir{"ca"};
  std::string m_error;
  unsigned int m_serial = 1;
  pair m_ca, m_good, m_name_only, m_other, m_expired, m_unknown_authority, m_unknown, m_self;
};

// the one CA of a test program, made at its first use (each test runs in a
// process of its own, so that this is once per test)
test_ca& authority();

// nginx server-block lines serving TLS with cert on 127.0.0.1:port and
// [::1]:port; protocols as ssl_protocols takes them, e.g. "TLSv1.2 TLSv1.3"
std::string nginx_tls(unsigned short port, const test_ca::pair& cert, const std::string& protocols = "TLSv1.2 TLSv1.3");

}

#endif
