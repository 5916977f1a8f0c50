// The XML reader on small files written by the tests.
#include "data/tarn/xml_parser.hpp"

#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

// Every call the reader makes to expat's XML_Parse, recorded here on its way
// to the library's own.
namespace {
struct parse_call {
  int length;
  int final;
};
// The list is a function-local static, so it exists from the first recorded call, whenever that
// comes. It grows over the whole run; a test that counts calls has to clear it first.
std::vector<parse_call>& parse_calls() {
  static std::vector<parse_call> calls;
  return calls;
}
}  // namespace

// This definition carries the library function's own C name, so with expat linked as a shared
// library the reader's calls bind here first. extern "C" keeps the name unmangled; without it the
// symbol would not match and nothing would be recorded. The arguments and the status pass through
// unchanged, so parsing behaves as usual.
extern "C" enum XML_Status XML_Parse(XML_Parser p, const char* s, int len, int isFinal) {
  typedef enum XML_Status (*parse_t)(XML_Parser, const char*, int, int);
  // RTLD_NEXT searches only the objects loaded after this one. A default lookup could return this
  // very function and recurse without end. The static keeps the pointer, so the lookup runs once.
  static parse_t next = reinterpret_cast<parse_t>(::dlsym(RTLD_NEXT, "XML_Parse"));
  if (!next) std::abort();
  parse_calls().push_back(parse_call{len, isFinal});
  return next(p, s, len, isFinal);
}

namespace {

using tarn::xml::tree;

// gtest builds a new fixture for each test, so the folder, the factory and the collected output
// start fresh. The parsers are locals of the test bodies and take the factory and the stream from
// here, which therefore outlive them.
struct reader_fixture : ::testing::Test {
  pw::test::temp_dir dir;
  tarn::xml::default_factory factory;
  std::ostringstream out;

  // Returns the full path, which tests compare with messages and node fields. Loops reuse one
  // name, so a later row replaces the bytes of the row before.
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = dir.file(name);
    pw::test::write_file(p, bytes);
    return p;
  }
};

TEST_F(reader_fixture, tags_become_nodes_and_the_rest_their_records) {
  std::string p = file("site.ftp",
                       "<?xml version=\"1.0\"?>\n"
                       "<ftps version=\"2\">\n"
                       "  <ftp name=\"a\">\n"
                       "    <host>ftp.example.org</host>\n"
                       "    <user kind=\"anon\">anonymous</user>\n"
                       "  </ftp>\n"
                       "</ftps>\n");
  tarn::xml::parser parser(factory, out, false);
  // tags decides the shape of the result: a listed name becomes a tree node, while any other name
  // becomes an element record of the node around it. Here host and user end up in ftp->elements
  // and not in children.
  parser.tags = {"ftps", "ftp"};
  ASSERT_TRUE(parser.load_file(p, false, true, true)) << out.str();
  EXPECT_EQ(out.str(), "");
  tree* root = parser.top_tree();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag_name, "ftps");
  EXPECT_EQ(root->depth, 1);
  EXPECT_EQ(root->file, p);
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_TRUE(root->elements.empty());
  ASSERT_EQ(root->children.size(), 1u);
  tree* ftp = root->children[0];
  EXPECT_EQ(ftp->tag_name, "ftp");
  EXPECT_EQ(ftp->depth, 2);
  EXPECT_EQ(ftp->parent, root);
  // Only the top node of a loaded file carries the path; a node nested in the same file has an
  // empty one.
  EXPECT_EQ(ftp->file, "");
  ASSERT_EQ(ftp->elements.size(), 2u);
  EXPECT_EQ(ftp->elements[0]->name, "host");
  EXPECT_EQ(ftp->elements[0]->value, "ftp.example.org");
  EXPECT_EQ(ftp->elements[1]->name, "user");
  EXPECT_EQ(ftp->elements[1]->value, "anonymous");
  ASSERT_EQ(ftp->elements[1]->attributes.size(), 1u);
  EXPECT_EQ(ftp->elements[1]->attributes[0], tarn::xml::attribute("kind", "anon"));
  std::string v;
  EXPECT_TRUE(root->attribute_value("", "version", v));
  EXPECT_EQ(v, "2");
  EXPECT_TRUE(ftp->attribute_value("", "name", v));
  EXPECT_EQ(v, "a");
  // cast compares against a type name: the node's own name gives the same pointer back, another
  // name gives null.
  EXPECT_EQ(root->cast("tarn::xml::tree"), root);
  EXPECT_EQ(root->cast("tarn::xml::element"), nullptr);
  EXPECT_TRUE(root->invalidate());
}

