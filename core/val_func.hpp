#ifndef KOLM_CORE_VAL_FUNC_HPP
#define KOLM_CORE_VAL_FUNC_HPP

// The functions an expression tree can call. The editor uses only their
// names and argument counts; eval is kept complete all the same.

#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/value.hpp"

// C functions of the table and of the expression editor.
double kolm_toint(double x);  // truncated toward zero to 32 bits; NaN when it can't be
double kolm_identity(double x);
double kolm_minus(double x);
double kolm_random_flat_shoot(double x);  // rand() / 2147483647, the argument ignored

namespace kolm {

// Domain tests of the one-argument functions.
bool in_domain_all(double x);
bool in_domain_log(double x);   // x > 0
bool in_domain_tan(double x);   // not an odd multiple of pi / 2
bool in_domain_acos(double x);  // -1 <= x <= 1
bool in_domain_sqrt(double x);  // x >= 0: a negative argument is reported, not a NaN given
// A number that truncates to a 32-bit integer: the integer conversion of
// NaN or of a value out of range is undefined, so "toint" refuses them.
bool in_domain_toint(double x);

class ival_func {
 public:
  virtual ~ival_func() {}
  virtual void* cast(const std::string& cls) const = 0;
  virtual const std::string& name() const = 0;
  virtual unsigned int number_of_arguments() const = 0;
  virtual bool eval(const std::vector<value>& args, value& result, std::string& error) const = 0;
  virtual ival_func* copy() const = 0;
};

class val_func : public virtual ival_func {
 public:
  KOLM_CLASS_NAME("kolm::val_func")
  KOLM_CLASS_CAST_ONLY(val_func)
  const std::string& name() const override { return m_name; }
  unsigned int number_of_arguments() const override { return m_number_of_args; }

 public:
  typedef double (*cfunc_t)(double);
  typedef bool (*domain_t)(double);
  typedef double (*cfunc2_t)(double, double);

  // The number of a value of a number or boolean kind; any other kind fails
  // with an error text and empties the result.
  static bool TO_D(const value& v, double& d, value& result, std::string& error);

 protected:
  val_func(const std::string& name, unsigned int number_of_args) : m_name(name), m_number_of_args(number_of_args) {}
  val_func(const val_func&) = default;
  val_func& operator=(const val_func&) = default;

 public:
  ~val_func() override {}

 protected:
  // one-argument evaluation: f on a number or on each element of an array
  // of doubles, every input checked by t first
  bool eval0(const value& arg, value& result, std::string& error, cfunc_t f, domain_t t) const;
  // two-argument evaluation: g(x, parameter) on a number or on each element
  bool eval1(const value& arg, value& result, std::string& error, const value& param, cfunc2_t g) const;
  // The arguments of the classes that take numbers only: the right count, no
  // array of doubles first, every argument converted with TO_D in order.
  bool numbers(const std::vector<value>& args, std::vector<double>& ds, value& result, std::string& error) const;

 protected:
  std::string m_name;
  unsigned int m_number_of_args;
};

// A one-argument C math function with its domain test.
class val_func_cfunc : public val_func {
 public:
  val_func_cfunc(const std::string& name, cfunc_t func, domain_t in_domain)
      : val_func(name, 1), m_func(func), m_in_domain(in_domain) {}
  ~val_func_cfunc() override {}
  val_func_cfunc(const val_func_cfunc&) = default;
  val_func_cfunc& operator=(const val_func_cfunc&) = default;

  bool eval(const std::vector<value>& args, value& result, std::string& error) const override;
  ival_func* copy() const override { return new val_func_cfunc(*this); }

 protected:
  cfunc_t m_func;
  domain_t m_in_domain;
};

// A class name cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KOLM_VAL_FUNC_CLASS(cls, nargs)                                                          \
  class cls : public val_func {                                                                  \
   public:                                                                                       \
    explicit cls(const std::string& name) : val_func(name, nargs) {}                             \
    ~cls() override {}                                                                           \
    cls(const cls&) = default;                                                                   \
    cls& operator=(const cls&) = default;                                                        \
    bool eval(const std::vector<value>& args, value& result, std::string& error) const override; \
    ival_func* copy() const override { return new cls(*this); }                                  \
  };
// NOLINTEND(bugprone-macro-parentheses)

KOLM_VAL_FUNC_CLASS(val_func_nco, 1)     // element count of an array of doubles
KOLM_VAL_FUNC_CLASS(val_func_vsum, 1)    // sum of an array of doubles
KOLM_VAL_FUNC_CLASS(val_func_pow, 2)     // pow(x, y), element-wise on an array x
KOLM_VAL_FUNC_CLASS(val_func_mod, 2)     // fmod(x, y), element-wise on an array x
KOLM_VAL_FUNC_CLASS(val_func_array, 3)   // (n, min, max): n evenly spaced doubles
KOLM_VAL_FUNC_CLASS(val_func_expo, 3)    // (x, a, b): exp(a + b x)
KOLM_VAL_FUNC_CLASS(val_func_pol1, 3)    // (x, a0, a1)
KOLM_VAL_FUNC_CLASS(val_func_gauss, 4)   // (x, height, mean, sigma)
KOLM_VAL_FUNC_CLASS(val_func_bw, 4)      // (x, height, center, width)
KOLM_VAL_FUNC_CLASS(val_func_cauchy, 4)  // (x, height, center, width)
KOLM_VAL_FUNC_CLASS(val_func_pol2, 4)    // (x, a0, a1, a2)
KOLM_VAL_FUNC_CLASS(val_func_pol3, 5)    // (x, a0 .. a3)
KOLM_VAL_FUNC_CLASS(val_func_pol4, 6)    // (x, a0 .. a4)
KOLM_VAL_FUNC_CLASS(val_func_breit, 4)   // (x, height, center, width), as bw

#undef KOLM_VAL_FUNC_CLASS

// The built-in functions, looked up by name.
class val_funcs {
 public:
  val_funcs();
  virtual ~val_funcs();
  val_funcs(const val_funcs&) = delete;
  val_funcs& operator=(const val_funcs&) = delete;

  // the first function of that exact name, or null
  ival_func* find(const std::string& name) const;
  const std::vector<ival_func*>& funcs() const { return m_funcs; }
  // Deletes every function, the last first: an owner that keeps a table of
  // its own empties this one and appends its functions.
  void clear();
  // Appended last; the table owns it from then on.
  void add(ival_func* a_func) { m_funcs.push_back(a_func); }

 protected:
  std::vector<ival_func*> m_funcs;
};

namespace func {

// Coefficients constant term first.
class polynomial {
 public:
  explicit polynomial(const std::vector<double>& params) : m_params(params) {}
  virtual ~polynomial() {}
  polynomial(const polynomial&) = default;
  polynomial& operator=(const polynomial&) = default;

  double value(double x) const;

 protected:
  std::vector<double> m_params;
};

}  // namespace func

}  // namespace kolm

#endif
