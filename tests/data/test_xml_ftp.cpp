// The FTP site list read from small XML files.
#include "data/tarn/xml_ftp.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

using tarn::xml::xml_ftp;

struct site {
  std::string host, user, pass, dir;
  bool active;
};

std::vector<site> sites(const xml_ftp& list) {
  std::vector<site> v;
  for (const tarn::xml::ftp& f : list.ftps) v.push_back({f.host, f.user, f.pass, f.dir, f.active});
  return v;
}

bool operator==(const site& a, const site& b) {
  return a.host == b.host && a.user == b.user && a.pass == b.pass && a.dir == b.dir && a.active == b.active;
}

std::ostream& operator<<(std::ostream& o, const site& s) {
  return o << "{" << s.host << "," << s.user << "," << s.pass << "," << s.dir << "," << s.active << "}";
}

class xml_ftp_file : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir.file(name);
    std::ofstream(path) << text;
    return path;
  }
  pw::test::temp_dir dir;
};

TEST_F(xml_ftp_file, identical_sites_give_one_record_and_a_second_load_adds_nothing) {
  std::string path = write("a.ftp",
                           "<ftps>\n"
                           "  <ftp><host>h</host><user>u</user><pass>p</pass><dir>/d</dir><active>no</active></ftp>\n"
                           "  <ftp><host>h</host><user>u</user><pass>p</pass><dir>/d</dir><active>no</active></ftp>\n"
                           "</ftps>\n");
  std::ostringstream out;
  xml_ftp list;
  ASSERT_TRUE(list.load_ftp_file(out, path));
  ASSERT_TRUE(list.load_ftp_file(out, path));
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(sites(list).size(), 1u);
  EXPECT_EQ(sites(list)[0], (site{"h", "u", "p", "/d", false}));
}

TEST_F(xml_ftp_file, fields_defaults_and_active_words) {
  std::string path = write("b.ftp",
                           "<ftps note=\"ignored\">\n"
                           "  <comment>plain elements of the root are ignored</comment>\n"
                           "  <ftp><host>nopass</host><user>u</user><dir>/d</dir></ftp>\n"
                           "  <ftp><host>nodir</host><user>u</user><pass>p</pass></ftp>\n"
                           "  <ftp><host>nouser</host><dir>/d</dir></ftp>\n"
                           "  <ftp><host></host><user>u</user><dir>/d</dir></ftp>\n"
                           "  <ftp><host>maybe</host><user>u</user><dir>/d</dir><active>maybe</active></ftp>\n"
                           "  <ftp><host>off</host><user>u</user><dir>/d</dir><active>off</active></ftp>\n"
                           "  <ftp><host>last</host><host>second</host><user>u</user><dir>/d</dir>"
                           "<active>no</active><active>yes</active><port>21</port></ftp>\n"
                           "  <ftp><host kind=\"x\"> a\tb </host><user>u</user><dir>/d</dir></ftp>\n"
                           "</ftps>\n");
  std::ostringstream out;
  xml_ftp list;
  ASSERT_TRUE(list.load_ftp_file(out, path)) << out.str();
  EXPECT_EQ(out.str(), "");
  std::vector<site> expected = {
      {"nopass", "u", "", "/d", true},
      {"maybe", "u", "", "/d", true},
      {"off", "u", "", "/d", false},
      {"second", "u", "", "/d", true},
      // control characters go, blanks stay
      {" ab ", "u", "", "/d", true},
  };
  EXPECT_EQ(sites(list), expected);
}

TEST_F(xml_ftp_file, nested_sites_each_give_a_record_and_an_ftp_root_is_read) {
  std::string nested = write("c.ftp",
                             "<ftps><ftps>\n"
                             "  <ftp><host>outer</host><user>u</user><dir>/o</dir>\n"
                             "    <ftp><host>inner</host><user>v</user><dir>/i</dir><active>false</active></ftp>\n"
                             "  </ftp>\n"
                             "</ftps></ftps>\n");
  std::string single = write("d.ftp", "<ftp><host>alone</host><user>w</user><dir>/</dir></ftp>");
  std::ostringstream out;
  xml_ftp list;
  ASSERT_TRUE(list.load_ftp_file(out, nested)) << out.str();
  ASSERT_TRUE(list.load_ftp_file(out, single)) << out.str();
  std::vector<site> expected = {
      {"outer", "u", "", "/o", true},
      {"inner", "v", "", "/i", false},
      {"alone", "w", "", "/", true},
  };
  EXPECT_EQ(sites(list), expected);
}