TEST_F(reader_fixture, character_data_loses_control_characters_only) {
  // The third value holds the two UTF-8 bytes of one accented letter, both above 0x7f. A control
  // character test on signed char would see them as negative and drop them.
  std::string p = file("t.xml", "<s><k>\n  ab\n</k><t>\ta\tb\r\n c </t><u>\xc3\xa9</u></s>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s"};
  ASSERT_TRUE(parser.load_file(p, false, false, false)) << out.str();
  tree* root = parser.top_tree();
  ASSERT_EQ(root->elements.size(), 3u);
  // The newlines before and after go, the two blanks stay. In the next value the tabs and the line
  // end go too, so "\ta\tb\r\n c " becomes "ab c ".
  EXPECT_EQ(root->elements[0]->value, "  ab");
  EXPECT_EQ(root->elements[1]->value, "ab c ");
  EXPECT_EQ(root->elements[2]->value, "\xc3\xa9");
}

TEST_F(reader_fixture, structural_errors_abort_with_their_line) {
  struct row {
    std::string bytes;
    std::string line;
  };
  // Element records are one level deep and need a node to hang on. In the first row plain is
  // unlisted and has no node above it; in the second, b sits inside a, which is already a record
  // of s.
  const row rows[] = {
      {"<plain><x/></plain>", "startelement : for element \"plain\" non-tag without some parent tag.\n"},
      {"<s><a><b>x</b></a></s>", "startelement : for element \"b\" grand child of a tag.\n"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    std::string p = file("bad.xml", r.bytes);
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"s"};
    EXPECT_FALSE(parser.load_file(p, false, true, true)) << r.bytes;
    EXPECT_EQ(parser.top_tree(), nullptr);
    EXPECT_EQ(o.str(), r.line) << r.bytes;
  }
}

TEST_F(reader_fixture, file_errors_have_their_lines) {
  // Three bytes are too few for the signature read at the start, so this file gets the same line
  // as one that does not exist.
  std::string three = file("three.xml", "<s>");
  // The explicit length 8 is needed because the bytes contain a NUL, where a plain C string would
  // end. The leading 1f 8b is the gzip signature, so the reader asks for a compressed reader even
  // though the row passes compressed as false.
  std::string gz = file("style.xml", std::string("\x1f\x8b\x08\x00rest", 8));
  std::string empty = file("empty.xml", "    \n");
  std::string bad = file("bad.xml", "<s>\n<ftp>\n</s>\n");
  std::string missing = dir.file("missing.xml");
  struct row {
    std::string path;
    bool compressed;
    std::string line;
  };
  const row rows[] = {
      {three, false, "parse_file : can't get signature of " + three + ".\n"},
      {missing, false, "parse_file : can't get signature of " + missing + ".\n"},
      {gz, false, "parse_file : no compressed reader given.\n"},
      {empty, true, "parse_file : no compressed reader given.\n"},
      {empty, false, "parse_file : in file \"" + empty + "\" no element found at line 2\n"},
      {bad, false, "parse_file : in file \"" + bad + "\" mismatched tag at line 3\n"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"s", "ftp"};
    EXPECT_FALSE(parser.load_file(r.path, r.compressed, true, true)) << r.path;
    EXPECT_EQ(parser.top_tree(), nullptr);
    EXPECT_EQ(o.str(), r.line);
    // A failed load must leave dirs as empty as a successful one, or leftovers would reach the
    // next load on the same parser.
    EXPECT_TRUE(parser.dirs.empty());
  }
}

