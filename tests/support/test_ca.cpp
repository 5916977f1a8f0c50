/*
 * Makes keys, certificates and password files by running the openssl command, each step leaving
 * its files in the object's private folder. The constructor makes two CAs first, because sign()
 * needs the certificate and key of the signer, then the server certificates. The methods share
 * m_error: once it is set, run() refuses further commands, so a chain of steps needs no check
 * after each one and the first failure is the one reported. nginx_tls() turns a finished pair into
 * server configuration.
 */
#include "test_ca.hpp"

#include "files.hpp"
#include "server_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn() so that openssl runs with the test's own environment.
extern char** environ;

namespace pw::test {

namespace {
// Shared by the good, expired, unknown-CA and self-signed certificates, so that a rejection of one
// of the last three is not due to its names.
const char* const s_names = "DNS:localhost,DNS:pagewatch.test,IP:127.0.0.1,IP:::1";
}

test_ca::test_ca() {
  m_ca = make_ca("ca");
  m_unknown_authority = make_ca("unknown-authority");
  if (!ok()) return;
  m_good = sign("good", s_names, 2, m_ca);
  m_name_only = sign("name-only", "DNS:localhost", 2, m_ca);
  m_other = sign("other", "DNS:elsewhere.test", 2, m_ca);
  m_expired = sign("expired", s_names, -1, m_ca);
  m_unknown = sign("unknown", s_names, 2, m_unknown_authority);
  if (!ok()) return;
  // a self-signed server certificate is its own CA
  m_self = {m_dir.file("self.pem"), m_dir.file("self.key")};
  run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       m_self.key, "-out", m_self.cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
       std::string("subjectAltName=") + s_names});
}

std::string test_ca::ca_pem() const { return read_file(m_ca.cert); }

bool test_ca::run(const std::vector<std::string>& argv, const std::string& output) {
  // Keeps the first error; a later command would fail only because its input files are missing.
  if (!ok()) return false;
  // The full path is what gets executed, with no search of PATH; the "openssl" in argv[0] is just
  // the name the program sees.
  const char* program = find_program({"/usr/bin/openssl", "/usr/local/bin/openssl"});
  if (!program) {
    m_error = "the openssl command is not installed";
    return false;
  }
  const std::string log = m_dir.file("openssl.log");
  posix_spawn_file_actions_t actions;
  // The actions run in the child in the order added. Descriptor 2 must be open on the log before
  // it is duplicated to 1. The log is truncated for each command, so it holds the output of the
  // last one only, and input from /dev/null gives end of file instead of a wait.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output.empty())
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, program, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: pid is valid only if the spawn succeeded, and status only after waitpid()
  // has returned that pid.
  if (r != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& a : argv) line += a + " ";
    m_error = "failed: " + line + "\n" + read_file(log);
    return false;
  }
  return true;
}

// The name goes into the subject, so the two CAs have different issuer names. The CA:TRUE and
// keyCertSign extensions let a verifier accept the certificate as an issuer.
test_ca::pair test_ca::make_ca(const std::string& name) {
  pair p{m_dir.file(name + ".pem"), m_dir.file(name + ".key")};
  run({"openssl",
       "req",
       "-x509",
       "-newkey",
       "ec",
       "-pkeyopt",
       "ec_paramgen_curve:P-256",
       "-nodes",
       "-keyout",
       p.key,
       "-out",
       p.cert,
       "-days",
       "2",
       "-subj",
       "/CN=Pagewatch test " + name,
       "-addext",
       "basicConstraints=critical,CA:TRUE",
       "-addext",
       "keyUsage=critical,keyCertSign,cRLSign"});
  return p;
}

test_ca::pair test_ca::issue(const std::string& name, const std::string& alt_names, int days) {
  return sign(name, alt_names, days, m_ca);
}

// Works in two commands: one makes a key and a request, the other signs the request with the key
// of by. The serial goes up before each signing, whichever CA signs: the constructor's five
// certificates get 2 to 6, and the first issue() gets 7.
test_ca::pair test_ca::sign(const std::string& name, const std::string& alt_names, int days, const pair& by) {
  // The name picks the files, so using one twice overwrites the earlier pair: issue("good", ...)
  // would replace the files that good() points to.
  pair p{m_dir.file(name + ".pem"), m_dir.file(name + ".key")};
  const std::string request = m_dir.file(name + ".csr");
  const std::string extensions = m_dir.file(name + ".ext");
  // The alternative names are added at signing, from this file; the request itself carries only
  // the subject, where the name is a label and not a host.
  write_file(extensions, "subjectAltName=" + alt_names +
                             "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                             "extendedKeyUsage=serverAuth\n");
  // negative days give a notAfter before notBefore: expired
  if (run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", p.key,
           "-out", request, "-subj", "/CN=" + name}) &&
      run({"openssl", "x509", "-req", "-in", request, "-CA", by.cert, "-CAkey", by.key, "-set_serial",
           std::to_string(++m_serial), "-days", std::to_string(days), "-sha256", "-extfile", extensions, "-out",
           p.cert}))
    return p;
  return pair{};
}

const test_ca::pair& test_ca::of(kind k) const {
  switch (k) {
    case kind::good: return m_good;
    case kind::name_only: return m_name_only;
    case kind::other_name: return m_other;
    case kind::expired: return m_expired;
    case kind::unknown_ca: return m_unknown;
    // Leaves the switch for the return below it, so the function returns a pair on every path.
    case kind::self_signed: break;
  }
  return m_self;
}

std::string test_ca::htpasswd(const std::string& user, const std::string& password) {
  const std::string secret = m_dir.file(user + ".password");
  const std::string hashed = m_dir.file(user + ".hash");
  const std::string file = m_dir.file(user + ".htpasswd");
  write_file(secret, password + "\n");
  // The hash goes to a file of its own, while error text still goes to the log and cannot mix with
  // it.
  if (!run({"openssl", "passwd", "-apr1", "-in", secret}, hashed)) return "";
  // openssl ends its output with a newline, which is stripped so that user, colon and hash form a
  // single line.
  std::string hash = read_file(hashed);
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  write_file(file, user + ":" + hash + "\n");
  return file;
}

test_ca& authority() {
  // Built on the first call and destroyed when the program exits normally, which removes the
  // folder; paths taken from it are good until then.
  static test_ca ca;
  return ca;
}

// Only a list with neither TLSv1.2 nor TLSv1.3 gets the extra cipher line: "TLSv1 TLSv1.1" does,
// "TLSv1.1 TLSv1.2" does not. The result refers to the certificate files by path, so they must
// exist when nginx reads them.
std::string nginx_tls(unsigned short port, const test_ca::pair& cert, const std::string& protocols) {
  const std::string p = std::to_string(port);
  std::string text = "listen 127.0.0.1:" + p + " ssl;\nlisten [::1]:" + p + " ssl;\nssl_certificate " + cert.cert +
                     ";\nssl_certificate_key " + cert.key + ";\nssl_protocols " + protocols + ";\n";
  // the library refuses the old protocols below its lowest security level
  if (protocols.find("TLSv1.2") == std::string::npos && protocols.find("TLSv1.3") == std::string::npos)
    text += "ssl_ciphers DEFAULT:@SECLEVEL=0;\n";
  return text;
}

}