TEST_F(xml_ftp_file, sites_nested_deep_are_all_read_in_order) {
  // 50,000 sites, each inside the one before; all alike but the innermost
  const int deep = 50000;
  const std::string outer = "<ftp><host>h</host><user>u</user><dir>/d</dir>";
  std::string text = "<ftps>";
  for (int i = 0; i < deep - 1; i++) text += outer;
  text += "<ftp><host>last</host><user>u</user><dir>/d</dir>";
  for (int i = 0; i < deep; i++) text += "</ftp>";
  text += "</ftps>";
  std::ostringstream out;
  xml_ftp list;
  ASSERT_TRUE(list.load_ftp_file(out, write("deep.ftp", text))) << out.str();
  std::vector<site> expected = {{"h", "u", "", "/d", true}, {"last", "u", "", "/d", true}};
  EXPECT_EQ(sites(list), expected);
  EXPECT_EQ(out.str(), "");
}

TEST_F(xml_ftp_file, bad_files_give_the_reader_lines_and_add_nothing) {
  struct row {
    const char* name;
    const char* text;
    const char* line;
  };
  const row rows[] = {
      {"root.ftp", "<sites><ftp><host>h</host><user>u</user><dir>/d</dir></ftp></sites>",
       "startelement : for element \"sites\" non-tag without some parent tag.\n"},
      {"broken.ftp", "<ftps>\n<ftp><host>h</host><user>u</user><dir>/d</dir></ftp>\n<ftp><host>x</ftp>\n</ftps>\n",
       " mismatched tag at line 3\n"},
      {"grand.ftp", "<ftps><ftp><host><b>h</b></host><user>u</user><dir>/d</dir></ftp></ftps>",
       " grand child of a tag.\n"},
  };
  for (const row& r : rows) {
    std::ostringstream out;
    xml_ftp list;
    EXPECT_FALSE(list.load_ftp_file(out, write(r.name, r.text))) << r.name;
    std::string text = out.str();
    EXPECT_NE(text.find(r.line), std::string::npos) << r.name << ": " << text;
    EXPECT_TRUE(list.ftps.empty()) << r.name;
  }
  std::ostringstream out;
  xml_ftp list;
  EXPECT_FALSE(list.load_ftp_file(out, dir.file("missing.ftp")));
  EXPECT_NE(out.str(), "");
  EXPECT_TRUE(list.ftps.empty());
}

TEST(xml_ftp, add_ftp_compares_all_five_values) {
  xml_ftp list;
  list.add_ftp("h", "u", "p", "/d", true);
  list.add_ftp("h", "u", "p", "/d", true);
  list.add_ftp("h", "u", "p", "/d", false);
  list.add_ftp("h", "u", "P", "/d", true);
  list.add_ftp("H", "u", "p", "/d", true);
  ASSERT_EQ(list.ftps.size(), 4u);
  EXPECT_EQ(list.ftps[1].active, false);
  EXPECT_EQ(list.ftps[2].pass, "P");
  EXPECT_EQ(list.ftps[3].host, "H");
}

TEST_F(xml_ftp_file, only_regular_files_are_read) {
  // a FIFO without a writer used to block the load for ever
  std::string fifo = dir.file("fifo.ftp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir.file("folder.ftp");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& p : {fifo, folder, std::string("/dev/zero")}) {
    std::ostringstream out;
    xml_ftp list;
    EXPECT_FALSE(list.load_ftp_file(out, p)) << p;
    EXPECT_EQ(out.str(), "parse_file : can't get signature of " + p + ": not a regular file.\n");
    EXPECT_TRUE(list.ftps.empty());
  }
}

}  // namespace
