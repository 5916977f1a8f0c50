/*
 * Evaluates named mathematical functions on typed values, scalars or arrays of doubles. val_funcs
 * owns the table of function objects: a caller looks one up with find and calls its eval, which
 * checks the argument count, converts the arguments to double through TO_D and writes result.
 * One-argument functions run through eval0, which applies a domain test to each number, pow and
 * mod through eval1, and the fitted shapes through numbers, which takes scalars only. A false
 * return means no usable result, and error is filled in some of these cases but not in others.
 */
#include "core/val_func.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

#include "core/strings.hpp"

namespace {

// x can be truncated toward zero into an int without undefined behaviour
bool fits_int(double x) {
  // NaN fails both comparisons
  return x > -2147483649.0 && x < 2147483648.0;
}

// The tangent's poles lie at the odd multiples of this value; in_domain_tan looks for them.
const double half_pi = 1.5707963267948966;
const double pi = 3.141592653589793;

// The classic locale keeps the decimal point a dot in error messages, whatever the global locale
// is.
std::string number_text(double x) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << x;
  return s.str();
}

}  // namespace

// Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2. The range test has to come first,
// because casting an out-of-range double to int is undefined; in_domain_toint applies the same
// test, so through the table such values end as a domain error before they get here.
double kolm_toint(double x) {
  if (!fits_int(x)) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(static_cast<int>(x));
}

double kolm_identity(double x) { return x; }

double kolm_minus(double x) { return -x; }

// The argument only fits the one-argument signature and is ignored. Applied to an array, each
// element therefore gets its own draw, from the sequence that srand seeds for the whole process.
double kolm_random_flat_shoot(double) { return static_cast<double>(::rand()) / 2147483647.0; }

