// Program entry: one running instance per data folder, then the window.
#include "ui/program.h"

#include <fcntl.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bookmarks/link_file.h"
#include "core/data_folder.h"
#include "core/file_io.h"
#include "ui/main_window.h"

namespace zk {

namespace {

// The application id names the data folder, so that a start with other data
// is an instance of its own.
std::string ApplicationId(const std::string& folder) {
  return "org.zelkova.Zelkova.f" + std::to_string(std::hash<std::string>{}(folder));
}

bool startFailed = false;

constexpr const char* kToggleFlag = "--toggle";
constexpr const char* kToggleAction = "toggle";
// How long the running instance may take to take the call.
constexpr int kToggleReplyTimeoutMs = 5000;

// Activates the running instance's toggle action over the session bus, the
// way a remote GApplication would, without registering one of our own.
void AskRunningToToggle(const std::string& applicationId) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  std::string path = "/" + applicationId;
  std::replace(path.begin(), path.end(), '.', '/');
  GVariantBuilder parameters;
  g_variant_builder_init(&parameters, G_VARIANT_TYPE("av"));
  GVariantBuilder platform;
  g_variant_builder_init(&platform, G_VARIANT_TYPE("a{sv}"));
  // The launcher's startup id (a key binding sets one) tells the window
  // manager that the user asked for the window, so that it takes the focus.
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id && g_utf8_validate(id, -1, nullptr))
    g_variant_builder_add(&platform, "{sv}", "desktop-startup-id", g_variant_new_string(id));
  GVariant* reply = g_dbus_connection_call_sync(
      bus, applicationId.c_str(), path.c_str(), "org.gtk.Actions", "Activate",
      g_variant_new("(sava{sv})", kToggleAction, &parameters, &platform), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kToggleReplyTimeoutMs, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
  g_object_unref(bus);
}

// Why a start ends before the window, said where the user sees it: on
// stderr for a terminal, and in a message window for a start from a menu or
// a key (where stderr goes nowhere), when there is a display to show it.
int EndStart(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  if (gtk_init_check(nullptr, nullptr)) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", why.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Zelkova");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }
  return EXIT_FAILURE;
}

// Whether the lock on the folder is held by a process of another user.
bool LockHeldByAnotherUser(const std::string& folder) {
  const long holder = FlockHolder(folder);
  struct stat process {};
  return holder > 0 && ::stat(("/proc/" + std::to_string(holder)).c_str(), &process) == 0 &&
         process.st_uid != ::getuid();
}

}  // namespace

void EndFailedStart() {
  startFailed = true;
  if (auto app = Gio::Application::get_default()) app->quit();
}

int RunProgram(int argc, char** argv) {
  // "zelkova --toggle", bound to a key, calls the window up, or puts it away
  // when it has the focus already; with none running it starts one.
  const bool toggle = argc == 2 && std::strcmp(argv[1], kToggleFlag) == 0;
  gdk_set_allowed_backends("x11");
  const DataFolder data = FindDataFolder();
  const std::string& folder = data.path;
  if (!data.error.empty())
    return EndStart("Zelkova could not prepare its data folder: " + data.error);

  // An advisory lock on the data folder holds even without a session bus:
  // two clipboard watchers must never write the same links.txt.
  // Only a lock held by another process means another instance; any other
  // failure would leave two watchers possible, so the start ends with it.
  const int lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0)
    return EndStart("Zelkova could not open its folder " + folder + ": " + std::strerror(errno));
  bool first = true;
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      const int err = errno;
      ::close(lockFd);
      return EndStart("Zelkova could not lock its folder " + folder + ": " + std::strerror(err));
    }
    first = false;
  }

  // Only the window to be shown reads links.txt: from here, while the
  // toolkit starts.
  std::shared_ptr<EarlyLinksRead> early = first ? StartEarlyLinksRead(folder) : nullptr;

  int fakeArgc = 1;
  char* fakeArgv[] = {argv[0], nullptr};
  char** args = fakeArgv;
  auto app =
      Gtk::Application::create(fakeArgc, args, ApplicationId(folder), Gio::APPLICATION_FLAGS_NONE);
  if (!first) {
    // Another Zelkova runs on this folder: ask it to come to the front
    // (when a session bus lets us reach it) and leave.
    if (toggle) {
      AskRunningToToggle(ApplicationId(folder));
      return 0;
    }
    try {
      // Running a remote application hands "activate" to the first one.
      if (app->register_application() && app->is_remote()) return app->run();
    } catch (...) {
    }
    // Another user's Zelkova on a shared folder cannot be called up: say so
    // rather than end without a word.
    if (LockHeldByAnotherUser(folder)) {
      ::close(lockFd);
      return EndStart("Zelkova already runs on the folder " + folder +
                      " for another user. Close it there first, or start Zelkova from a "
                      "folder of your own.");
    }
    return 0;
  }

  std::unique_ptr<TForm1> window;
  app->add_action(kToggleAction, [&] {
    if (window) window->callUp(true);
  });
  app->signal_activate().connect([&] {
    if (window) {
      window->callUp(false);
      return;
    }
    window = std::make_unique<TForm1>(folder, std::move(early));
    window->app().state.ShippedFolder = data.shipped;
    app->add_window(*window);
    window->show();
  });
  const int status = app->run();
  window.reset();
  ::close(lockFd);
  return startFailed ? EXIT_FAILURE : status;
}

}  // namespace zk
