#include "ui/gtk_ports.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <glib.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "core/local_time.h"
#include "core/thread_priority.h"
#include "ui/guard.h"

namespace zk {

// --- Dialogs -----------------------------------------------------------------

struct GtkDialogs::Depth {
  explicit Depth(int& d) : d_(d) { ++d_; }
  ~Depth() { --d_; }
  int& d_;
};

std::optional<std::string> GtkDialogs::inputText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& initial) {
  return ask(caption, prompt, initial, "", "");
}

std::optional<std::string> GtkDialogs::inputNumber(const std::string& purpose,
                                                   const std::string& range,
                                                   const std::string& initial) {
  return ask("", "", initial, purpose, range);
}

std::optional<std::string> GtkDialogs::ask(const std::string& caption, const std::string& prompt,
                                           const std::string& initial, const std::string& purpose,
                                           const std::string& range) {
  Depth depth(depth_);
  Gtk::Dialog dialog(caption, parent_, true);
  dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  dialog.add_button("_OK", Gtk::RESPONSE_OK);
  dialog.set_default_response(Gtk::RESPONSE_OK);
  Gtk::Label label(prompt);
  label.set_xalign(0.0f);
  Gtk::Entry entry;
  // A screen reader names the box by the prompt above it.
  label.set_mnemonic_widget(entry);
  entry.set_text(initial);
  entry.set_activates_default(true);
  entry.set_width_chars(40);
  auto* box = dialog.get_content_area();
  box->set_spacing(6);
  box->set_border_width(8);
  if (!prompt.empty()) box->pack_start(label, Gtk::PACK_SHRINK);
  box->pack_start(entry, Gtk::PACK_SHRINK);
  // Words only a screen reader says: the dialog and its box are named by
  // what the answer is for, the box described by what it takes.
  if (!purpose.empty()) {
    dialog.get_accessible()->set_name(purpose);
    entry.get_accessible()->set_name(purpose);
  }
  if (!range.empty()) entry.get_accessible()->set_description(range);
  dialog.show_all();
  entry.grab_focus();
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  return std::string(entry.get_text());
}

void GtkDialogs::messageBox(const std::string& text) {
  Depth depth(depth_);
  Gtk::MessageDialog dialog(parent_, text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_OK, true);
  dialog.run();
}

bool GtkDialogs::confirm(const std::string& question) {
  Depth depth(depth_);
  Gtk::MessageDialog dialog(parent_, question, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO,
                            true);
  // GTK 3 no longer draws the message type's icon by itself.
  Gtk::Image icon;
  icon.set_from_icon_name("dialog-question", Gtk::ICON_SIZE_DIALOG);
  icon.set_valign(Gtk::ALIGN_START);
  dialog.set_image(icon);
  icon.show();
  return dialog.run() == Gtk::RESPONSE_YES;
}

std::optional<Color> GtkDialogs::chooseColor(Color initial) {
  Depth depth(depth_);
  Gtk::ColorChooserDialog dialog("", parent_);
  Gdk::RGBA rgba;
  rgba.set_rgba(Red(initial) / 255.0, Green(initial) / 255.0, Blue(initial) / 255.0, 1.0);
  dialog.set_rgba(rgba);
  dialog.set_use_alpha(false);
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  const Gdk::RGBA c = dialog.get_rgba();
  return MakeColor(static_cast<int>(c.get_red() * 255 + 0.5),
                   static_cast<int>(c.get_green() * 255 + 0.5),
                   static_cast<int>(c.get_blue() * 255 + 0.5));
}

std::optional<std::string> GtkDialogs::chooseFont(const std::string& family) {
  Depth depth(depth_);
  Gtk::FontChooserDialog dialog("", parent_);
  dialog.set_font(family + " 12");
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  return std::string(dialog.get_font_desc().get_family());
}

std::optional<std::string> GtkDialogs::chooseFolder() {
  return chooseFolderFrom("");
}

