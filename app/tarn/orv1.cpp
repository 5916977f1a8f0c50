#include "app/tarn/orv1.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/status_image.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "core/strings.hpp"
#include "core/tmpname.hpp"
#include "data/tarn/image_file.hpp"
#include "data/tarn/image_readers.hpp"
#include "data/url.hpp"
#include "data/url_fetch.hpp"
#include "panels/tarn/entries.hpp"
#include "sg/holder.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {

const std::string& s_placement() {
  static const std::string s_v("placement");
  return s_v;
}
const std::string& s_event() {
  static const std::string s_v("event");
  return s_v;
}

namespace cbk {

// One download: what the main thread gives the worker, and what the worker
// gives back. The worker writes the results before it posts its work; the
// main thread reads them only in that work.
struct refresh_job {
  std::uint64_t id = 0;
  bool verbose = false;
  kolm::net::fetch_request request;
  bool have_body = false;
  std::uint64_t shown_length = 0, shown_hash = 0;

  kolm::net::fetch_result result;
  bool same = false;            // a 304, or the shown image's bytes again
  std::string warning, reason;  // set on a failure
  kolm::img<unsigned char> image;
  std::ostringstream out;  // the worker's lines, written out by the main thread

  std::atomic<bool> cancelled{false};
  int cancel_fd = -1;
  std::thread thread;
  int last_percent = -1;  // worker only

  refresh_job() = default;
  refresh_job(const refresh_job&) = delete;
  refresh_job& operator=(const refresh_job&) = delete;
  ~refresh_job() {
    if (cancel_fd >= 0) ::close(cancel_fd);
  }

