/*
 * Opens and reads files named by path, refusing whatever is not a regular file. open_regular_file
 * does the checking on the open descriptor, and the two other readers build on it: one wraps the
 * descriptor in a stdio stream, the other copies the file into a string under a byte limit. A
 * failure puts words in reason and leaves no descriptor open.
 */
#include "core/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kolm {

int open_regular_file(const std::string& path, std::string& reason) {
  reason.clear();
  // O_NONBLOCK: opening a FIFO without a writer returns at once
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  // fstat looks at the descriptor rather than the path, so the file judged here is the one that
  // will be read, even if the path is renamed meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return -1;
  }
  // The current flags are read first so that clearing O_NONBLOCK leaves the other status flags as
  // they were.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

FILE* fopen_regular_file(const std::string& path, std::string& reason) {
  int fd = open_regular_file(path, reason);
  if (fd < 0) return nullptr;
  // On success the stream owns fd and fclose closes it; only a failed fdopen leaves it to be
  // closed here.
  FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    reason = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

std::string larger_than(std::size_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

bool read_regular_file(const std::string& path, std::size_t max_bytes, std::string& content, std::string& reason) {
  content.clear();
  int fd = open_regular_file(path, reason);
  if (fd < 0) return false;
  // a file too large is refused before any of it is read
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    // A file of exactly max_bytes passes.
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
      reason = larger_than(max_bytes);
      ::close(fd);
      return false;
    }
    content.reserve(static_cast<std::size_t>(st.st_size));
  }
  char block[65536];
  while (true) {
    ssize_t n = ::read(fd, block, sizeof(block));
    if (n < 0) {
      // A signal that arrives before any byte was read is no error: the read is simply repeated.
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      ::close(fd);
      content.clear();
      return false;
    }
    if (n == 0) break;
    // Tested before the append, so content never grows past max_bytes.
    if (content.size() + static_cast<std::size_t>(n) > max_bytes) {
      // it may grow while it is read
      reason = larger_than(max_bytes);
      ::close(fd);
      content.clear();
      return false;
    }
    content.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace kolm
