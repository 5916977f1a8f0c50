#ifndef TARN_APP_ORV1_HPP
#define TARN_APP_ORV1_HPP

// The status-image refresh: the home menu's "start" and "stop" items and
// the period form's Ok (codes 0, 1 and 2), one download-and-show of the
// status image, and the timer that repeats it every period.

#include <cstdint>
#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/timer.hpp"

namespace tarn {

const std::string& s_placement();
const std::string& s_event();

namespace sg {
class plots_viewer;
class entries;
}  // namespace sg

namespace cbk {

class orv1 : public kolm::sg::acbk {
 public:
  // Repeats the refresh every period; a holder named "event_timer" owns it.
  class timer : public kolm::event_timer {
   public:
    KOLM_CLASS_NAME("tarn::cbk::orv1::timer")
    void action() override;
    void* cast(const std::string& a_class) const override;
    ~timer() override {}
    timer(unsigned int delay, sg::plots_viewer& a_viewer) : kolm::event_timer(delay), viewer(&a_viewer) {}
    timer(const timer&) = default;
    sg::plots_viewer* viewer;  // not owned

   private:
    timer& operator=(const timer&) = delete;
  };

  int action() override;
  kolm::sg::cbk* copy() const override { return new orv1(*this); }
  ~orv1() override {}

  orv1(int code, sg::plots_viewer& a_viewer, sg::entries* a_form = nullptr)
      : kolm::sg::acbk(code), viewer(&a_viewer), form(a_form) {}
  orv1(const orv1&) = default;

  // one download of the status image into the scene, fitted to the window;
  // every failure is a warning and leaves the scene as it was
  static void refresh(sg::plots_viewer& a_viewer);

  // What the command line sets for every refresh.
  struct settings_t {
    std::string ca_file;                                 // -ca: extra trusted certificates (PEM)
    std::string auth_file;                               // -auth_file: "user:password" or "Bearer TOKEN"
    std::uint64_t max_bytes = std::uint64_t(256) << 20;  // -max_bytes
  };
  static settings_t& settings();

  // What "start" and Ok with secs do (0 means 20): a refresh now, then one
  // every period.
  static void start(sg::plots_viewer& a_viewer, unsigned int secs);
  // A refresh at once while refreshing is on, unless one is under way.
  static void refresh_now(sg::plots_viewer& a_viewer);
  // "stop": abandons a download under way and removes the timer.
  static void stop(sg::plots_viewer& a_viewer);
  // refreshing is on (between start and stop)
  static bool running(const sg::plots_viewer& a_viewer);

  // The status image's URL: "http://" + host + "/" + directory + "/orv1.png".
  static std::string& url();
  static const std::string& default_url();
  // the bound on one download, in ms, whatever the server does
  static unsigned int& download_bound_ms();

  sg::plots_viewer* viewer;  // not owned
  sg::entries* form;         // not owned: the panel stack owns it

 private:
  orv1& operator=(const orv1&) = delete;
};

}  // namespace cbk
}  // namespace tarn

#endif