  void cancel() {
    cancelled = true;
    if (cancel_fd >= 0) {
      const std::uint64_t one = 1;
      ssize_t n = ::write(cancel_fd, &one, sizeof(one));
      (void)n;
    }
  }
  void finish() {
    if (thread.joinable()) thread.join();
  }
};

refresh_state::~refresh_state() {
  std::vector<std::shared_ptr<refresh_job>> all = abandoned;
  if (job) all.push_back(job);
  for (const std::shared_ptr<refresh_job>& j : all) j->cancel();
  for (const std::shared_ptr<refresh_job>& j : all) {
    j->finish();
    if (!j->request.local.empty()) std::remove(j->request.local.c_str());
  }
}

namespace {

const std::string& s_stop_notice() {
  static const std::string s_v("stop_notice");
  return s_v;
}

const kolm::time_source*& clock_pointer() {
  static const kolm::time_source* s_v = &kolm::time_source::monotonic();
  return s_v;
}

std::int64_t now_us() { return orv1::clock().now().total_micro_seconds(); }

refresh_state& state_of(sg::plots_viewer& v) {
  if (!v.status_refresh) v.status_refresh = std::make_unique<refresh_state>();
  return *v.status_refresh;
}

// the image node of the last good refresh, or null
sg::image* status_node(sg::plots_viewer& v) {
  if (v.dynamic_sep.children().size() != 1) return nullptr;
  kolm::sg::group* g = static_cast<kolm::sg::group*>(v.dynamic_sep.children()[0]->cast(kolm::sg::group::s_class()));
  if (!g || g->children().size() != 5) return nullptr;
  return static_cast<sg::image*>(g->children()[4]->cast(sg::image::s_class()));
}

// the remembered image is still the one shown; forgotten when it is not,
// so that after "clear" the next period brings the image back
bool image_shown(sg::plots_viewer& v, refresh_state& st) {
  if (st.shown_node && status_node(v) == st.shown_node) return true;
  st.shown_node = nullptr;
  st.shown_w = st.shown_h = 0;
  st.etag.clear();
  st.last_modified.clear();
  st.have_body = false;
  st.length = st.body_hash = 0;
  return false;
}

// the holder of the refresh timer, null while refreshing is off
const kolm::sg::holder<kolm::base_timer>* event_timer_holder(const sg::plots_viewer& v) {
  typedef kolm::sg::holder<kolm::base_timer> timer_holder;
  for (kolm::sg::node* n : v.holders.children()) {
    const timer_holder* h = n ? static_cast<const timer_holder*>(n->cast(timer_holder::s_class())) : nullptr;
    if (h && h->name() == s_event_timer()) return h;
  }
  return nullptr;
}

unsigned int period_ms(sg::plots_viewer& v, const refresh_state& st) {
  const kolm::sg::holder<kolm::base_timer>* h = event_timer_holder(v);
  if (h && h->object()) return h->object()->delay();
  return st.period_secs * 1000;
}

// what a person sees of the refresh, to tell whether a frame is needed
struct visible {
  std::string banner;
  bool warning, stale;
  int menu, progress;
  float value;
  explicit visible(const sg::plots_viewer& v)
      : banner(v.banner_text()),
        warning(v.banner_is_warning()),
        stale(v.stale_marked()),
        menu(v.menu_switch.which.value()),
        progress(v.progress_switch.which.value()),
        value(v.progress.value.value()) {}
  bool operator!=(const visible& o) const {
    return banner != o.banner || warning != o.warning || stale != o.stale || menu != o.menu || progress != o.progress ||
           value != o.value;
  }
};

// the banner of the failure remembered, with the age of the shown image;
// the stale mark when the rule says so
void show_failure(sg::plots_viewer& v, refresh_state& st) {
  bool shown = image_shown(v, st);
  std::string age;
  if (shown) age = kolm::image_age_text(st.good_wall, (now_us() - st.good_us) / 1000000);
  if (!st.warning.empty()) v.set_banner(kolm::refresh_banner_text(st.warning, st.reason, age), true);
  v.set_stale_mark(shown && kolm::image_is_stale(st.failed_in_row, now_us() - st.good_us, period_ms(v, st)));
}

void failed(sg::plots_viewer& v, refresh_state& st, const std::string& warning, const std::string& reason) {
  ++st.failed_in_row;
  st.warning = warning;
  st.reason = reason;
  v.progress_switch.which = 1;
  show_failure(v, st);
}

void succeeded(sg::plots_viewer& v, refresh_state& st) {
  st.failed_in_row = 0;
  st.warning.clear();
  st.reason.clear();
  st.good_us = now_us();
  st.good_wall = std::int64_t(std::time(nullptr));
  v.clear_banner();
  v.set_stale_mark(false);
  v.progress_switch.which = 1;
  if (st.first_pending) {
    st.first_pending = false;
    v.hide_main_menu();
  }
}

// the new image in the scene: the camera fitted to it, or kept when the
// image has the size of the one it replaces (the person's pan and zoom)
void show_image(sg::plots_viewer& v, refresh_state& st, refresh_job& j) {
  std::ostream& out = v.out();
  unsigned int w = j.image.width(), h = j.image.height();
  bool keep_camera = image_shown(v, st) && st.shown_w == w && st.shown_h == h && v.camera;

  if (!v.evd_is("")) {
    v.evd_create_sg(1.0f, "");
    keep_camera = false;
  }
  v.evd_set_display();
  v.params.plane_viewer = true;

  sg::image* old = status_node(v);
  std::unique_ptr<kolm::sg::separator> s = std::make_unique<kolm::sg::separator>();
  sg::image& node = sg::plots_viewer::add_image_node(*s);
  node.img.value().transfer(j.image);
  node.img.touch();
  node.expand = true;
  node.height = 1.0f;

  node.update_sg(out);
  node.reset_touched();
  // in one step, no frame between: the new node updates the old one's
  // texture in place when the size and format match, and the old pixels
  // are kept for the next decode
  if (old) {
    node.take_texture(*old);
    st.spare.transfer(old->img.value());
  }
  v.dynamic_sep.clear();
  v.dynamic_sep.add(std::move(s));

  if (!keep_camera) {
    v.use_2D_camera(kolm::whole_image_height(sg::plots_viewer::image_camera_height(node, h), v.ww(), v.wh(), w, h));
  }

  st.shown_node = &node;
  st.shown_w = w;
  st.shown_h = h;
  v.send_sg(v.dynamic_sep, s_placement() + "=" + s_event());
}

// the result of a download, on the main thread; true when a new image is
// in the scene
bool apply(sg::plots_viewer& v, refresh_state& st, refresh_job& j) {
  const std::string lines = j.out.str();
  if (!lines.empty()) v.out() << lines << std::flush;
  if (j.cancelled) return false;
  // a buffer no new image took goes back for the next decode
  if ((j.same || !j.warning.empty()) && j.image.capacity() > st.spare.capacity()) st.spare.transfer(j.image);
  if (!j.warning.empty()) {
    failed(v, st, j.warning, j.reason);
    return false;
  }
  bool replaced = false;
  if (!j.same) {
    replaced = true;
    show_image(v, st, j);
    st.etag = j.result.etag;
    st.last_modified = j.result.last_modified;
    st.have_body = j.result.length > 0;
    st.length = j.result.length;
    st.body_hash = j.result.body_hash;
  } else if (!image_shown(v, st)) {
    // a 304 for an image cleared meanwhile: the next period asks in full
    return false;
  }
  succeeded(v, st);
  return replaced;
}

const char* warning_of(kolm::net::fetch_result::failure f) {
  switch (f) {
    case kolm::net::fetch_result::failure::parse: return "kolm::net::http::parse failed";
    case kolm::net::fetch_result::failure::start: return "kolm::net::http::start failed";
    default: return "kolm::net::http::fetch failed";
  }
}

// the download and the decoding, on whichever thread runs the refresh
void fetch_and_decode(refresh_job& j) {
  const std::string& local = j.request.local;
  bool ok = kolm::net::fetch_url(j.out, j.verbose, j.request, j.result);
  if (j.cancelled || j.result.cancelled) {
    j.cancelled = true;
  } else if (!ok) {
    j.warning = warning_of(j.result.failed);
    j.reason = j.result.reason;
  } else if (j.result.not_modified || (j.have_body && j.result.length > 0 && j.result.length == j.shown_length &&
                                       j.result.body_hash == j.shown_hash)) {
    j.same = true;
  } else if (!png::reader::is(local) && !jpeg::reader::is(local)) {
    j.warning = "file is not a png.";
    if (!j.result.content_type.empty()) j.reason = "the server sent " + j.result.content_type;
  } else if (!read_image_file_into(j.out, local, shown_image_max_pixels, j.image)) {
    j.warning = "can't read file";
  }
  std::remove(local.c_str());
}

// A name of our own for the download, its file made here: another instance
// or a planted link never receives the download; the URL gives at most the
// end of it. An abandoned download may still write or remove its own name:
// a new one never takes that name, even once "stop" has removed the file.
bool make_local_file(sg::plots_viewer& v, const refresh_state& st, const std::string& url, std::string& local) {
  std::vector<std::string> held;
  bool made = false;
  while (held.size() < 8) {
    if (!kolm::create_tmpfile(v.tmp_dir + "/", "pagewatch_", "_" + kolm::local_file_name(url), local)) break;
    bool taken = false;
    for (const std::shared_ptr<refresh_job>& a : st.abandoned) taken = taken || a->request.local == local;
    if (!taken) {
      made = true;
      break;
    }
    held.push_back(local);
  }
  for (const std::string& h : held) std::remove(h.c_str());
  return made;
}

// a job for the next download, or null after its failure was shown
std::shared_ptr<refresh_job> prepare(sg::plots_viewer& v, refresh_state& st) {
  bool shown = image_shown(v, st);
  const std::string url = orv1::url();
  // a URL the download would refuse fails before a file is made for it
  kolm::net::url parsed;
  std::string why;
  if (!kolm::net::parse_url(url, parsed, why)) {
    failed(v, st, "kolm::net::http::parse failed", why);
    return nullptr;
  }
  if (v.tmp_dir.empty()) {
    failed(v, st, "no out dir.", "");
    return nullptr;
  }
  std::shared_ptr<refresh_job> j = std::make_shared<refresh_job>();
  j->id = st.next_id++;
  j->verbose = v.verbose;
  kolm::net::fetch_request& r = j->request;
  if (!make_local_file(v, st, url, r.local)) {
    v.out() << "tarn::cbk::orv1::refresh :"
            << " can't create a file in " << kolm::sout(v.tmp_dir) << "." << std::endl;
    r.local.clear();
    failed(v, st, "no out dir.", "");
    return nullptr;
  }
  r.url = url;
  const orv1::settings_t& s = orv1::settings();
  r.ca_file = s.ca_file;
  r.auth_file = s.auth_file;
  r.max_bytes = s.max_bytes;
  r.deadline_ms = orv1::download_bound_ms();
  r.retry_wait_ms = orv1::retry_wait_ms();
  j->image.transfer(st.spare);
  if (shown) {
    r.etag = st.etag;
    r.last_modified = st.last_modified;
    j->have_body = st.have_body;
    j->shown_length = st.length;
    j->shown_hash = st.body_hash;
  }
  return j;
}

// hands a finished download to the main loop
class result_work : public kolm::sg::cbk {
 public:
  result_work(sg::plots_viewer& a_viewer, std::shared_ptr<refresh_job> a_job)
      : viewer(&a_viewer), job(std::move(a_job)) {
    set_single_shot(true);
  }
  result_work(const result_work&) = default;
  ~result_work() override {}
  kolm::sg::cbk* copy() const override { return new result_work(*this); }
  int action() override {
    sg::plots_viewer& v = *viewer;
    refresh_state& st = state_of(v);
    // it posted this work as its last step
    job->finish();
    if (st.job == job) {
      st.job.reset();
      visible before(v);
      bool replaced = apply(v, st, *job);
      // an unchanged image with nothing else changed needs no frame
      return replaced || visible(v) != before ? 1 : 0;
    }
    // abandoned: its result is not shown
    st.abandoned.erase(std::remove(st.abandoned.begin(), st.abandoned.end(), job), st.abandoned.end());
    const std::string lines = job->out.str();
    if (!lines.empty()) v.out() << lines << std::flush;
    return 0;
  }

