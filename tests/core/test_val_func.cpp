/*
 * Exercises the table of named functions that work on kolm::value arguments. The fixture looks a
 * function up by name, evaluates it and leaves the outcome in a shared result and error, which the
 * tests then inspect. Two kinds of failure are kept apart: a bad value or failed conversion writes
 * a message and resets the result to type_none, while a wrong argument count or an unsupported
 * kind of argument returns false without a message. Later tests cover array arguments, the shape
 * functions and a table refilled by its owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/val_func.hpp"

namespace {

typedef std::vector<unsigned int> uints;

// Makes a one-dimensional array whose single dimension is the element count, so an empty list gets
// the dimension 0.
kolm::value doubles(const std::vector<double>& xs) {
  kolm::value v;
  v.set(uints{static_cast<unsigned int>(xs.size())}, xs);
  return v;
}

// Returns an empty list for a value of another type as well, so a test that expects no elements
// must also check the type.
std::vector<double> elements(const kolm::value& v) {
  if (v.type != kolm::value::type_array_double || !v.data.u_array_double) return {};
  return v.data.u_array_double->vector();
}

class val_func_test : public ::testing::Test {
 protected:
  // evaluates the table's function of that name on the arguments
  bool eval(const std::string& name, const std::vector<kolm::value>& args) {
    const kolm::ival_func* f = funcs.find(name);
    EXPECT_NE(f, nullptr) << name;
    // EXPECT_NE records a failure but carries on, so the null pointer has to be stopped here.
    if (!f) return false;
    return f->eval(args, result, error);
  }
  bool evald(const std::string& name, const std::vector<double>& args) {
    std::vector<kolm::value> vs;
    for (double x : args) vs.push_back(kolm::value(x));
    return eval(name, vs);
  }
  double number() const {
    // An ASSERT can't be used in a function that returns a value, so a wrong type is reported and
    // the read still goes ahead.
    EXPECT_EQ(result.type, kolm::value::type_double);
    return result.data.u_double;
  }

  kolm::val_funcs funcs;
  // Shared by successive evaluations in a test and not cleared between them, so tests preset it
  // when they need to see whether a call wrote to it.
  kolm::value result;
  std::string error;
};

TEST_F(val_func_test, table_order_names_and_counts) {
  const struct {
    const char* name;
    unsigned int args;
  } table[] = {{"sqrt", 1}, {"exp", 1},   {"log", 1},   {"log10", 1}, {"cos", 1},   {"sin", 1},  {"tan", 1},
               {"acos", 1}, {"asin", 1},  {"atan", 1},  {"cosh", 1},  {"sinh", 1},  {"tanh", 1}, {"fabs", 1},
               {"abs", 1},  {"rndm", 1},  {"toint", 1}, {"int", 1},   {"nco", 1},   {"vsum", 1}, {"pow", 2},
               {"mod", 2},  {"array", 3}, {"expo", 3},  {"pol1", 3},  {"gauss", 4}, {"bw", 4},   {"cauchy", 4},
               {"pol2", 4}, {"pol3", 5},  {"pol4", 6},  {"breit", 4}, {"", 1}};
  const std::vector<kolm::ival_func*>& fs = funcs.funcs();
  // Must hold before the loop, which indexes the 33 expected rows by the table's own size.
  ASSERT_EQ(fs.size(), 33u);
  for (std::size_t i = 0; i < fs.size(); ++i) {
    EXPECT_EQ(fs[i]->name(), table[i].name) << i;
    EXPECT_EQ(fs[i]->number_of_arguments(), table[i].args) << i;
  }
  // Positions count from zero in the order above: "abs" is the 15th row and the empty name the
  // last. Lookup is exact, with no case folding or trimming.
  EXPECT_EQ(funcs.find("abs"), fs[14]);
  EXPECT_EQ(funcs.find(""), fs[32]);
  EXPECT_EQ(funcs.find("ABS"), nullptr);
  EXPECT_EQ(funcs.find("sqrt "), nullptr);
}

TEST_F(val_func_test, cast_answers_only_val_func) {
  const kolm::ival_func* f = funcs.find("pow");
  // The expected pointer is converted to the named class before becoming void, because a base and
  // a derived part of one object may have different addresses.
  EXPECT_EQ(f->cast("kolm::val_func"), static_cast<const void*>(dynamic_cast<const kolm::val_func*>(f)));
  EXPECT_EQ(f->cast("kolm::val_func_pow"), nullptr);
  EXPECT_EQ(f->cast("kolm::ival_func"), nullptr);
}

TEST_F(val_func_test, copies_outlive_the_table) {
  // The caller owns what copy() returns. The inner block destroys the table first, so a copy that
  // still depended on it would show up here.
  std::unique_ptr<kolm::ival_func> pow, sqrt;
  {
    kolm::val_funcs table;
    pow.reset(table.find("pow")->copy());
    sqrt.reset(table.find("sqrt")->copy());
  }
  EXPECT_EQ(pow->name(), "pow");
  EXPECT_EQ(pow->number_of_arguments(), 2u);
  ASSERT_TRUE(pow->eval({kolm::value(2.0), kolm::value(10.0)}, result, error));
  EXPECT_EQ(number(), 1024);
  ASSERT_TRUE(sqrt->eval({kolm::value(9.0)}, result, error));
  EXPECT_EQ(number(), 3);
  // the copy keeps its domain test
  EXPECT_FALSE(sqrt->eval({kolm::value(-1.0)}, result, error));
}

TEST_F(val_func_test, one_argument_on_numbers) {
  ASSERT_TRUE(evald("sqrt", {4.0}));
  EXPECT_EQ(number(), 2);
  ASSERT_TRUE(evald("sqrt", {0.0}));
  EXPECT_EQ(number(), 0);
  ASSERT_TRUE(evald("int", {-2.7}));
  EXPECT_EQ(number(), -2);
  // The range test looks at the truncated result: 2147483647.9 becomes 2147483647, which still
  // fits an int.
  ASSERT_TRUE(evald("toint", {2147483647.9}));
  EXPECT_EQ(number(), 2147483647);
  ASSERT_TRUE(evald("abs", {-3.0}));
  EXPECT_EQ(number(), 3);
  // The function with the empty name returns its argument unchanged.
  ASSERT_TRUE(evald("", {-3.5}));
  EXPECT_EQ(number(), -3.5);
  ASSERT_TRUE(evald("rndm", {0.0}));
  EXPECT_GE(number(), 0);
  EXPECT_LE(number(), 1);
  // Multiples of pi are valid for tan although their quotient by pi/2 is a whole number; the odd
  // multiples of pi/2 are the ones refused.
  ASSERT_TRUE(evald("tan", {3.141592653589793}));
  EXPECT_NEAR(number(), 0, 1e-12);
  EXPECT_TRUE(evald("tan", {-3.141592653589793}));
  EXPECT_TRUE(evald("tan", {1.0}));
  EXPECT_TRUE(evald("acos", {-1.0}));
  EXPECT_TRUE(evald("log", {1e-300}));
}

TEST_F(val_func_test, out_of_domain) {
  ASSERT_FALSE(evald("sqrt", {-1.0}));
  EXPECT_EQ(error, "kolm::val_func::eval0(2) :  sqrt : variable value -1 out of domain.");
  EXPECT_EQ(result.type, kolm::value::type_none);

  // Messages show the value with six significant digits, so -1.0000001 is refused by asin yet
  // appears as "-1".
  const struct {
    const char* name;
    double x;
    const char* shown;
  } rows[] = {
      {"sqrt", -1e-300, "-1e-300"},
      {"log", 0, "0"},
      {"log10", -2, "-2"},
      {"tan", 1.5707963267948966, "1.5708"},
      {"tan", -1.5707963267948966, "-1.5708"},
      {"tan", 3 * 1.5707963267948966, "4.71239"},
      {"acos", 1.5, "1.5"},
      {"asin", -1.0000001, "-1"},
  };
  for (const auto& r : rows) {
    error.clear();
    // Starting from a valid number shows that a domain failure resets the result instead of
    // leaving the old one.
    result = kolm::value(1.0);
    EXPECT_FALSE(evald(r.name, {r.x})) << r.name << " " << r.x;
    EXPECT_EQ(error, std::string("kolm::val_func::eval0(2) :  ") + r.name + " : variable value " + r.shown +
                         " out of domain.");
    EXPECT_EQ(result.type, kolm::value::type_none);
  }
}

// no NaN or out-of-range double is ever truncated to an integer
TEST_F(val_func_test, integer_conversions_are_checked_first) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 2147483648 and -2147483649 are the first whole numbers past each end of a 32-bit int, and a
  // double holds both exactly.
  const double bad[] = {nan, inf, -inf, 2147483648.0, -2147483649.0, 1e300};
  for (const char* name : {"int", "toint"}) {
    for (double x : bad) {
      error.clear();
      EXPECT_FALSE(evald(name, {x})) << name << " " << x;
      EXPECT_NE(error.find(" out of domain."), std::string::npos);
      EXPECT_EQ(result.type, kolm::value::type_none);
    }
  }
  for (double x : {nan, inf, -inf, 1e300, -4e9}) EXPECT_FALSE(evald("tan", {x})) << x;
  // Called directly, without the table's domain test in front, the conversion answers NaN for a
  // value that doesn't fit. -2147483648.5 is accepted because truncation toward zero brings it
  // back into range.
  EXPECT_TRUE(std::isnan(kolm_toint(nan)));
  EXPECT_TRUE(std::isnan(kolm_toint(1e10)));
  EXPECT_EQ(kolm_toint(-2147483648.5), -2147483648.0);
  // Comparisons with NaN are false, so a domain test phrased as "refuse if x is below the limit"
  // would let it through.
  EXPECT_FALSE(kolm::in_domain_tan(nan));
  EXPECT_FALSE(kolm::in_domain_acos(nan));
  EXPECT_FALSE(kolm::in_domain_log(nan));
}

TEST_F(val_func_test, one_argument_on_arrays) {
  ASSERT_TRUE(eval("log", std::vector<kolm::value>{doubles({1, 10})}));
  const std::vector<double> ys = elements(result);
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_EQ(ys[0], 0);
  EXPECT_NEAR(ys[1], 2.30259, 1e-5);
  EXPECT_EQ(kolm::value::to_string(result), "0\n2.30259");

  // One bad element fails the whole array, and no partial result is left. The message names eval0
  // without the "(2)" seen for single numbers.
  EXPECT_FALSE(eval("log", std::vector<kolm::value>{doubles({1, 0})}));
  EXPECT_EQ(error, "kolm::val_func::eval0 :  log : variable value 0 out of domain.");
  EXPECT_EQ(result.type, kolm::value::type_none);

  ASSERT_TRUE(eval("sqrt", std::vector<kolm::value>{doubles({})}));
  EXPECT_TRUE(elements(result).empty());
  EXPECT_EQ(result.type, kolm::value::type_array_double);

  // the dimensions are kept
  kolm::value m;
  m.set(uints{2, 2}, {1, 4, 9, 16});
  ASSERT_TRUE(eval("sqrt", std::vector<kolm::value>{m}));
  EXPECT_EQ(result.data.u_array_double->dims(), (uints{2, 2}));
  EXPECT_EQ(elements(result), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(val_func_test, conversions) {
  // These values are filled in by hand, so the type tag and the data member must match; the tag
  // decides how the data is read.
  kolm::value u;
  u.type = kolm::value::type_ushort;
  u.data.u_ushort = 16;
  kolm::value i64;
  i64.type = kolm::value::type_int64;
  i64.data.u_int64 = 25;
  kolm::value b;
  b.type = kolm::value::type_bool;
  b.data.u_bool = true;
  kolm::value f;
  f.type = kolm::value::type_float;
  f.data.u_float = 0.25f;
  // Integers, bool and float are converted to double first: int64 25 gives 5, and true counts as
  // 1.
  const struct {
    kolm::value v;
    double sqrt;
  } rows[] = {{u, 4}, {i64, 5}, {b, 1}, {f, 0.5}};
  for (const auto& r : rows) {
    ASSERT_TRUE(eval("sqrt", std::vector<kolm::value>{r.v})) << r.v.type;
    EXPECT_EQ(number(), r.sqrt);
  }

  // A string is refused even when its text reads as a number, and so is a value with no type.
  const kolm::value refused[] = {kolm::value(), kolm::value(std::string("4"))};
  for (const kolm::value& v : refused) {
    result = kolm::value(1.0);
    EXPECT_FALSE(eval("sqrt", std::vector<kolm::value>{v}));
    EXPECT_EQ(error, "kolm::val_func::TO_D : can't convert value to double.");
    EXPECT_EQ(result.type, kolm::value::type_none);
  }
  // A failed conversion still writes its output, replacing 7 with 0.
  double d = 7;
  EXPECT_FALSE(kolm::val_func::TO_D(kolm::value(std::string("x")), d, result, error));
  EXPECT_EQ(d, 0);
}

TEST_F(val_func_test, wrong_argument_count_is_silent) {
  error = "untouched";
  // Unlike a domain error, a wrong count leaves both outputs alone, so the 5 must still be there
  // at the end.
  result = kolm::value(5.0);
  EXPECT_FALSE(evald("sqrt", {4.0, 1.0}));
  EXPECT_FALSE(evald("pow", {4.0}));
  EXPECT_FALSE(evald("pol4", {1, 2, 3, 4, 5}));
  EXPECT_FALSE(eval("gauss", std::vector<kolm::value>{}));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(number(), 5);
}

TEST_F(val_func_test, array_functions) {
  ASSERT_TRUE(eval("nco", std::vector<kolm::value>{doubles({1, 2, 3})}));
  // The element count comes back as an unsigned int rather than a double, so number() doesn't
  // apply here.
  EXPECT_EQ(result.type, kolm::value::type_uint);
  EXPECT_EQ(result.data.u_uint, 3u);
  ASSERT_TRUE(eval("vsum", std::vector<kolm::value>{doubles({1, 2, 3.5})}));
  EXPECT_EQ(number(), 6.5);

  error = "untouched";
  EXPECT_FALSE(evald("nco", {3.0}));
  EXPECT_FALSE(evald("vsum", {3.0}));
  // the number-only functions refuse an array first argument
  EXPECT_FALSE(
      eval("gauss", std::vector<kolm::value>{doubles({1}), kolm::value(1.0), kolm::value(1.0), kolm::value(1.0)}));
  EXPECT_EQ(error, "untouched");

  // pow also takes an array as its first argument and applies the second to each element: {1, 2,
  // 3} with 2 gives {1, 4, 9}.
  ASSERT_TRUE(eval("pow", std::vector<kolm::value>{doubles({1, 2, 3}), kolm::value(2.0)}));
  EXPECT_EQ(elements(result), (std::vector<double>{1, 4, 9}));
  ASSERT_TRUE(evald("mod", {7.5, 2.0}));
  EXPECT_EQ(number(), 1.5);
  EXPECT_FALSE(eval("pow", std::vector<kolm::value>{kolm::value(2.0), kolm::value(std::string("x"))}));
  EXPECT_EQ(error, "kolm::val_func::TO_D : can't convert value to double.");
}

TEST_F(val_func_test, array_builder) {
  // The arguments are count, first and last value, with both ends included: 5 points from 0 to 1
  // are 1 / (5 - 1) = 0.25 apart. The count is truncated, so 2.9 gives two elements.
  const struct {
    std::vector<double> args;
    std::vector<double> out;
  } rows[] = {
      {{5, 0, 1}, {0, 0.25, 0.5, 0.75, 1}},
      {{1, 3, 4}, {0}},
      {{0, 3, 4}, {}},
      {{2.9, -1, 1}, {-1, 1}},
      {{-0.5, 0, 1}, {}},  // truncated toward zero: no element
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(evald("array", r.args)) << r.args[0];
    EXPECT_EQ(result.type, kolm::value::type_array_double);
    EXPECT_EQ(elements(result), r.out) << r.args[0];
  }
}

// the count comes from the expression: it must be a size an array can hold
TEST_F(val_func_test, array_builder_refuses_bad_counts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 4294967296 is one past the largest 32-bit unsigned value, and the last entry is one past the
  // limit the array code itself reports.
  const double bad[] = {-1,
                        -1e300,
                        nan,
                        std::numeric_limits<double>::infinity(),
                        4294967296.0,
                        1e12,
                        static_cast<double>(kolm::array_max_count()) + 1};
  for (double n : bad) {
    error.clear();
    result = kolm::value(1.0);
    EXPECT_FALSE(evald("array", {n, 0, 1})) << n;
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(error.rfind("kolm::val_func_array::eval : count ", 0), 0u) << error;
    EXPECT_EQ(result.type, kolm::value::type_none);
  }
  EXPECT_FALSE(
      eval("array", std::vector<kolm::value>{kolm::value(std::string("5")), kolm::value(0.0), kolm::value(1.0)}));
  EXPECT_EQ(error, "kolm::val_func::TO_D : can't convert value to double.");
}

TEST_F(val_func_test, shapes) {
  const double pi = 3.141592653589793;
  const struct {
    const char* name;
    std::vector<double> args;
    // The first argument is x and the parameters follow. For gauss they are height, centre and
    // sigma: {3, 2, 1, 2} is 2 * exp(-0.5 * ((3 - 1) / 2)^2). Polynomial coefficients start with
    // the constant term, so pol2 at x = 2 with 1, 3, 4 gives 1 + 6 + 16 = 23.
    double out;
  } rows[] = {
      {"gauss", {1, 2, 1, 0}, 2},  // sigma 0 taken as 1
      {"gauss", {3, 2, 1, 2}, 2 * std::exp(-0.5)},
      {"bw", {0, 1, 0, -3}, 1},
      {"bw", {1, 4, 0, 2}, 2},
      {"breit", {1, 4, 0, 2}, 2},
      {"cauchy", {0, 1, 0, 2}, 1 / pi},
      {"cauchy", {1, 1, 0, 0}, 1 / (0.5 * 5 * pi)},  // width 0 taken as 1
      {"expo", {2, 1, 0.5}, std::exp(2.0)},
      {"pol1", {2, 1, 3}, 7},
      {"pol2", {2, 1, 3, 4}, 23},
      {"pol3", {-1, 1, 1, 1, 1}, 0},
      {"pol4", {2, 1, 0, 0, 0, 1}, 17},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(evald(r.name, r.args)) << r.name;
    EXPECT_DOUBLE_EQ(number(), r.out) << r.name;
  }
  // With no coefficients the value is 0; {1, 0, 2} at 3 gives 1 + 0 + 2 * 9 = 19.
  EXPECT_EQ(kolm::func::polynomial({}).value(3), 0);
  EXPECT_EQ(kolm::func::polynomial({1, 0, 2}).value(3), 19);
}

TEST_F(val_func_test, editor_helpers) {
  EXPECT_EQ(kolm_minus(2.5), -2.5);
  // Wraps a plain function with a name and a domain test. The copy must carry over the function as
  // well as the name.
  kolm::val_func_cfunc neg("-", kolm_minus, kolm::in_domain_all);
  std::unique_ptr<kolm::ival_func> c(neg.copy());
  EXPECT_EQ(c->name(), "-");
  ASSERT_TRUE(c->eval({kolm::value(4.0)}, result, error));
  EXPECT_EQ(number(), -4);
}

}  // namespace

// An owner keeps a table of its own: the built-in functions go, its own
// copies come in its order and are found by name.
TEST(val_funcs_owned, emptied_and_refilled_by_its_owner) {
  kolm::val_funcs funcs;
  // Both copies are taken before clear(), since find() returns null for these names afterwards.
  std::unique_ptr<kolm::ival_func> sqrt_copy(funcs.find("sqrt")->copy());
  std::unique_ptr<kolm::ival_func> identity(funcs.find("")->copy());
  funcs.clear();
  EXPECT_TRUE(funcs.funcs().empty());
  EXPECT_EQ(funcs.find("sqrt"), nullptr);
  // release() hands the pointer to the table, which owns it from then on; keeping it in the
  // unique_ptr too would delete it twice.
  funcs.add(identity.release());
  funcs.add(sqrt_copy.release());
  ASSERT_EQ(funcs.funcs().size(), 2u);
  EXPECT_EQ(funcs.funcs()[0]->name(), "");
  EXPECT_EQ(funcs.find("sqrt"), funcs.funcs()[1]);
  kolm::value r;
  std::string error;
  EXPECT_TRUE(funcs.find("sqrt")->eval({kolm::value(16.0)}, r, error));
  EXPECT_EQ(r.data.u_double, 4.0);
}
