#ifndef KOLM_SG_IO_HPP
#define KOLM_SG_IO_HPP

// The binary buffers that fields and nodes write themselves to and read
// themselves from. Only the interfaces exist: nothing in the system writes a
// scene yet.

#include <string>
#include <vector>

namespace kolm {
namespace io {

class iwbuf {
 public:
  virtual bool write(unsigned char value) = 0;
  virtual bool write(unsigned short value) = 0;
  virtual bool write(unsigned int value) = 0;
  virtual bool write(int value) = 0;
  virtual bool write(float value) = 0;
  virtual bool write(double value) = 0;
  virtual bool write(bool value) = 0;
  virtual bool write_vec(unsigned int count, const int* values) = 0;
  virtual bool write_vec(unsigned int count, const float* values) = 0;
  virtual bool write_std_vec(const std::vector<std::string>& texts) = 0;
  virtual bool write_cstr(const char* text) = 0;
  virtual bool write_img(unsigned int width, unsigned int height, unsigned int bpp, const unsigned char* pixels) = 0;
  virtual bool write_std_vec_vec(const std::vector<std::vector<unsigned int>>& lists) = 0;
  virtual bool write_std_vec_vec(const std::vector<std::vector<float>>& lists) = 0;
  virtual bool write_std_vec_vec(const std::vector<std::vector<std::string>>& lists) = 0;
  virtual ~iwbuf() {}
};

// Arrays handed back by read_vec and read_img come from new[] and are the
// caller's to delete[]; the text of read_cstr comes from malloc and is the
// caller's to free().
class irbuf {
 public:
  virtual bool read(unsigned char& value) = 0;
  virtual bool read(unsigned short& value) = 0;
  virtual bool read(unsigned int& value) = 0;
  virtual bool read(int& value) = 0;
  virtual bool read(float& value) = 0;
  virtual bool read(double& value) = 0;
  virtual bool read(bool& value) = 0;
  virtual bool read_vec(unsigned int& count, int*& values) = 0;
  virtual bool read_vec(unsigned int& count, float*& values) = 0;
  virtual bool read_std_vec(std::vector<std::string>& texts) = 0;
  virtual bool read_cstr(char*& text) = 0;
  virtual bool read_img(unsigned int& width, unsigned int& height, unsigned int& bpp, unsigned char*& pixels) = 0;
  virtual bool read_std_vec_vec(std::vector<std::vector<unsigned int>>& lists) = 0;
  virtual bool read_std_vec_vec(std::vector<std::vector<float>>& lists) = 0;
  virtual bool read_std_vec_vec(std::vector<std::vector<std::string>>& lists) = 0;
  virtual ~irbuf() {}
};

}  // namespace io
}  // namespace kolm

#endif