 private:
  result_work& operator=(const result_work&) = delete;
  sg::plots_viewer* viewer;  // not owned
  std::shared_ptr<refresh_job> job;
};

// the first download's progress, when its length is known
class progress_work : public kolm::sg::cbk {
 public:
  progress_work(sg::plots_viewer& a_viewer, std::uint64_t a_id, float a_value)
      : viewer(&a_viewer), id(a_id), value(a_value) {
    set_single_shot(true);
  }
  progress_work(const progress_work&) = default;
  ~progress_work() override {}
  kolm::sg::cbk* copy() const override { return new progress_work(*this); }
  int action() override {
    sg::plots_viewer& v = *viewer;
    refresh_state& st = state_of(v);
    if (!st.job || st.job->id != id || !st.first_pending) return 0;
    v.progress.value = value;
    v.progress_switch.which = 0;
    return 1;
  }

 private:
  progress_work& operator=(const progress_work&) = delete;
  sg::plots_viewer* viewer;  // not owned
  std::uint64_t id;
  float value;
};

// takes the notice of "stop" away again
class notice_timer : public kolm::base_timer {
 public:
  static const std::string& s_class() {
    static const std::string s_v("tarn::cbk::orv1::notice_timer");
    return s_v;
  }
  notice_timer(unsigned int delay, sg::gui_viewer& a_viewer)
      : kolm::base_timer(delay, orv1::clock()), viewer(&a_viewer) {}
  notice_timer(const notice_timer&) = default;
  ~notice_timer() override {}
  void action() override {
    if (viewer->banner_text() == orv1::s_stopped()) viewer->clear_banner();
    stop();
  }
  void* cast(const std::string& a_class) const override {
    return kolm::rcmp(a_class, s_class()) ? const_cast<notice_timer*>(this) : nullptr;
  }

