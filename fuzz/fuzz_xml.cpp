// Feeds any bytes to the XML reader as a file, with tags that nest and with
// references, which resolve into the fuzzer's own folder only (the input may
// name itself: a cycle).

#include "core/strings.hpp"
#include "data/tarn/xml_parser.hpp"
#include "fuzz/private_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// the fuzzer's folder with the files the input may reference
struct xml_dir : fuzz::private_dir {
  xml_dir() : fuzz::private_dir("xml") {
    put(file("leaf.xml"), "<s><k a=\"1\">leaf</k><reference file=\"in.xml\"/></s>");
    put(file("other.xml"), "<styles><style name=\"x\"><k>v</k></style></styles>");
  }
  static void put(const std::string& path, const std::string& bytes) {
    if (!fuzz::save(path, bytes)) std::abort();
  }
};

// every referenced name maps to the file of that base name in the folder
struct folder_opener : tarn::xml::file_opener {
  explicit folder_opener(const std::string& d) : dir(d) {}
  bool resolve(const std::string& path, const tarn::xml::attribute_list&, std::string& real) override {
    std::string::size_type s = path.find_last_of("/\\");
    std::string base = s == std::string::npos ? path : path.substr(s + 1);
    if (base != "in.xml" && base != "leaf.xml" && base != "other.xml") base = "missing.xml";
    real = dir + "/" + base;
    return true;
  }
  bool exists(const std::string& path, bool& present) override {
    std::string real;
    resolve(path, {}, real);
    present = ::access(real.c_str(), R_OK) == 0;
    return true;
  }
  std::string dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static xml_dir dir;
  std::string in = dir.path() + "/in.xml";
  if (!fuzz::save(in, data, size)) std::abort();

  kolm::nostream out;
  tarn::xml::default_factory factory;
  folder_opener opener(dir.path());
  for (bool use_opener : {true, false}) {
    tarn::xml::parser parser(factory, out, false);
    parser.tags = {"styles", "style", "plotter_style", "s", "ftps", "ftp", "reference"};
    if (use_opener)
      parser.file_opener = &opener;
    else
      parser.tags.pop_back();  // no opener: no reference may leave the folder
    if (parser.load_file(in, false, true, true)) {
      if (tarn::xml::tree* t = parser.top_tree()) {
        std::string v;
        t->attribute_value("", "name", v);
        t->attribute_value("k", "a", v);
      }
    }
  }
  return 0;
}