std::optional<std::string> GtkDialogs::chooseFolderFrom(const std::string& start) {
  Depth depth(depth_);
  Gtk::FileChooserDialog dialog(parent_, "", Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  dialog.add_button("_OK", Gtk::RESPONSE_OK);
  dialog.set_default_response(Gtk::RESPONSE_OK);
  dialog.set_local_only(true);
  // Without a folder of its own the chooser opens on "Recent", where OK
  // stays grey and a typed path is not taken until a place is clicked.
  const std::string folder = start.empty() ? Glib::get_home_dir() : start;
  dialog.set_current_folder(folder);
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  std::string chosen = dialog.get_filename();
  // OK with nothing selected means the folder on show.
  if (chosen.empty()) chosen = dialog.get_current_folder();
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

// --- Desktop -----------------------------------------------------------------

namespace {

bool LaunchHere(const char* uri) {
  GError* err = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, &err);
  g_clear_error(&err);
  return ok;
}

// Starting the handler forks, and a fork copies the page tables of the whole
// program: with a million bookmarks that held the window for a quarter of a
// second. So a fresh, small process of this same program file (started
// without a fork's copy) looks the handler up and starts it.
bool LaunchUri(const char* uri) {
  char self[] = "/proc/self/exe";
  char flag[] = "--open-uri";
  char* argv[] = {self, flag, const_cast<char*>(uri), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return LaunchHere(uri);
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
  return true;
}

}  // namespace

int OpenUriAndExit(const char* uri) {
  return LaunchHere(uri) ? 0 : 1;
}

bool GioDesktop::openUrl(const std::string& url) {
  return LaunchUri(url.c_str());
}

bool GioDesktop::openPath(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  const bool ok = LaunchUri(uri);
  g_free(uri);
  g_object_unref(file);
  return ok;
}

// --- Notifications -------------------------------------------------------------

// The program's name, icon and launcher entry (zelkova.desktop), as the
// installation names them.
constexpr const char* kNoteAppName = "Zelkova";
constexpr const char* kNoteIcon = "zelkova";
constexpr const char* kNoteDesktopEntry = "zelkova";

// How long a notification server may take to answer. The call never blocks
// the window; this only bounds how long a pending call is kept.
constexpr int kNotifyReplyTimeoutMs = 3000;

struct DbusNotifier::State {
  struct Note {
    std::string title, body;
    int timeoutMs;
  };
  GDBusConnection* bus = nullptr;
  bool gettingBus = false;
  bool calling = false;
  std::optional<Note> waiting;
  // The notification on show (the server's id), 0 for none.
  guint32 shownId = 0;
  guint closedSignal = 0;
};

namespace {

using NoteState = std::shared_ptr<DbusNotifier::State>;

void SendWaiting(const NoteState& state);

void OnNotified(GObject* source, GAsyncResult* res, gpointer data) {
  std::unique_ptr<NoteState> state(static_cast<NoteState*>(data));
  GError* err = nullptr;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &err)) {
    g_variant_get(reply, "(u)", &(*state)->shownId);
    g_variant_unref(reply);
  } else {
    // No server, a slow one or a refusal: the link is a bookmark all the
    // same, and there is nobody else to tell. The next note starts afresh.
    (*state)->shownId = 0;
  }
  g_clear_error(&err);
  (*state)->calling = false;
  SendWaiting(*state);
}

// A notification closed (expired, dismissed): the next one is shown anew.
void OnClosed(GDBusConnection*, const char*, const char*, const char*, const char*,
              GVariant* parameters, gpointer data) {
  auto& state = *static_cast<NoteState*>(data);
  guint32 id = 0, reason = 0;
  g_variant_get(parameters, "(uu)", &id, &reason);
  if (id == state->shownId) state->shownId = 0;
}

void SendWaiting(const NoteState& state) {
  if (!state->bus || state->calling || !state->waiting) return;
  const DbusNotifier::State::Note note = std::move(*state->waiting);
  state->waiting.reset();
  state->calling = true;
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kNoteDesktopEntry));
  g_dbus_connection_call(
      state->bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", kNoteAppName, state->shownId, kNoteIcon, note.title.c_str(),
                    note.body.c_str(), nullptr, &hints, note.timeoutMs),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNotifyReplyTimeoutMs, nullptr, OnNotified,
      new NoteState(state));
}

void OnBus(GObject*, GAsyncResult* res, gpointer data) {
  std::unique_ptr<NoteState> box(static_cast<NoteState*>(data));
  const NoteState& state = *box;
  state->gettingBus = false;
  state->bus = g_bus_get_finish(res, nullptr);
  if (!state->bus) {
    state->waiting.reset();  // the next note asks for the bus again
    return;
  }
  state->closedSignal = g_dbus_connection_signal_subscribe(
      state->bus, "org.freedesktop.Notifications", "org.freedesktop.Notifications",
      "NotificationClosed", "/org/freedesktop/Notifications", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      OnClosed, new NoteState(state), [](gpointer p) { delete static_cast<NoteState*>(p); });
  SendWaiting(state);
}

}  // namespace

DbusNotifier::DbusNotifier() : state_(std::make_shared<State>()) {}