namespace kolm {

bool in_domain_all(double) { return true; }

// NaN fails this comparison, as it does in the acos and sqrt tests below, so it is reported as out
// of domain.
bool in_domain_log(double x) { return x > 0; }

bool in_domain_tan(double x) {
  // x counted in steps of half_pi, to find the one multiple worth comparing with.
  const double r = x / half_pi;
  // NaN, infinities and quotients beyond 32 bits have no integer quotient
  if (!fits_int(r)) return false;
  const int q = static_cast<int>(r);
  // An exact comparison: only the double equal to the multiple is refused, its neighbours have a
  // large but finite tangent.
  if (x != q * half_pi) return true;
  // Odd multiples are poles, even ones are zeros of the tangent. For x = half_pi, q is 1 and the
  // answer is false; for twice that, q is 2 and it is true. A negative odd q leaves -1, which also
  // differs from 0.
  return (q % 2) == 0;
}

bool in_domain_acos(double x) { return x >= -1 && x <= 1; }

bool in_domain_sqrt(double x) { return x >= 0; }

bool in_domain_toint(double x) { return fits_int(x); }

// val_func ///////////////////////////////////////////////////////////////////

bool val_func::TO_D(const value& v, double& d, value& result, std::string& error) {
  // result is touched only on failure, where it becomes none. 64-bit integers beyond 2^53 may be
  // rounded, as a double can't hold them all. Arrays fall to the default branch, so callers that
  // accept them must test for them first.
  switch (v.type) {
    case value::type_ushort: d = v.data.u_ushort; return true;
    case value::type_short: d = v.data.u_short; return true;
    case value::type_uint: d = v.data.u_uint; return true;
    case value::type_int: d = v.data.u_int; return true;
    case value::type_uint64: d = static_cast<double>(v.data.u_uint64); return true;
    case value::type_int64: d = static_cast<double>(v.data.u_int64); return true;
    case value::type_float: d = v.data.u_float; return true;
    case value::type_double: d = v.data.u_double; return true;
    case value::type_bool: d = v.data.u_bool ? 1 : 0; return true;
    default:
      d = 0;
      error = "kolm::val_func::TO_D : can't convert value to double.";
      result.set_none();
      return false;
  }
}

// t is asked before f for each number, so f never sees a value outside its domain. An array gives
// an array of the same dimensions, and any other number type gives a double.
bool val_func::eval0(const value& arg, value& result, std::string& error, cfunc_t f, domain_t t) const {
  if (arg.type == value::type_array_double) {
    // A null array gives false with error left as it was.
    if (!arg.data.u_array_double) return false;
    // copies first: result may be the argument itself
    const std::vector<unsigned int> dims = arg.data.u_array_double->dims();
    const std::vector<double> xs = arg.data.u_array_double->vector();
    if (!result.set(dims, xs)) return false;
    std::vector<double>& ys = result.data.u_array_double->vector();
    // Each element is replaced in place, so y is still the argument when t and the message use it.
    // One bad element discards the whole array: sqrt over 4 and -1 computes 2, then fails on -1
    // and leaves result none.
    for (double& y : ys) {
      if (!t(y)) {
        error = "kolm::val_func::eval0 : ";
        error += " " + m_name + " : variable value " + number_text(y) + " out of domain.";
        result.set_none();
        return false;
      }
      y = f(y);
    }
    return true;
  }
  double x;
  if (!TO_D(arg, x, result, error)) return false;
  if (!t(x)) {
    error = "kolm::val_func::eval0(2) : ";
    error += " " + m_name + " : variable value " + number_text(x) + " out of domain.";
    result.set_none();
    return false;
  }
  result.set_double(f(x));
  return true;
}

// Applies g(x, p) with the same p for each x: the array 1, 2, 3 with pow and 2 gives 1, 4, 9.
// param must be a scalar, since TO_D refuses an array. There is no domain test, so mod by 0 gives
// NaN with a true return.
bool val_func::eval1(const value& arg, value& result, std::string& error, const value& param, cfunc2_t g) const {
  // param is read before result is written: it may be result itself
  double p;
  if (!TO_D(param, p, result, error)) return false;
  if (arg.type == value::type_array_double) {
    if (!arg.data.u_array_double) return false;
    const std::vector<unsigned int> dims = arg.data.u_array_double->dims();
    const std::vector<double> xs = arg.data.u_array_double->vector();
    if (!result.set(dims, xs)) return false;
    for (double& y : result.data.u_array_double->vector()) y = g(y, p);
    return true;
  }
  double x;
  if (!TO_D(arg, x, result, error)) return false;
  result.set_double(g(x, p));
  return true;
}

// Turns the whole argument list into doubles for the scalar-only functions, in the order given.
// After a true return, ds has exactly m_number_of_args elements, and the callers index it on that
// promise.
bool val_func::numbers(const std::vector<value>& args, std::vector<double>& ds, value& result,
                       std::string& error) const {
  if (args.size() != m_number_of_args) return false;
  // An array as first argument is refused without a message; one in a later place reaches TO_D and
  // gets its message. Reading args[0] relies on m_number_of_args being at least 1.
  if (args[0].type == value::type_array_double) return false;
  ds.assign(args.size(), 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!TO_D(args[i], ds[i], result, error)) return false;
  }
  return true;
}

// the classes ////////////////////////////////////////////////////////////////

bool val_func_cfunc::eval(const std::vector<value>& args, value& result, std::string& error) const {
  // Tested before args[0] is read; error stays unset when the count is wrong.
  if (args.size() != m_number_of_args) return false;
  return eval0(args[0], result, error, m_func, m_in_domain);
}

// error is not used: a wrong count or a non-array argument gives just false.
bool val_func_nco::eval(const std::vector<value>& args, value& result, std::string&) const {
  if (args.size() != m_number_of_args) return false;
  const value& a = args[0];
  if (a.type != value::type_array_double || !a.data.u_array_double) return false;
  // an array holds at most array_max_count() elements: the count fits
  result.set_uint(static_cast<std::uint32_t>(a.data.u_array_double->size()));
  return true;
}

bool val_func_vsum::eval(const std::vector<value>& args, value& result, std::string&) const {
  if (args.size() != m_number_of_args) return false;
  const value& a = args[0];
  if (a.type != value::type_array_double || !a.data.u_array_double) return false;
  // An empty array sums to 0 and still succeeds.
  double sum = 0;
  for (double x : a.data.u_array_double->vector()) sum += x;
  result.set_double(sum);
  return true;
}

namespace {
// pow and fmod may be overloaded for several types; these wrappers have a single double signature
// whose address can be handed to eval1.
double c_pow(double x, double y) { return ::pow(x, y); }
double c_fmod(double x, double y) { return ::fmod(x, y); }
}  // namespace

