#ifndef TARN_APP_OPENER_HPP
#define TARN_APP_OPENER_HPP

// Opens a document file into the event-display scene: a JPEG or a PNG,
// recognised by its first bytes, becomes an image node in the static
// separator; the first image of a scene brings a 2D camera as high as the
// image. Options are one text of ";"-separated pieces: "clear_scene",
// "back_color=r g b", "no_hide_menu".

#include <ostream>
#include <string>
#include <vector>

#include "core/args.hpp"

namespace tarn {

namespace sg {
class plots_viewer;
}

class opener {
 public:
  virtual ~opener() {}
  // reads nothing: done is false
  virtual bool open(unsigned int size, const char* buffer, const std::string& options, bool& done);
  // false after a warning when the file does not open or an image in it
  // cannot be read; true with done when an image was added, true without
  // when the file is neither JPEG nor PNG
  virtual bool open(const std::string& path, const std::string& options, bool& done);

  // extensions: owned, kept only; max_bytes 0 reads whole images
  opener(sg::plots_viewer& a_viewer, std::vector<std::string>* extensions, unsigned int max_bytes);

  sg::plots_viewer* viewer;  // not owned
  std::vector<std::string> extensions;
  unsigned int max_bytes;

 protected:
  template <class R>
  bool open_image_file(const std::string& path, const kolm::args& options, bool& done);
  // the pixels read (the node takes them) as a new image node of the scene
  void add_image(unsigned int w, unsigned int h, unsigned int bpp, unsigned char* buffer, const kolm::args& options);

 private:
  opener(const opener&) = delete;
  opener& operator=(const opener&) = delete;
};

}  // namespace tarn

#endif