DbusNotifier::~DbusNotifier() {
  if (state_->bus) {
    if (state_->closedSignal)
      g_dbus_connection_signal_unsubscribe(state_->bus, state_->closedSignal);
    g_object_unref(state_->bus);
    state_->bus = nullptr;
  }
}

void DbusNotifier::notify(const std::string& title, const std::string& body, int timeoutMs) {
  state_->waiting = State::Note{title, body, timeoutMs};
  if (state_->bus) {
    SendWaiting(state_);
  } else if (!state_->gettingBus) {
    state_->gettingBus = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, new NoteState(state_));
  }
}

// --- Clipboard ---------------------------------------------------------------

namespace {

// Password managers mark what they copy with this target and the value
// "secret"; such text is neither shown nor kept.
constexpr const char* kSecretHint = "x-kde-passwordManagerHint";

}  // namespace

namespace {

// The targets (for a password manager's hint) and the text are asked for
// together, each request sent to the X server at once rather than when the
// main loop next waits: the sooner the owner is asked, the likelier it still
// holds the copy it announced. Only a hinted text waits for one more answer,
// the hint's value.
struct PendingRead {
  std::function<void(const ClipboardContent&)> done;
  std::optional<bool> hinted;
  std::optional<std::string> text;
};

void SendNow() {
  gdk_display_flush(gdk_display_get_default());
}

void FinishRead(const std::shared_ptr<PendingRead>& read) {
  if (!read->hinted || !read->text) return;
  ClipboardContent c;
  c.text = std::move(*read->text);
  if (!*read->hinted) {
    read->done(c);
    return;
  }
  auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
  clipboard->request_contents(kSecretHint, [read, c](const Gtk::SelectionData& data) mutable {
    c.secret = data.get_length() > 0 && data.get_data_as_string() == "secret";
    read->done(c);
  });
  SendNow();
}

void ReadClipboard(std::function<void(const ClipboardContent&)> done) {
  auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
  auto read = std::make_shared<PendingRead>();
  read->done = std::move(done);
  clipboard->request_targets([read](const std::vector<Glib::ustring>& targets) {
    read->hinted = std::find(targets.begin(), targets.end(), kSecretHint) != targets.end();
    FinishRead(read);
  });
  clipboard->request_text([read](const Glib::ustring& text) {
    read->text = text.raw();
    FinishRead(read);
  });
  SendNow();
}

// Which copy an owner change announces: the new owner's window and the time
// it took the clipboard with. A GTK 3 program's copy on a GNOME desktop
// reaches X as two owner changes a few milliseconds apart with the same
// owner and time: one copy, read once.
struct CopyStamp {
  unsigned long owner = 0;
  guint32 time = 0;
  friend bool operator==(const CopyStamp&, const CopyStamp&) = default;
};

CopyStamp StampOf(const GdkEventOwnerChange* e) {
  CopyStamp stamp;
  stamp.time = e->selection_time;
  if (e->owner && GDK_IS_X11_WINDOW(e->owner)) stamp.owner = GDK_WINDOW_XID(e->owner);
  return stamp;
}

}  // namespace

// Shared with the callbacks in flight, which may outlive the port at exit.
// One read at a time, in the order of the changes: every read that comes
// back is handed over, also when the clipboard changed during it (the text
// is the one copied before, or already the next one; the same text twice in
// a row counts once). A change during a read is read once that read ends.
struct GtkClipboardPort::Watch {
  std::function<void(const ClipboardContent&)> changed;
  sigc::connection ownerChange;
  sigc::connection timeout;
  std::uint64_t reading = 0;  // the read on its way, 0 when none
  std::uint64_t lastRead = 0;
  bool changedMeanwhile = false;
  bool stopped = false;
  std::optional<CopyStamp> lastCopy;  // the copy the last owner change announced

  static void startRead(const std::shared_ptr<Watch>& w) {
    const std::uint64_t id = ++w->lastRead;
    w->reading = id;
    w->changedMeanwhile = false;
    std::weak_ptr<Watch> weak = w;
    w->timeout = Glib::signal_timeout().connect(
        [weak, id] {
          ClipboardContent none;
          none.complete = false;
          if (auto watch = weak.lock()) finish(watch, id, none);
          return false;
        },
        kClipboardReadTimeoutMs);
    ReadClipboard([weak, id](const ClipboardContent& c) {
      if (auto watch = weak.lock()) finish(watch, id, c);
    });
  }

  static void finish(const std::shared_ptr<Watch>& w, std::uint64_t id, ClipboardContent c) {
    if (w->stopped || w->reading != id) return;  // timed out or answered already
    w->reading = 0;
    w->timeout.disconnect();
    // An owner that left before it answered gives no text at all; that is
    // no proof that the clipboard was empty.
    if (w->changedMeanwhile && c.text.empty() && !c.secret) c.complete = false;
    w->changed(c);
    if (w->changedMeanwhile && !w->stopped) startRead(w);
  }