bool val_func_pow::eval(const std::vector<value>& args, value& result, std::string& error) const {
  if (args.size() != m_number_of_args) return false;
  return eval1(args[0], result, error, args[1], c_pow);
}

bool val_func_mod::eval(const std::vector<value>& args, value& result, std::string& error) const {
  if (args.size() != m_number_of_args) return false;
  return eval1(args[0], result, error, args[1], c_fmod);
}

// Arguments are count, min and max; the result is a one-dimensional array of evenly spaced values
// with both ends included.
bool val_func_array::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  // A fractional count is cut, not rounded: 3.9 makes 3 elements. The message below shows the
  // count as it was given.
  const double n = std::trunc(a[0]);
  const double min = a[1];
  const double max = a[2];
  // the count must be a number of elements an array can hold; NaN fails too
  if (!(n >= 0 && n <= static_cast<double>(array_max_count()))) {
    error = "kolm::val_func_array::eval : count " + number_text(a[0]) + " out of range.";
    result.set_none();
    return false;
  }
  // The cast is defined only because n has just been bounded.
  const unsigned int c = static_cast<unsigned int>(n);
  std::vector<double> xs(c, 0);
  // With c at 1 the step would divide by zero, and at 0 the unsigned c - 1 would wrap.
  if (c > 1) {
    // For count 5 from 0 to 1 the step is 0.25, giving 0, 0.25, 0.5, 0.75, 1. Each element is
    // computed from min rather than from its neighbour, so rounding errors don't pile up.
    const double step = (max - min) / (c - 1);
    for (unsigned int i = 0; i < c; ++i) xs[i] = min + step * i;
  }
  if (!result.set(std::vector<unsigned int>(1, c), xs)) return false;
  return true;
}

bool val_func_expo::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  // For arguments x, a, b this is exp(a + b * x).
  result.set_double(::exp(a[1] + a[2] * a[0]));
  return true;
}

namespace {
// (x, a0, a1, ...): the polynomial of the coefficients after x, at x
double polynomial_at(const std::vector<double>& a) {
  // a must hold at least x. The number of coefficients sets the degree, so the pol functions below
  // share this body and differ only by the argument count that numbers has checked.
  return func::polynomial(std::vector<double>(a.begin() + 1, a.end())).value(a[0]);
}
}  // namespace

bool val_func_pol1::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(polynomial_at(a));
  return true;
}

bool val_func_pol2::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(polynomial_at(a));
  return true;
}

bool val_func_pol3::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(polynomial_at(a));
  return true;
}

bool val_func_pol4::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(polynomial_at(a));
  return true;
}

// Arguments are x, height, centre and sigma. For 3, 10, 1, 2 the distance is one sigma and the
// result 10 * exp(-0.5), about 6.07.
bool val_func_gauss::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  // A zero, negative or NaN width is replaced by 1, which also avoids a division by zero; the
  // other peak shapes follow the same rule.
  const double s = a[3] > 0 ? a[3] : 1;
  const double f = (a[0] - a[2]) / s;
  result.set_double(a[1] * ::exp(-0.5 * f * f));
  return true;
}

namespace {
// Arguments are x, height, centre and full width at half maximum. At the centre l is 0 and the
// result is the height; half a width away l is 1 and the result is half of it: 5, 10, 4, 2 gives
// 5.
double breit_wigner(const std::vector<double>& a) {
  const double w = a[3] > 0 ? a[3] : 1;
  const double l = 2 * (a[0] - a[2]) / w;
  return a[1] / (l * l + 1);
}
}  // namespace

bool val_func_bw::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(breit_wigner(a));
  return true;
}

// The same formula as val_func_bw, reached under another name in the table.
bool val_func_breit::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  result.set_double(breit_wigner(a));
  return true;
}

bool val_func_cauchy::eval(const std::vector<value>& args, value& result, std::string& error) const {
  std::vector<double> a;
  if (!numbers(args, a, result, error)) return false;
  // Here the half width is used, and the factor 1 / (h * pi) makes a[1] the area under the curve,
  // where breit_wigner takes it as the height. With a width of 2, h is 1 and the peak is a[1] /
  // pi.
  const double h = (a[3] > 0 ? a[3] : 1) / 2;
  const double m = (a[0] - a[2]) / h;
  result.set_double(a[1] / (h * (m * m + 1) * pi));
  return true;
}

