#include "data/download.hpp"

#include "core/file.hpp"
#include "core/strings.hpp"
#include "data/ftp.hpp"
#include "data/url.hpp"
#include "data/url_fetch.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

extern char** environ;

namespace kolm {
namespace web {

namespace {

// scheme://host/path, the path keeping its "/"; no port is recognised
bool split_url(const std::string& url, const std::string& scheme, std::string& host, std::string& path) {
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  std::string rest = url.substr(scheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  host = rest.substr(0, slash);
  path = rest.substr(slash);
  return true;
}

// What both downloads do first: the old local file goes whatever happens,
// then the url must be of the scheme; who names the caller in the trace.
bool begin(std::ostream& out, const char* who, const std::string& url, const std::string& scheme,
           const std::string& local, bool verbose, std::string& host, std::string& path) {
  std::remove(local.c_str());
  if (!split_url(url, scheme, host, path)) return false;
  if (verbose) out << who << " host " << sout(host) << " path " << sout(path) << std::endl;
  return true;
}

// Waits for the child within total_ms (0: without bound); one still running
// then is killed (overdue) and reaped.
pid_t wait_child(pid_t pid, int& status, unsigned int total_ms, bool& overdue) {
  overdue = false;
  pid_t r;
  if (total_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(total_ms);
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while (true) {
      do {
        r = ::waitpid(pid, &status, WNOHANG);
      } while (r < 0 && errno == EINTR);
      if (r != 0) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        overdue = true;
        ::kill(pid, SIGKILL);
        break;
      }
      // readable once the child has ended; without a pidfd, look again soon
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, fd >= 0 ? 1 : 0, fd >= 0 ? static_cast<int>(left.count()) : 10);
    }
    if (fd >= 0) ::close(fd);
    if (!overdue) return r;
  }
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

bool http_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose) {
  return http_file(out, url, local, verbose, default_total_ms());
}

bool http_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose,
               unsigned int total_ms) {
  std::remove(local.c_str());
  net::url u;
  std::string why;
  if (!net::parse_url(url, u, why)) return false;
  if (verbose)
    out << "kolm::http_file :"
        << " host " << sout(u.authority()) << " path " << sout(u.path) << std::endl;
  net::fetch_request request;
  request.url = url;
  request.local = local;
  request.deadline_ms = total_ms;
  net::fetch_result result;
  if (!net::fetch_url(out, verbose, request, result)) return false;
  if (verbose)
    out << "kolm::http_file :"
        << " fetch " << sout(result.shown_url) << " end." << std::endl;
  return true;
}

bool ftp_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose) {
  return ftp_file(out, url, local, verbose, default_total_ms());
}

bool ftp_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose,
              unsigned int total_ms) {
  std::string host;
  std::string path;
  if (!begin(out, "kolm::ftp_file :", url, "ftp://", local, verbose, host, path)) return false;
  net::ftp control(out, verbose);
  control.set_deadline_ms(total_ms);
  if (!control.connect(host, 21, 10, 1)) return false;
  std::string reply;
  if (!control.get_answer(reply) || !control.send_command("USER anonymous", reply) ||
      !control.send_command(std::string("PASS ") + "", reply)) {
    control.close();
    return false;
  }
  // the name was freed above: take it back exclusively, so that nothing
  // planted meanwhile (a link, a file of someone else) receives the data
  int fd = ::open(local.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    control.close();
    return false;
  }
  ::close(fd);
  bool ok = control.fetch_file(path, local, 65536, true);
  control.close();
  if (!ok) return false;
  if (verbose)
    out << "kolm::ftp_file :"
        << " fetch " << sout(url) << " end." << std::endl;
  return true;
}

bool wget_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose) {
  return wget_file(out, url, local, verbose, default_total_ms());
}

namespace {

const char s_wget_file[] = "kolm::wget_file :";

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};

