#ifndef TARN_APP_ORV1_HPP
#define TARN_APP_ORV1_HPP

// The status-image refresh: the home menu's "start" and "stop" items and
// the period form's Ok (the action codes below), one download-and-show of
// the status image, and the timer that repeats it every period.
//
// A download runs on a worker thread of its own (name lookup, connect,
// retries, receive, decode) and hands its result to the main loop as a
// posted work: the window keeps drawing and answering whatever the server
// does. GL, the scene and the texture stay on the main thread. A failure
// leaves the last good image and goes to the viewer's banner with the
// image's age; three failed periods in a row, or three periods without a
// good image, mark the image stale.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/img.hpp"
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

struct refresh_job;

// What the refresh of one viewer remembers between periods; the viewer owns
// it. Ending it abandons every download under way, waits for its thread and
// removes its local file.
class refresh_state {
 public:
  refresh_state() = default;
  ~refresh_state();
  refresh_state(const refresh_state&) = delete;
  refresh_state& operator=(const refresh_state&) = delete;

  // the download under way, and those abandoned that still run
  std::shared_ptr<refresh_job> job;
  std::vector<std::shared_ptr<refresh_job>> abandoned;
  std::uint64_t next_id = 1;

  // the shown image, as the last good download gave it; forgotten with it
  const void* shown_node = nullptr;  // compared, never read
  unsigned int shown_w = 0, shown_h = 0;
  std::string etag, last_modified;
  std::uint64_t length = 0, body_hash = 0;
  bool have_body = false;
  std::int64_t good_us = 0;    // on the refresh clock
  std::int64_t good_wall = 0;  // seconds since 1970, for the banner

  unsigned int failed_in_row = 0;
  std::string warning, reason;  // of the failure the banner shows
  bool first_pending = false;   // the first image of a "start" is awaited
  unsigned int period_secs = 20;

  // the pixels of the image shown before the current one: the next decode
  // fills them again instead of faulting in a fresh buffer
  kolm::img<unsigned char> spare;
};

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

  // the action codes
  enum {
    show_period_form = 0,   // "start": the period form, its Ok bound to apply_period_form
    apply_period_form = 1,  // the form's Ok: start with the period typed (none given: 20)
    stop_refresh = 2        // "stop"
  };

  int action() override;
  kolm::sg::cbk* copy() const override { return new orv1(*this); }
  ~orv1() override {}

  orv1(int code, sg::plots_viewer& a_viewer, sg::entries* a_form = nullptr)
      : kolm::sg::acbk(code), viewer(&a_viewer), form(a_form) {}
  orv1(const orv1&) = default;

  // One whole download of the status image into the scene on the calling
  // thread (for tests and benchmarks); every failure goes to the banner and
  // leaves the image as it was.
  static void refresh(sg::plots_viewer& a_viewer);
  // A download on the worker thread, its result applied by a work of the
  // main loop; false when one is under way already (none is started).
  static bool begin_refresh(sg::plots_viewer& a_viewer);
  // a download is under way
  static bool busy(const sg::plots_viewer& a_viewer);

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
  // the wait between connection attempts that were refused; tests shorten
  // it (PAGEWATCH_TEST_RETRY_MS, read once: a test hook, not an option)
  static unsigned int& retry_wait_ms();
  // the clock of the refresh timer, the stale rule and the notices
  static const kolm::time_source& clock();
  static void set_clock(const kolm::time_source& a_clock);
  // how long "stop" shows its notice, in ms
  static const unsigned int stop_notice_ms = 3000;
  static const std::string& s_stopped();

  sg::plots_viewer* viewer;  // not owned
  sg::entries* form;         // not owned: the panel stack owns it

 private:
  orv1& operator=(const orv1&) = delete;
};

}  // namespace cbk
}  // namespace tarn

#endif