// the table //////////////////////////////////////////////////////////////////

namespace {
typedef double (*c1_t)(double);
// The parameter type selects the double version when a math function such as ::sqrt is overloaded;
// its name alone would be ambiguous in the constructor calls below.
c1_t c1(c1_t f) { return f; }
}  // namespace

// The table owns these objects until clear deletes them. A new function is added here with a name
// not yet used, because find stops at the first match.
val_funcs::val_funcs() {
  m_funcs.push_back(new val_func_cfunc("sqrt", c1(::sqrt), in_domain_sqrt));
  m_funcs.push_back(new val_func_cfunc("exp", c1(::exp), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("log", c1(::log), in_domain_log));
  m_funcs.push_back(new val_func_cfunc("log10", c1(::log10), in_domain_log));
  m_funcs.push_back(new val_func_cfunc("cos", c1(::cos), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("sin", c1(::sin), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("tan", c1(::tan), in_domain_tan));
  m_funcs.push_back(new val_func_cfunc("acos", c1(::acos), in_domain_acos));
  // asin has the same domain as acos, from -1 to 1, and so shares its test.
  m_funcs.push_back(new val_func_cfunc("asin", c1(::asin), in_domain_acos));
  m_funcs.push_back(new val_func_cfunc("atan", c1(::atan), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("cosh", c1(::cosh), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("sinh", c1(::sinh), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("tanh", c1(::tanh), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("fabs", c1(::fabs), in_domain_all));
  // Same function as "fabs", so an integer argument comes back as a double too.
  m_funcs.push_back(new val_func_cfunc("abs", c1(::fabs), in_domain_all));
  m_funcs.push_back(new val_func_cfunc("rndm", kolm_random_flat_shoot, in_domain_all));
  m_funcs.push_back(new val_func_cfunc("toint", kolm_toint, in_domain_toint));
  m_funcs.push_back(new val_func_cfunc("int", kolm_toint, in_domain_toint));
  m_funcs.push_back(new val_func_nco("nco"));
  m_funcs.push_back(new val_func_vsum("vsum"));
  m_funcs.push_back(new val_func_pow("pow"));
  m_funcs.push_back(new val_func_mod("mod"));
  m_funcs.push_back(new val_func_array("array"));
  m_funcs.push_back(new val_func_expo("expo"));
  m_funcs.push_back(new val_func_pol1("pol1"));
  m_funcs.push_back(new val_func_gauss("gauss"));
  m_funcs.push_back(new val_func_bw("bw"));
  m_funcs.push_back(new val_func_cauchy("cauchy"));
  m_funcs.push_back(new val_func_pol2("pol2"));
  m_funcs.push_back(new val_func_pol3("pol3"));
  m_funcs.push_back(new val_func_pol4("pol4"));
  m_funcs.push_back(new val_func_breit("breit"));
  m_funcs.push_back(new val_func_cfunc("", kolm_identity, in_domain_all));
}

val_funcs::~val_funcs() { clear(); }

void val_funcs::clear() {
  // the last first, each taken out of the list before it is deleted
  while (!m_funcs.empty()) {
    ival_func* f = m_funcs.back();
    m_funcs.pop_back();
    delete f;
  }
}

// Case matters in the names, and null means there is no such function. The pointer still belongs
// to the table: the caller must not delete it, nor use it after clear or the table's end.
ival_func* val_funcs::find(const std::string& name) const {
  for (ival_func* f : m_funcs) {
    if (f->name() == name) return f;
  }
  return nullptr;
}

namespace func {

// Coefficients run from the constant term upward, with xn holding the current power of x. For 1,
// 3, 4 at x = 2 the sum goes 1, 7, 23; without coefficients it is 0.
double polynomial::value(double x) const {
  double sum = 0;
  double xn = 1;
  for (double a : m_params) {
    sum += a * xn;
    xn *= x;
  }
  return sum;
}

}  // namespace func

}  // namespace kolm