 private:
  notice_timer& operator=(const notice_timer&) = delete;
  sg::gui_viewer* viewer;  // not owned
};

void show_stop_notice(sg::plots_viewer& v) {
  kolm::cbk::timer::invalidate_timer_works(v, notice_timer::s_class());
  kolm::sg::remove_holders<kolm::base_timer>(v.holders.children(), s_stop_notice());
  v.set_banner(orv1::s_stopped(), false);
  notice_timer* t = new notice_timer(orv1::stop_notice_ms, v);
  v.holders.emplace<kolm::sg::holder<kolm::base_timer>>(t, s_stop_notice());
  kolm::cbk::timer* w = new kolm::cbk::timer(0, v, *t);
  w->set_single_shot(true);
  v.add_work(w);
}

}  // namespace

const std::string& orv1::default_url() {
  static const std::string s_v("http://127.0.0.1/pagewatch/orv1.png");
  return s_v;
}
std::string& orv1::url() {
  static std::string s_v(default_url());
  return s_v;
}
orv1::settings_t& orv1::settings() {
  static settings_t s_v;
  return s_v;
}
const std::string& orv1::s_stopped() {
  static const std::string s_v("stopped");
  return s_v;
}

unsigned int& orv1::download_bound_ms() {
  static unsigned int s_v = 30000;
  return s_v;
}

unsigned int& orv1::retry_wait_ms() {
  static unsigned int s_v = [] {
    unsigned int ms = 1000;
    if (const char* e = std::getenv("PAGEWATCH_TEST_RETRY_MS")) {
      unsigned int secs = 0;
      std::string text(e);
      // read as a number of the same rule as the period, in ms
      if (kolm::period_from_text(text, secs)) ms = secs;
    }
    return ms;
  }();
  return s_v;
}

const kolm::time_source& orv1::clock() { return *clock_pointer(); }
void orv1::set_clock(const kolm::time_source& a_clock) { clock_pointer() = &a_clock; }

bool orv1::busy(const sg::plots_viewer& v) { return v.status_refresh && v.status_refresh->job; }

void orv1::refresh(sg::plots_viewer& v) {
  refresh_state& st = state_of(v);
  std::shared_ptr<refresh_job> j = prepare(v, st);
  if (!j) return;
  fetch_and_decode(*j);
  apply(v, st, *j);
}

bool orv1::begin_refresh(sg::plots_viewer& v) {
  refresh_state& st = state_of(v);
  if (st.job) return false;
  std::shared_ptr<refresh_job> j = prepare(v, st);
  if (!j) return true;
  j->cancel_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  j->request.cancel_fd = j->cancel_fd;
  kolm::sg::ui* queue = &v;
  sg::plots_viewer* pv = &v;
  refresh_job* raw = j.get();
  const std::uint64_t id = j->id;
  // called on the worker: one work per new percent, not one per packet
  j->request.progress = [queue, pv, raw, id](std::uint64_t received, std::uint64_t total) {
    if (!total) return;
    int percent = int(std::min<std::uint64_t>(received, total) * 100 / total);
    if (percent == raw->last_percent) return;
    raw->last_percent = percent;
    queue->post_work(new progress_work(*pv, id, float(percent) / 100.0f));
  };
  st.job = j;
  try {
    j->thread = std::thread([j, pv] {
      fetch_and_decode(*j);
      pv->post_work(new result_work(*pv, j));
    });
  } catch (const std::system_error&) {
    st.job.reset();
    std::remove(j->request.local.c_str());
    failed(v, st, "kolm::net::http::start failed", "no thread for the download");
  }
  return true;
}

void orv1::start(sg::plots_viewer& v, unsigned int secs) {
  if (secs == 0) secs = 20;
  refresh_state& st = state_of(v);
  st.period_secs = secs;
  st.first_pending = true;
  if (!st.job && !image_shown(v, st)) v.set_banner("fetching " + kolm::url_without_password(url()), false);
  begin_refresh(v);
  v.stop_event_anim();
  timer* t = new timer(secs * 1000, v);
  t->set_clock(clock());
  v.holders.emplace<kolm::sg::holder<kolm::base_timer>>(t, s_event_timer());
  kolm::cbk::timer* w = new kolm::cbk::timer(0, v, *t);
  w->set_single_shot(true);
  w->set_active(true);
  v.add_work(w);
  v.meta_zone_shown = true;
  v.hide_main_menu();
}

void orv1::refresh_now(sg::plots_viewer& v) {
  if (!running(v) || busy(v)) return;
  visible before(v);
  begin_refresh(v);
  if (visible(v) != before) v.win_render();
}

void orv1::stop(sg::plots_viewer& v) {
  bool was_on = running(v) || busy(v);
  v.stop_event_anim();
  refresh_state& st = state_of(v);
  if (st.job) {
    st.job->cancel();
    // gone at once, whatever the download still does
    std::remove(st.job->request.local.c_str());
    st.abandoned.push_back(st.job);
    st.job.reset();
  }
  st.first_pending = false;
  v.progress_switch.which = 1;
  if (was_on) show_stop_notice(v);
}

bool orv1::running(const sg::plots_viewer& v) { return event_timer_holder(v) != nullptr; }

void* orv1::timer::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, s_class())) return const_cast<timer*>(this);
  if (kolm::rcmp(a_class, kolm::event_timer::s_class())) return const_cast<timer*>(this);
  return nullptr;
}