  // stamp: the copy an owner change announced; none for our own change.
  static void ownerChanged(const std::shared_ptr<Watch>& w, std::optional<CopyStamp> stamp) {
    if (w->stopped) return;
    if (stamp) {
      if (w->lastCopy == stamp) return;  // the same copy announced again
      w->lastCopy = stamp;
    }
    if (w->reading != 0)
      w->changedMeanwhile = true;
    else
      startRead(w);
  }
};

GtkClipboardPort::GtkClipboardPort() = default;

GtkClipboardPort::~GtkClipboardPort() {
  if (!watch_) return;
  watch_->stopped = true;
  watch_->ownerChange.disconnect();
  watch_->timeout.disconnect();
}

WaylandClipboard* GtkClipboardPort::wayland() {
  if (!waylandTried_) {
    waylandTried_ = true;
    wayland_ = WaylandClipboard::Connect();
    if (wayland_) {
      // A compositor that goes away leaves the X11 watcher.
      wayland_->onLost([this] {
        if (changed_) Glib::signal_idle().connect_once([this] { watchX11(changed_); });
      });
    }
  }
  return wayland_ && wayland_->alive() ? wayland_.get() : nullptr;
}

void GtkClipboardPort::requestText(std::function<void(const ClipboardContent&)> done) {
  if (auto* w = wayland())
    w->requestText(std::move(done));
  else
    ReadClipboard(std::move(done));
}

void GtkClipboardPort::watch(std::function<void(const ClipboardContent&)> changed) {
  changed_ = changed;
  if (auto* w = wayland())
    w->watch(std::move(changed));
  else
    watchX11(std::move(changed));
}

void GtkClipboardPort::watchX11(std::function<void(const ClipboardContent&)> changed) {
  if (watch_) {
    watch_->changed = std::move(changed);
    return;
  }
  watch_ = std::make_shared<Watch>();
  watch_->changed = std::move(changed);
  std::weak_ptr<Watch> weak = watch_;
  watch_->ownerChange = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)
                            ->signal_owner_change()
                            .connect([weak](GdkEventOwnerChange* e) {
                              if (auto w = weak.lock()) Watch::ownerChanged(w, StampOf(e));
                            });
  Watch::startRead(watch_);
}

void GtkClipboardPort::setText(const std::string& text) {
  if (auto* w = wayland()) {
    // The compositor reports the change like any other.
    w->setText(text);
    return;
  }
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(text);
  // Our own change is read like any other, whether or not X reports it.
  if (watch_) Watch::ownerChanged(watch_, std::nullopt);
}

// --- Random, timers -----------------------------------------------------

int StdRandom::next(int range) {
  if (range <= 1) return 0;
  return std::uniform_int_distribution<int>(0, range - 1)(engine_);
}

void GlibTimers::start(Timer t, int intervalMs) {
  stop(t);
  const std::size_t slot = Slot(t);
  connections_[slot] = Glib::signal_timeout().connect(
      [this, slot] {
        if (handlers_[slot]) handlers_[slot]();
        return true;
      },
      static_cast<unsigned>(intervalMs));
}

void GlibTimers::stop(Timer t) {
  connections_[Slot(t)].disconnect();
}

namespace {

struct Posted {
  std::shared_ptr<std::atomic<bool>> open;
  std::function<void()> fn;
};

gboolean RunPosted(gpointer data) {
  std::unique_ptr<Posted> posted(static_cast<Posted*>(data));
  if (posted->open->load()) RunGuarded(posted->fn);
  return G_SOURCE_REMOVE;
}

}  // namespace

void ThreadWorker::post(std::function<void()> fn) {
  g_idle_add(RunPosted, new Posted{open_, std::move(fn)});
}

Worker::Poster ThreadWorker::poster() {
  return [open = open_](std::function<void()> fn) {
    g_idle_add(RunPosted, new Posted{open, std::move(fn)});
  };
}

void ThreadWorker::run(std::function<void()> work, std::function<void()> done) {
  // The thread keeps no pointer to the worker: it may outlive the window.
  std::thread([post = poster(), work = std::move(work), done = std::move(done)]() mutable {
    RunBelowTheWindow();
    try {
      work();
    } catch (const std::exception& e) {
      g_warning("zelkova: %s", e.what());
    }
    post(std::move(done));
  }).detach();
}

}  // namespace zk