// the file opens for reading
bool opens(const std::string& name) {
  const std::unique_ptr<FILE, file_closer> file(std::fopen(name.c_str(), "rb"));
  return file != nullptr;
}

// the program and its options before the file name: KOLM_WGET's words, or
// "wget -O"
std::vector<std::string> program_words() {
  std::vector<std::string> args;
  if (const char* env = std::getenv("KOLM_WGET")) {
    words(env, " ", false, args);
  } else {
    args.push_back("wget");
    args.push_back("-O");
  }
  return args;
}

// the local name, the URL's last part when none is given
bool file_name_for(std::ostream& out, const std::string& url, const std::string& local, std::string& name) {
  name = local;
  if (!name.empty()) return true;
  std::size_t sep = url.find_last_of("/\\");
  name = sep == std::string::npos ? url : url.substr(sep + 1);
  if (name.empty() || name == "." || name == "..") {
    out << s_wget_file << " no file name in url " << sout(url) << "." << std::endl;
    return false;
  }
  return true;
}

bool spawn(std::vector<std::string>& args, pid_t& pid) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

// Runs the program (text is its command line, for the trace) within
// total_ms; true when it ended with status 0. Anything else takes name away:
// a partial download is no download.
bool run_program(std::ostream& out, bool has_program, std::vector<std::string>& args, const std::string& text,
                 unsigned int total_ms, const std::string& name) {
  pid_t pid = -1;
  if (!has_program || !spawn(args, pid)) {
    out << s_wget_file << " call to ::system(" << sout(text) << ") failed." << std::endl;
    return false;
  }
  int status = 0;
  bool overdue = false;
  pid_t r = wait_child(pid, status, total_ms, overdue);
  if (overdue) {
    out << s_wget_file << " call ::system(" << sout(text) << ") took more than " << total_ms << " ms : stopped."
        << std::endl;
    std::remove(name.c_str());
    return false;
  }
  if (r != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out << s_wget_file << " call ::system(" << sout(text) << ") ended with ";
    if (r == pid && WIFEXITED(status)) {
      out << "status " << WEXITSTATUS(status) << "." << std::endl;
    } else if (r == pid && WIFSIGNALED(status)) {
      out << "signal " << WTERMSIG(status) << "." << std::endl;
    } else {
      out << "no status." << std::endl;
    }
    std::remove(name.c_str());
    return false;
  }
  return true;
}

// the file is there and is not a server's "404 Not Found" page
bool downloaded(std::ostream& out, const std::string& url, const std::string& name) {
  if (!opens(name)) {
    out << s_wget_file << " can't get " << sout(url) << "." << std::endl;
    return false;
  }
  std::vector<std::string> lines;
  if (!file::read_num(name, 3, lines)) {
    out << s_wget_file << " can't read head of " << sout(name) << "." << std::endl;
    std::remove(name.c_str());
    return false;
  }
  if (lines.size() >= 3 && lines[2] == "<title>404 Not Found</title>") {
    out << s_wget_file << " url " << sout(url) << " not found." << std::endl;
    std::remove(name.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool wget_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose,
               unsigned int total_ms) {
  std::vector<std::string> args = program_words();
  // an empty KOLM_WGET gives no program
  const bool has_program = !args.empty();
  std::string name;
  if (!file_name_for(out, url, local, name)) return false;
  if (!url.empty() && url[0] == '-') {
    // the program would read it as one of its options
    out << s_wget_file << " url " << sout(url) << " begins with a minus sign : refused." << std::endl;
    return false;
  }
  args.push_back(name);
  args.push_back(url);
  const std::string text = to_string(args, " ");
  std::remove(name.c_str());
  if (verbose) out << s_wget_file << " call ::system(" << sout(text) << ") ..." << std::endl;
  if (!run_program(out, has_program, args, text, total_ms, name)) return false;
  return downloaded(out, url, name);
}

}  // namespace web
}  // namespace kolm
