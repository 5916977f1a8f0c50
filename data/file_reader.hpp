#ifndef KOLM_DATA_FILE_READER_HPP
#define KOLM_DATA_FILE_READER_HPP

// Sources of bytes for the XML reader: the abstract reader, and the one that
// reads a plain file through C stdio.

#include <cstdio>
#include <string>

namespace kolm {
namespace file {

class reader {
 public:
  virtual ~reader() {}
  virtual bool open(const std::string& path) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // count: the bytes stored in buffer, 0 at the end of the source
  virtual bool read(char* buffer, unsigned int size, unsigned int& count) = 0;
};

}  // namespace file

class FILE_reader : public virtual file::reader {
 public:
  ~FILE_reader() override { FILE_reader::close(); }
  // fails when a file is already open
  bool open(const std::string& path) override;
  void close() override;
  bool is_open() const override { return m_file != nullptr; }
  // always true: the count tells what fread gave, 0 at the end
  bool read(char* buffer, unsigned int size, unsigned int& count) override;

 public:
  FILE_reader() : m_file(nullptr) {}
  FILE_reader(const FILE_reader&) = delete;
  FILE_reader& operator=(const FILE_reader&) = delete;

 private:
  FILE* m_file;
};

}  // namespace kolm

#endif