void orv1::timer::action() {
  sg::plots_viewer& v = *viewer;
  visible before(v);
  if (!begin_refresh(v)) {
    // one is still under way: no second one, but the banner's age and the
    // stale rule move on
    refresh_state& st = state_of(v);
    if (image_shown(v, st) || !st.warning.empty()) show_failure(v, st);
  }
  if (visible(v) != before) v.win_render();
  // the frame the timer's work asks for next would show the same picture
  v.frame_is_current = true;
}

int orv1::action() {
  switch (code()) {
    case show_period_form: {
      sg::entries* f = new sg::entries;
      viewer->set_colors(*f);
      // the keypad opens on the period in use
      f->add_uint("secs", state_of(*viewer).period_secs);
      f->cbks.add(new orv1(apply_period_form, *viewer, f));
      viewer->panel_stack.emplace_back(f);
      viewer->gui_changed.touch();
      return 1;
    }
    case apply_period_form: {
      unsigned int secs = 20;
      if (form) {
        const std::vector<std::string>& v = form->values.values();
        std::string text = v.empty() ? std::string() : v.front();
        if (!kolm::period_from_text(text, secs)) {
          viewer->map_warn_naui();
          return 1;
        }
      }
      start(*viewer, secs);
      return 1;
    }
    case stop_refresh: {
      // the notice of a stop that ended something is drawn at once
      bool on = running(*viewer) || busy(*viewer);
      stop(*viewer);
      return on ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace cbk
}  // namespace tarn
