// Feeds any bytes to the XML reader as a file, with tags that nest and with
// references, which resolve into the fuzzer's own folder only (the input may
// name itself: a cycle).

#include "core/strings.hpp"
#include "data/tarn/xml_parser.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct private_dir {
  std::string dir;
  private_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/fuzz-xml-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) std::abort();
    dir = tmpl;
    save(dir + "/leaf.xml", "<s><k a=\"1\">leaf</k><reference file=\"in.xml\"/></s>");
    save(dir + "/other.xml", "<styles><style name=\"x\"><k>v</k></style></styles>");
  }
  ~private_dir() {
    for (const char* n : {"/in.xml", "/leaf.xml", "/other.xml"}) std::remove((dir + n).c_str());
    ::rmdir(dir.c_str());
  }
  static void save(const std::string& path, const std::string& bytes) {
    // a new file each time: truncating one in place makes ext4 flush it
    std::remove(path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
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
  static private_dir dir;
  std::string in = dir.dir + "/in.xml";
  private_dir::save(in, std::string(reinterpret_cast<const char*>(data), size));

  kolm::nostream out;
  tarn::xml::default_factory factory;
  folder_opener opener(dir.dir);
  for (bool use_opener : {true, false}) {
    tarn::xml::parser parser(factory, out, false);
    parser.tags = {"styles", "style", "plotter_style", "s", "ftps", "ftp", "reference"};
    if (use_opener) parser.file_opener = &opener;
    else parser.tags.pop_back();  // no opener: no reference may leave the folder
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