TEST_F(reader_fixture, a_file_of_exactly_one_block) {
  std::string head = "<s><k>v</k>";
  std::string tail = "</s>";
  // The head is 11 bytes and the tail 4, so 8177 blanks fill the gap up to 8192. They stand
  // between elements of s and must not create a record of their own.
  std::string bytes = head + std::string(8192 - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(bytes.size(), 8192u);
  std::string p = file("block.xml", bytes);
  tarn::xml::parser parser(factory, out, true);
  parser.tags = {"s"};
  ASSERT_TRUE(parser.load_file(p, false, false, false)) << out.str();
  // The true passed to the constructor turns on these two progress lines; the parsers built with
  // false print nothing on success.
  EXPECT_EQ(out.str(), "parse_file : parse file \"" + p + "\"...\nparse_file : parse file \"" + p + "\" done.\n");
  ASSERT_EQ(parser.top_tree()->elements.size(), 1u);
}

// drops the tags of one name, and stops at another
struct dropping_parser : tarn::xml::parser {
  using parser::parser;
  // Called when a tag closes, with its node complete. keep decides whether the node stays in the
  // tree, and the return value decides whether parsing goes on, so the two are independent.
  bool visit_end_element(tree& t, bool& keep) override {
    keep = t.tag_name != drop;
    return t.tag_name != stop;
  }
  std::string drop;
  std::string stop;
};

TEST_F(reader_fixture, visit_end_element_drops_and_stops) {
  std::string p = file("d.xml", "<r><a><k>1</k></a><b/><a/><k2>x</k2></r>");
  {
    dropping_parser parser(factory, out, false);
    parser.tags = {"r", "a", "b"};
    parser.drop = "a";
    ASSERT_TRUE(parser.load_file(p, false, false, false)) << out.str();
    tree* root = parser.top_tree();
    ASSERT_NE(root, nullptr);
    // Both a nodes are gone, the first together with its k record, while the sibling b and the
    // root's own k2 are untouched.
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->tag_name, "b");
    ASSERT_EQ(root->elements.size(), 1u);
    EXPECT_EQ(root->elements[0]->name, "k2");
  }
  {
    dropping_parser parser(factory, out, false);
    parser.tags = {"r", "a", "b"};
    parser.drop = "r";
    // Dropping the root still counts as a successful load. A true result therefore does not
    // promise a tree, and a caller of such a parser has to test top_tree for null.
    EXPECT_TRUE(parser.load_file(p, false, false, false));
    EXPECT_EQ(parser.top_tree(), nullptr);
  }
  {
    dropping_parser parser(factory, out, false);
    parser.tags = {"r", "a", "b"};
    parser.stop = "b";
    // Parsing stops at b, when the first a is already built. The partial tree is discarded, and a
    // stop asked for by the visitor prints no line.
    EXPECT_FALSE(parser.load_file(p, false, false, false));
    EXPECT_EQ(parser.top_tree(), nullptr);
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(reader_fixture, attribute_value_searches_elements_in_order) {
  std::string p = file("a.xml", "<s name=\"n\"><k>1</k><k x=\"2\">2</k><k x=\"3\"/></s>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s"};
  ASSERT_TRUE(parser.load_file(p, false, false, false));
  tree* root = parser.top_tree();
  // The old value makes it visible that a failed lookup empties the output string instead of
  // leaving it alone.
  std::string v = "old";
  // The first k has no x and is passed over, and the second gives "2" before the third with "3" is
  // reached. The search is for the first element with both the name and the attribute.
  EXPECT_TRUE(root->attribute_value("k", "x", v));
  EXPECT_EQ(v, "2");
  EXPECT_FALSE(root->attribute_value("k", "y", v));
  EXPECT_EQ(v, "");
  // An empty element name means the node's own attributes. x exists only on the k elements, so it
  // is not found here, while name is.
  EXPECT_FALSE(root->attribute_value("", "x", v));
  EXPECT_TRUE(root->attribute_value("", "name", v));
  EXPECT_EQ(v, "n");
}

TEST_F(reader_fixture, a_new_load_replaces_the_tree_and_paths_expand) {
  std::string p1 = file("one.xml", "<s><k>1</k></s>");
  file("two.xml", "<s><k>2</k><k>3</k></s>");
  ::setenv("PAGEWATCH_TEST_XML_DIR", dir.path().c_str(), 1);
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s"};
  ASSERT_TRUE(parser.load_file(p1, false, false, false));
  EXPECT_EQ(parser.top_tree()->elements.size(), 1u);
  ASSERT_TRUE(parser.load_file("$PAGEWATCH_TEST_XML_DIR/two.xml", false, false, false)) << out.str();
  EXPECT_EQ(parser.top_tree()->elements.size(), 2u);
  // The variable is expanded for opening the file only; the node keeps the path as the caller
  // wrote it.
  EXPECT_EQ(parser.top_tree()->file, "$PAGEWATCH_TEST_XML_DIR/two.xml");
  ::unsetenv("PAGEWATCH_TEST_XML_UNSET");
  // An unset variable fails the load, and the tree of the previous successful load is gone as
  // well.
  EXPECT_FALSE(parser.load_file("$PAGEWATCH_TEST_XML_UNSET/two.xml", false, false, false));
  EXPECT_EQ(parser.top_tree(), nullptr);
}

TEST_F(reader_fixture, references_pull_files_relative_to_their_includer) {
  ::mkdir(dir.file("sub").c_str(), 0700);
  std::string main = file("main.xml",
                          "<s><k>main</k>"
                          "<reference file=\"sub/one.xml\"/>"
                          "<reference file=\"sub/none.xml\" optional=\"yes\"/>"
                          "</s>");
  // two.xml is named without a folder and lies in sub beside this file. It is found only if the
  // path is taken relative to one.xml and not to main.xml.
  file("sub/one.xml", "<s><k>one</k><reference file=\"two.xml\"/></s>");
  file("sub/two.xml", "<s><k>two</k></s>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s", "reference"};
  ASSERT_TRUE(parser.load_file(main, false, true, true)) << out.str();
  EXPECT_EQ(out.str(), "");
  tree* root = parser.top_tree();
  ASSERT_EQ(root->children.size(), 2u);
  tree* ref = root->children[0];
  // The root of a referenced file is added as a child of the reference node, which itself stays in
  // the tree. The chain here is s, reference, s of one.xml, reference, s of two.xml.
  ASSERT_EQ(ref->children.size(), 1u);
  tree* one = ref->children[0];
  EXPECT_EQ(one->parent, ref);
  EXPECT_EQ(one->file, dir.path() + "/sub/one.xml");
  ASSERT_EQ(one->elements.size(), 1u);
  EXPECT_EQ(one->elements[0]->value, "one");
  ASSERT_EQ(one->children.size(), 1u);
  ASSERT_EQ(one->children[0]->children.size(), 1u);
  EXPECT_EQ(one->children[0]->children[0]->elements[0]->value, "two");
  EXPECT_TRUE(root->children[1]->children.empty());  // optional and absent
  EXPECT_TRUE(parser.dirs.empty());
}

TEST_F(reader_fixture, a_missing_reference_fails_the_load) {
  // Without the optional attribute an absent file fails the whole load, including the outer
  // document that was read correctly. The line names the resolved path, not the name written in
  // the reference.
  std::string main = file("main.xml", "<s><reference file=\"gone.xml\"/></s>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s", "reference"};
  EXPECT_FALSE(parser.load_file(main, false, true, true));
  EXPECT_EQ(parser.top_tree(), nullptr);
  EXPECT_EQ(out.str(), "parse_file : can't get signature of " + dir.path() + "/gone.xml.\n");
}

TEST_F(reader_fixture, reference_cycles_are_refused) {
  // Loading a.xml pulls in b.xml, whose reference leads back to a.xml while that is still open.
  // The refusal must come at this point, since following it would never end.
  std::string a = file("a.xml", "<s><reference file=\"b.xml\"/></s>");
  file("b.xml", "<s><k>b</k><reference file=\"a.xml\"/></s>");
  // The "./" gives the same file a different spelling from the path loaded, so comparing the path
  // strings as they stand would miss this cycle. The message still shows the spelling with "./".
  std::string self = file("self.xml", "<s><reference file=\"./self.xml\"/></s>");
  struct row {
    std::string path;
    std::string line;
  };
  const row rows[] = {
      {a, "solve_references : reference to \"" + dir.path() + "/a.xml\" is already being loaded.\n"},
      {self, "solve_references : reference to \"" + dir.path() + "/./self.xml\" is already being loaded.\n"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"s", "reference"};
    EXPECT_FALSE(parser.load_file(r.path, false, true, true));
    EXPECT_EQ(parser.top_tree(), nullptr);
    EXPECT_EQ(o.str(), r.line);
  }
  // the same file twice side by side is no cycle
  std::string twice = file("twice.xml", "<s><reference file=\"leaf.xml\"/><reference file=\"leaf.xml\"/></s>");
  // At four bytes this is just long enough for the signature check that the three bytes of "<s>"
  // fail.
  file("leaf.xml", "<s/>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s", "reference"};
  EXPECT_TRUE(parser.load_file(twice, false, true, true)) << out.str();
}

// maps every name to a file of one folder
struct folder_opener : tarn::xml::file_opener {
  explicit folder_opener(const std::string& d) : dir(d) {}
  bool resolve(const std::string& path, const tarn::xml::attribute_list&, std::string& real) override {
    std::string::size_type s = path.rfind('/');
    // Only the part after the last slash counts: "x/leaf.xml" and "anywhere/main.xml" become
    // leaf.xml and main.xml in dir. A name without a slash is used whole.
    real = dir + "/" + (s == std::string::npos ? path : path.substr(s + 1));
    return true;
  }
  // The return value says whether the question could be answered, and present holds the answer. An
  // absent optional reference needs true with present false.
  bool exists(const std::string& path, bool& present) override {
    std::string real;
    resolve(path, {}, real);
    present = std::ifstream(real).good();
    return true;
  }
  std::string dir;
};

TEST_F(reader_fixture, a_file_opener_resolves_paths) {
  file("main.xml", "<s><reference file=\"x/leaf.xml\" package=\"p\"/><reference file=\"no.xml\" optional=\"1\"/></s>");
  file("leaf.xml", "<s><k>leaf</k></s>");
  folder_opener opener(dir.path());
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s", "reference"};
  // The parser gets a plain pointer to a local object, so the opener has to stay alive for as long
  // as loads are made with it.
  parser.file_opener = &opener;
  ASSERT_TRUE(parser.load_file("anywhere/main.xml", false, true, true)) << out.str();
  tree* root = parser.top_tree();
  // As with expanded variables, the node records the name asked for, not the path the opener
  // resolved it to.
  EXPECT_EQ(root->file, "anywhere/main.xml");
  ASSERT_EQ(root->children.size(), 2u);
  ASSERT_EQ(root->children[0]->children.size(), 1u);
  EXPECT_EQ(root->children[0]->children[0]->elements[0]->value, "leaf");
  EXPECT_TRUE(root->children[1]->children.empty());
}

// refuses every name
struct refusing_opener : tarn::xml::file_opener {
  bool resolve(const std::string&, const tarn::xml::attribute_list&, std::string&) override { return false; }
  bool exists(const std::string&, bool&) override { return false; }
};

TEST_F(reader_fixture, a_load_the_opener_refuses_leaves_no_tree) {
  std::string path = file("main.xml", "<s><k>v</k></s>");
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s"};
  // This first load, without an opener, puts a tree in place, so that the null after the refused
  // load shows the old tree was removed. The refusal itself prints nothing from the parser.
  ASSERT_TRUE(parser.load_file(path, false, true, true)) << out.str();
  ASSERT_NE(parser.top_tree(), nullptr);
  refusing_opener opener;
  parser.file_opener = &opener;
  EXPECT_FALSE(parser.load_file(path, false, true, true));
  EXPECT_EQ(parser.top_tree(), nullptr);
  EXPECT_TRUE(parser.dirs.empty());
  EXPECT_EQ(out.str(), "");
}

// ---------------------------------------------------------------- deep and big

// n tags of one name nested, each holding a key, closed or not
std::string nested(const std::string& tag, std::size_t n, bool closed) {
  std::string open = "<" + tag + "><k>v</k>";
  std::string close = "</" + tag + ">";
  std::string s;
  s.reserve(n * (open.size() + close.size()));
  for (std::size_t i = 0; i < n; i++) s += open;
  if (closed) {
    for (std::size_t i = 0; i < n; i++) s += close;
  }
  return s;
}

TEST_F(reader_fixture, deep_nesting_costs_memory_not_stack) {
  // the style files' tags, and the reference tag so that references are
  // resolved over the whole tree
  const std::vector<std::string> tags = {"styles", "style", "plotter_style", "reference"};
  struct row {
    const char* name;
    std::string bytes;
    bool ok;
    std::size_t depth;  // of the tree left, when ok
    std::string line;
  };
  // One styles node and 99999 nested style nodes make 100000 levels. A function that recursed once
  // per level while loading, resolving references or destroying the tree would risk running out of
  // stack.
  const std::size_t deep = 100000;
  const row rows[] = {
      {"closed", "<styles><k>v</k>" + nested("style", deep - 1, true) + "</styles>", true, deep, ""},
      {"unclosed", "<styles>" + nested("style", 50000, false), false, 0, " no element found at line 1\n"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    std::string p = file("deep.xml", r.bytes);
    {
      // The inner block ends the parser's life before the output is compared, so the destruction
      // of the deep tree is part of the test too.
      tarn::xml::parser parser(factory, o, false);
      parser.tags = tags;
      EXPECT_EQ(parser.load_file(p, false, true, true), r.ok) << r.name;
      if (r.ok) {
        std::size_t depth = 0;
        // The walk follows first children in a loop, for the same reason that the code under test
        // must not recurse. Each level has to show exactly its one k record.
        for (const tree* t = parser.top_tree(); t; t = t->children.empty() ? nullptr : t->children[0]) {
          ASSERT_EQ(t->elements.size(), 1u) << r.name;
          depth++;
        }
        EXPECT_EQ(depth, r.depth) << r.name;
        // a new load clears the deep tree first
        EXPECT_EQ(parser.load_file(p, false, true, true), r.ok) << r.name;
      } else {
        // The failure comes with 50000 style tags still open, so the half-built tree has to be
        // torn down without deep recursion as well.
        EXPECT_EQ(parser.top_tree(), nullptr) << r.name;
      }
    }
    EXPECT_EQ(o.str(), r.line.empty() ? "" : "parse_file : in file \"" + p + "\"" + r.line) << r.name;
  }
}

TEST_F(reader_fixture, a_deep_tree_built_by_hand_is_cleared_and_destroyed) {
  tree* root = factory.create("s", {}, nullptr);
  tree* last = root;
  for (int i = 0; i < 200000; i++) {
    // create only makes the node and notes its parent; add_child is what hangs it into the tree.
    // From then on the parent owns it, so a single delete of the root frees the whole chain.
    tree* t = factory.create("s", {}, last);
    last->add_child(t);
    t->add_element("k", {}, "v");
    last = t;
  }
  // clear frees everything below the root but leaves the root itself usable, and the next loop
  // builds a second chain on it.
  root->clear();
  EXPECT_TRUE(root->children.empty());
  last = root;
  for (int i = 0; i < 200000; i++) {
    tree* t = factory.create("s", {}, last);
    last->add_child(t);
    last = t;
  }
  delete root;
  // a wide first level whose last child holds a deep subtree
  root = factory.create("s", {}, nullptr);
  for (int i = 0; i < 100000; i++) root->add_child(factory.create("s", {}, root));
  // The chain hangs from the last of 100000 siblings, so the teardown has to cope with great width
  // and great depth in one tree.
  last = root->children.back();
  for (int i = 0; i < 100000; i++) {
    tree* t = factory.create("s", {}, last);
    last->add_child(t);
    last = t;
  }
  delete root;
}

TEST_F(reader_fixture, nesting_past_the_depth_limit_is_refused) {
  const int limit = tarn::xml::parser::max_depth();
  // limit tags, the key inside the last one a level deeper
  std::string p = file("deeper.xml", nested("s", static_cast<std::size_t>(limit), true));
  tarn::xml::parser parser(factory, out, false);
  parser.tags = {"s"};
  EXPECT_FALSE(parser.load_file(p, false, true, true));
  EXPECT_EQ(parser.top_tree(), nullptr);
  EXPECT_EQ(out.str(), "startelement : for element \"k\" nested deeper than " + std::to_string(limit) + " elements.\n");
}

// bytes without end: a root tag, then blanks
struct endless_reader : kolm::file::reader {
  bool open(const std::string&) override {
    m_open = true;
    m_sent = 0;
    return true;
  }
  void close() override { m_open = false; }
  bool is_open() const override { return m_open; }
  // Fills the whole buffer and reports success each time, so no short read ever signals an end.
  // Only the parser's own size limit can finish the load.
  bool read(char* buffer, unsigned int size, unsigned int& count) override {
    static const char head[] = "<styles>";
    // count serves as both the loop index and the result. m_sent runs on across calls, so the 8
    // bytes of the root tag are sent once after open, whatever the buffer size; sizeof(head) - 1
    // leaves out the closing NUL.
    for (count = 0; count < size; count++, m_sent++) {
      buffer[count] = m_sent < sizeof(head) - 1 ? head[m_sent] : ' ';
    }
    return true;
  }
  bool m_open = false;
  std::size_t m_sent = 0;
};

TEST_F(reader_fixture, files_past_the_size_limit_are_refused) {
  const std::string limit = std::to_string(tarn::xml::parser::max_file_size());
  // a sparse file a few hundred MB long costs nothing to make
  std::string huge = file("huge.xml", "<styles>");
  // Growing a file with truncate adds a hole that reads as NUL bytes. The 300 << 20 gives
  // 314572800 bytes, above the limit, so the size message has to come instead of expat's complaint
  // about the NULs.
  ASSERT_EQ(::truncate(huge.c_str(), 300 << 20), 0);
  // just at the limit: read to its end, where expat finds the NUL bytes
  std::string at = file("at.xml", "<styles>");
  ASSERT_EQ(::truncate(at.c_str(), static_cast<off_t>(tarn::xml::parser::max_file_size())), 0);
  {
    std::ostringstream o;
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"styles"};
    EXPECT_FALSE(parser.load_file(huge, false, true, true));
    EXPECT_EQ(parser.top_tree(), nullptr);
    EXPECT_EQ(o.str(), "parse_file : file \"" + huge + "\" is larger than " + limit + " bytes.\n");
  }
  {
    std::ostringstream o;
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"styles"};
    EXPECT_FALSE(parser.load_file(at, false, true, true));
    EXPECT_EQ(o.str(), "parse_file : in file \"" + at + "\" not well-formed (invalid token) at line 1\n");
  }
  // a source whose size is not known beforehand is cut at the limit
  std::string gz = file("endless.xml", std::string("\x1f\x8b\x08\x00", 4));
  std::ostringstream o;
  tarn::xml::parser parser(factory, o, false);
  parser.tags = {"styles"};
  parser.compressed_reader = std::make_unique<endless_reader>();
  EXPECT_FALSE(parser.load_file(gz, false, true, true));
  EXPECT_EQ(parser.top_tree(), nullptr);
  EXPECT_EQ(o.str(), "parse_file : file \"" + gz + "\" is larger than " + limit + " bytes.\n");
}

// A large token costs one pass of expat, not one per block: the whole file
// is given in one final call.
TEST_F(reader_fixture, a_large_token_goes_to_expat_in_one_call) {
  const std::string big(3 << 20, 'x');
  struct row {
    std::string what;
    std::string bytes;
  };
  const row rows[] = {
      {"comment", "<s><!--" + big + "--><k>v</k></s>"},
      {"attribute value", "<s><k a=\"" + big + "\">v</k></s>"},
      {"text", "<s><k>" + big + "</k></s>"},
      {"small file", "<s><k>v</k></s>"},
  };
  for (const row& r : rows) {
    std::string p = file("big.xml", r.bytes);
    std::ostringstream o;
    tarn::xml::parser parser(factory, o, false);
    parser.tags = {"s"};
    // Calls recorded by earlier rows and tests are dropped right before the load, so the count of
    // one below belongs to this file alone.
    parse_calls().clear();
    ASSERT_TRUE(parser.load_file(p, false, false, false)) << r.what << ": " << o.str();
    ASSERT_EQ(parse_calls().size(), 1u) << r.what;
    // The length equals the size of the file, so nothing was split off, and the final flag lets
    // expat finish the document within the same call.
    EXPECT_EQ(parse_calls()[0].length, static_cast<int>(r.bytes.size())) << r.what;
    EXPECT_EQ(parse_calls()[0].final, 1) << r.what;
    ASSERT_NE(parser.top_tree(), nullptr);
    ASSERT_EQ(parser.top_tree()->elements.size(), 1u) << r.what;
  }
}

// Names from outside that are no regular file are refused with the
// reader's line, at once: a FIFO without a writer used to block the open
// for ever, a directory or a device is no document.
TEST_F(reader_fixture, only_regular_files_are_read) {
  std::string fifo = dir.file("fifo.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir.file("folder.xml");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string names[] = {fifo, folder, "/dev/null", "/dev/zero"};
  for (const std::string& name : names) {
    // The names are absolute and appear unchanged in the line, also when they come from a
    // reference, so the referring file's folder is not put in front of them.
    const std::string line = "parse_file : can't get signature of " + name + ": not a regular file.\n";
    struct way {
      std::string what;
      std::string path;
    };
    // directly, as a reference, as an optional reference
    const way ways[] = {
        {"load", name},
        {"reference", file("ref.xml", "<s><reference file=\"" + name + "\"/></s>")},
        {"optional reference", file("opt.xml", "<s><reference file=\"" + name + "\" optional=\"yes\"/></s>")},
    };
    for (const way& w : ways) {
      std::ostringstream o;
      tarn::xml::parser parser(factory, o, false);
      parser.tags = {"s", "reference"};
      // optional excuses only a file that is absent. A name that exists but is of the wrong kind
      // fails the load in all three ways, with the same line.
      EXPECT_FALSE(parser.load_file(w.path, false, true, true)) << name << " " << w.what;
      EXPECT_EQ(parser.top_tree(), nullptr);
      EXPECT_EQ(o.str(), line) << w.what;
    }
  }
}

}  // namespace
