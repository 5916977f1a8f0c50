// The XML reader on files holding one large token, each just under 12 MB,
// below the reader's 16 MiB cap: a comment, an attribute value, an element
// with a million attributes, and, for scale, as many bytes of small
// elements. Each iteration loads the file into a tree and checks the tree;
// goal: any of them in under one second. The anchor, in the same
// iterations and in turns first: bare expat given the same bytes in one
// call, counting the elements, with nothing built.

#include <benchmark/benchmark.h>

#include <expat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "data/tarn/xml_parser.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::size_t s_size = 12u << 20;

struct xml_case {
  const char* name;
  std::string bytes;
  std::size_t elements;  // of the root, once read
};

xml_case make_case(int which) {
  switch (which) {
    case 0: return {"comment", "<s><!--" + std::string(s_size, 'c') + "--><k>v</k></s>", 1};
    case 1: return {"attribute_value", "<s><k a=\"" + std::string(s_size, 'a') + "\">v</k></s>", 1};
    case 2: {
      std::string b = "<s><k";
      b.reserve(s_size + 64);
      char name[32];
      for (int i = 0; i < 1000000; ++i) {
        std::snprintf(name, sizeof(name), " a%d=\"\"", i);
        b += name;
      }
      b += ">v</k></s>";
      return {"million_attributes", b, 1};
    }
    default: {
      std::string b = "<s>";
      std::size_t n = 0;
      while (b.size() < s_size) {
        b += "<k a=\"1\">value</k>\n";
        ++n;
      }
      b += "</s>";
      return {"small_elements", b, n};
    }
  }
}

void count_start(void* user, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(user); }
void no_end(void*, const XML_Char*) {}

// the elements bare expat reports in the bytes, or 0 when it refuses them
std::size_t bare_expat(const std::string& bytes) {
  std::size_t n = 0;
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetUserData(p, &n);
  XML_SetElementHandler(p, count_start, no_end);
  if (XML_Parse(p, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR) n = 0;
  XML_ParserFree(p);
  return n;
}

void BM_xml_large_token(benchmark::State& state) {
  xml_case c = make_case(static_cast<int>(state.range(0)));
  state.SetLabel(c.name);
  pw::test::temp_dir dir("bench-xml");
  const std::string path = dir.file("big.xml");
  pw::test::write_file(path, c.bytes);
  tarn::xml::default_factory factory;
  double worst = 0, anchor_worst = 0;
  int turn = 0;
  for (auto _ : state) {
    auto anchor = [&]() {
      // the file read as the reader reads it, then given to expat
      auto t0 = std::chrono::steady_clock::now();
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::size_t n = bare_expat(bytes);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (s > anchor_worst) anchor_worst = s;
      return n == c.elements + 1;  // the root's and its elements' starts
    };
    if (turn++ % 2 == 0 && !anchor()) {
      state.SkipWithError("bare expat refused the file");
      break;
    }
    std::ostringstream out;
    tarn::xml::parser parser(factory, out, false);
    parser.tags = {"s"};
    auto t0 = std::chrono::steady_clock::now();
    bool ok = parser.load_file(path, false, false, false);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s > worst) worst = s;
    if (!ok || !parser.top_tree() || parser.top_tree()->elements.size() != c.elements) {
      state.SkipWithError(("wrong tree: " + out.str()).c_str());
      break;
    }
    if (turn % 2 == 0 && !anchor()) {
      state.SkipWithError("bare expat refused the file");
      break;
    }
  }
  state.counters["MB"] = double(c.bytes.size()) / 1e6;
  state.counters["worst_s"] = worst;
  state.counters["bare_expat_worst_s"] = anchor_worst;
  state.counters["under_1s"] = worst < 1.0 ? 1 : 0;
}
BENCHMARK(BM_xml_large_token)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
