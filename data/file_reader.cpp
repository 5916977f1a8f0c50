/*
 * Reads a plain file through C stdio, one open file at a time; close resets the pointer so that
 * open can follow.
 */
#include "data/file_reader.hpp"

namespace kolm {

bool FILE_reader::open(const std::string& path) {
  if (m_file) return false;
  m_file = std::fopen(path.c_str(), "rb");
  return m_file != nullptr;
}

void FILE_reader::close() {
  if (!m_file) return;
  std::fclose(m_file);
  m_file = nullptr;
}

bool FILE_reader::read(char* buffer, unsigned int size, unsigned int& count) {
  count = 0;
  // No open file looks like the end.
  if (!m_file) return true;
  count = static_cast<unsigned int>(std::fread(buffer, 1, size, m_file));
  return true;
}

}  // namespace kolm
