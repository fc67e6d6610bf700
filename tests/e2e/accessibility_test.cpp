// The real window as a screen reader meets it: through AT-SPI, on the
// accessibility bus of a private session bus, the way Orca reads a program.
// The painted buttons, the bookmark list, the explorer's panels, the viewer
// and the message popup are looked for by role and name, the selection is
// heard to move, and a button is pressed through its action.
#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

std::string Take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// Each read asks the program: a row is one object whose text changes when
// the list is sorted, and libatspi would answer from what it kept.
std::string Name(AtspiAccessible* a) {
  atspi_accessible_clear_cache(a);
  return Take(atspi_accessible_get_name(a, nullptr));
}
std::string Description(AtspiAccessible* a) {
  atspi_accessible_clear_cache(a);
  return Take(atspi_accessible_get_description(a, nullptr));
}
AtspiRole Role(AtspiAccessible* a) {
  return atspi_accessible_get_role(a, nullptr);
}
bool Has(AtspiAccessible* a, AtspiStateType state) {
  atspi_accessible_clear_cache(a);
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  const bool has = set && atspi_state_set_contains(set, state);
  if (set) g_object_unref(set);
  return has;
}

// A reference the test owns.
using Ref = std::unique_ptr<AtspiAccessible, decltype(&g_object_unref)>;
Ref Own(AtspiAccessible* a) {
  return Ref(a, g_object_unref);
}

int Children(AtspiAccessible* a) {
  return atspi_accessible_get_child_count(a, nullptr);
}
Ref Child(AtspiAccessible* a, int i) {
  return Own(atspi_accessible_get_child_at_index(a, i, nullptr));
}

// Every object under a (not the rows of a list, which are made on demand),
// depth first; stops early when visit answers true.
bool Walk(AtspiAccessible* a, const std::function<bool(AtspiAccessible*)>& visit) {
  if (visit(a)) return true;
  if (Has(a, ATSPI_STATE_MANAGES_DESCENDANTS)) return false;
  const int n = Children(a);
  for (int i = 0; i < n; ++i) {
    Ref c = Child(a, i);
    if (c && Walk(c.get(), visit)) return true;
  }
  return false;
}

// The first object under root with this role and name (any name when empty).
Ref Find(AtspiAccessible* root, AtspiRole role, const std::string& name = "") {
  AtspiAccessible* found = nullptr;
  Walk(root, [&](AtspiAccessible* a) {
    if (Role(a) != role || (!name.empty() && Name(a) != name)) return false;
    found = ATSPI_ACCESSIBLE(g_object_ref(a));
    return true;
  });
  return Own(found);
}

// Lets libatspi hand out the events that have arrived.
void Pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The selected row of a list, or none.
Ref Selected(AtspiAccessible* list) {
  AtspiSelection* sel = atspi_accessible_get_selection_iface(list);
  if (!sel) return Own(nullptr);
  Ref row = Own(atspi_selection_get_selected_child(sel, 0, nullptr));
  g_object_unref(sel);
  return row;
}

bool Press(AtspiAccessible* button) {
  AtspiAction* action = atspi_accessible_get_action_iface(button);
  if (!action) return false;
  const bool named = Take(atspi_action_get_action_name(action, 0, nullptr)) == "click";
  const bool done = named && atspi_action_do_action(action, 0, nullptr);
  g_object_unref(action);
  return done;
}

// The rows an event announced as the list's active row, by name.
struct Heard {
  std::vector<std::string> rows;
  static void Event(AtspiEvent* e, void* self) {
    if (e->source && G_VALUE_HOLDS_OBJECT(&e->any_data)) {
      auto* row = ATSPI_ACCESSIBLE(g_value_get_object(&e->any_data));
      if (row) static_cast<Heard*>(self)->rows.push_back(Name(row));
    }
    g_boxed_free(ATSPI_TYPE_EVENT, e);
  }
};

// One session bus, accessibility bus and AT-SPI connection for all the
// tests here: libatspi connects once per process.
class Accessibility : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The accessibility bus puts its socket in the runtime folder: one of
    // our own, so that it is never another session's.
    runtime_ = new test::TempFolder;
    ::setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    bus_ = new test::SessionBus;
    ASSERT_TRUE(bus_->ok());
    // Asking the session bus starts the accessibility bus (as a desktop
    // session does); its address goes to the program and to us.
    const std::string reply = Sh("gdbus call --address '" + bus_->address() +
                                 "' --dest org.a11y.Bus --object-path /org/a11y/bus "
                                 "--method org.a11y.Bus.GetAddress 2>/dev/null");
    const auto open = reply.find('\'');
    const auto close = reply.rfind('\'');
    ASSERT_NE(open, close) << "no accessibility bus: " << reply;
    a11yBus_ = new std::string(reply.substr(open + 1, close - open - 1));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    ::setenv("AT_SPI_BUS_ADDRESS", a11yBus_->c_str(), 1);
    ASSERT_EQ(atspi_init(), 0);
    // A busy machine answers slowly; a call never fails for that alone.
    atspi_set_timeout(30000, 60000);
  }

  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  std::map<std::string, std::string> environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus_->address()}, {"AT_SPI_BUS_ADDRESS", *a11yBus_}};
  }

  // The program's frame as the accessibility bus shows it.
  Ref frame() {
    Ref found = Own(nullptr);
    test::WaitFor(
        [&] {
          Ref desktop = Own(atspi_get_desktop(0));
          const int apps = Children(desktop.get());
          for (int i = 0; i < apps; ++i) {
            Ref app = Child(desktop.get(), i);
            if (!app) continue;
            for (int j = 0; j < Children(app.get()); ++j) {
              Ref w = Child(app.get(), j);
              if (w && Role(w.get()) == ATSPI_ROLE_FRAME &&
                  Name(w.get()).rfind("Zelkova", 0) == 0) {
                found = std::move(w);
                return true;
              }
            }
          }
          return false;
        },
        20000);
    return found;
  }

  static test::TempFolder* runtime_;
  static test::SessionBus* bus_;
  static std::string* a11yBus_;
};

test::TempFolder* Accessibility::runtime_ = nullptr;
test::SessionBus* Accessibility::bus_ = nullptr;
std::string* Accessibility::a11yBus_ = nullptr;

// Six bookmarks; the most visited is the oldest, so the order by visits
// differs from the order by date.
std::string Links() {
  std::string links;
  for (int i = 1; i <= 6; ++i)
    links += "https://example.com/p" + std::to_string(i) + "^tag" + std::to_string(i) + "^" +
             std::to_string(7 - i) + "^24.05.0" + std::to_string(i) + " 09:00:00^24.05.0" +
             std::to_string(i) + " 09:00:00\n";
  return links;
}

TEST_F(Accessibility, ButtonsAreNamedAndTheListReadsItsRows) {
  test::RunningProgram p({{"links.txt", Links()}}, environment());
  ASSERT_TRUE(p.start());
  Ref win = frame();
  ASSERT_TRUE(win) << "the window is not on the accessibility bus";

  // Every framed button, by the caption the window paints on it.
  std::set<std::string> buttons;
  Walk(win.get(), [&](AtspiAccessible* a) {
    if (Role(a) == ATSPI_ROLE_PUSH_BUTTON) buttons.insert(Name(a));
    return false;
  });
  for (const char* name : {"F5",   "F6",          "F7",     "?",     "+",        "X",
                           "Path", "Tag",         "N.",     "Added", "Changed",  "Delete bookmark",
                           "Back", "Name",        "Time",   "Size",  "+ Folder", "+ File",
                           "MD5",  "Delete [F8]", "Resize", "OK"})
    EXPECT_TRUE(buttons.count(name)) << "no button named " << name;
  Ref f5 = Find(win.get(), ATSPI_ROLE_PUSH_BUTTON, "F5");
  ASSERT_TRUE(f5);
  EXPECT_EQ(Description(f5.get()), "File explorer");
  // The search line is labelled.
  EXPECT_TRUE(Find(win.get(), ATSPI_ROLE_TEXT, "Search"));

  // The list: as many rows as bookmarks, the selected one with its address
  // and tag.
  Ref list = Find(win.get(), ATSPI_ROLE_LIST, "Bookmarks");
  ASSERT_TRUE(list);
  EXPECT_EQ(Children(list.get()), 6);
  Ref selected = Selected(list.get());
  ASSERT_TRUE(selected);
  const std::string address = Name(selected.get());
  ASSERT_EQ(address.rfind("https://example.com/p", 0), 0u) << address;
  const std::string n = address.substr(address.size() - 1);
  EXPECT_NE(Description(selected.get()).find("Tag: tag" + n), std::string::npos)
      << Description(selected.get());
  EXPECT_TRUE(Has(selected.get(), ATSPI_STATE_SELECTED));
  EXPECT_TRUE(Has(selected.get(), ATSPI_STATE_SHOWING));

  // Down moves the selection: the list announces the row below.
  Heard heard;
  AtspiEventListener* listener = atspi_event_listener_new(Heard::Event, &heard, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(listener, "object:active-descendant-changed", nullptr));
  // A call answered by the program: it has seen the listener by then.
  ASSERT_EQ(Children(list.get()), 6);
  const int at = atspi_accessible_get_index_in_parent(selected.get(), nullptr);
  ASSERT_LT(at, 5);
  const std::string below = Name(Child(list.get(), at + 1).get());
  p.key("Down");
  EXPECT_TRUE(test::WaitFor([&] {
    Pump();
    return !heard.rows.empty();
  })) << "no event when the selection moved";
  ASSERT_FALSE(heard.rows.empty());
  EXPECT_EQ(heard.rows.back(), below);
  EXPECT_EQ(Name(Selected(list.get()).get()), below);
  // A link copied anywhere is captured and selected: heard as well.
  const std::string link = "https://captured.example/page";
  ASSERT_TRUE(test::CopyText(link));
  EXPECT_TRUE(test::WaitFor([&] {
    Pump();
    return !heard.rows.empty() && heard.rows.back() == link;
  })) << "the captured link was not announced";
  EXPECT_EQ(Children(list.get()), 7);
  atspi_event_listener_deregister(listener, "object:active-descendant-changed", nullptr);
  g_object_unref(listener);

  // The count button pressed through its action sorts as a click does: the
  // most visited first (the captured link has no visits).
  ASSERT_NE(Name(Child(list.get(), 0).get()), "https://example.com/p1");
  Ref count = Find(win.get(), ATSPI_ROLE_PUSH_BUTTON, "N.");
  ASSERT_TRUE(count);
  ASSERT_TRUE(Press(count.get()));
  EXPECT_TRUE(test::WaitFor(
      [&] { return Name(Child(list.get(), 0).get()) == "https://example.com/p1"; }, 20000))
      << Name(Child(list.get(), 0).get());
  EXPECT_NE(Description(Child(list.get(), 0).get()).find("N.: 6"), std::string::npos);

  // F12 shows a number in the message popup: an alert that says it.
  p.key("F12");
  Ref alert = Own(nullptr);
  EXPECT_TRUE(test::WaitFor([&] {
    alert = Find(win.get(), ATSPI_ROLE_ALERT);
    return alert && Has(alert.get(), ATSPI_STATE_SHOWING) && !Name(alert.get()).empty();
  })) << "no alert";
  if (alert) {
    const std::string said = Name(alert.get());
    EXPECT_EQ(said.find_first_not_of("0123456789"), std::string::npos) << said;
  }
}

struct Desk {
  test::TempFolder desk;
  std::string pics = desk.path() + "pics";
  std::string other = desk.path() + "other";
  Desk() {
    ::mkdir(pics.c_str(), 0755);
    ::mkdir(other.c_str(), 0755);
  }
  std::string dirs() const { return pics + "\n" + other + "\n"; }
};

TEST_F(Accessibility, ExplorerPanelsListTheirEntriesAndTheViewerReadsItsCaption) {
  Desk d;
  for (const char* name : {"a.png", "b.png"})
    ASSERT_EQ(Sh("convert -size 60x40 xc:red '" + d.pics + "/" + name + "' && echo ok"), "ok\n");
  test::WriteFile(d.pics + "/notes.txt", "text");
  test::RunningProgram p({{"dirs.txt", d.dirs()}, {"links.txt", Links()}}, environment());
  ASSERT_TRUE(p.start());
  Ref win = frame();
  ASSERT_TRUE(win);

  // The search line picks the folder; the file panel lists it.
  p.type("pics-d");
  Ref files = Own(nullptr);
  ASSERT_TRUE(test::WaitFor([&] {
    files = Find(win.get(), ATSPI_ROLE_LIST, "Files");
    return files && Has(files.get(), ATSPI_STATE_SHOWING) && Children(files.get()) == 3;
  })) << "the file panel did not list the folder";
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(Name(Child(files.get(), i).get()));
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "notes.txt"}));
  EXPECT_EQ(Description(files.get()), d.pics);
  EXPECT_NE(Description(Child(files.get(), 2).get()).find("days"), std::string::npos);

  // The folder panel lists the remembered folders, the shown one selected.
  Ref folders = Find(win.get(), ATSPI_ROLE_LIST, "File explorer");
  ASSERT_TRUE(folders);
  ASSERT_EQ(Children(folders.get()), 2);
  Ref shown = Selected(folders.get());
  ASSERT_TRUE(shown);
  EXPECT_EQ(Name(shown.get()), "pics");
  EXPECT_EQ(Description(shown.get()), d.pics);

  // The viewer on the first picture: an image that says its caption.
  p.key("Home Return");
  Ref image = Own(nullptr);
  EXPECT_TRUE(test::WaitFor([&] {
    image = Find(win.get(), ATSPI_ROLE_IMAGE);
    return image && Name(image.get()) == "a.png";
  })) << "the viewer did not show a.png";
  ASSERT_TRUE(image);
  const std::string caption = Description(image.get());
  EXPECT_EQ(caption.rfind("a.png", 0), 0u) << caption;
  EXPECT_NE(caption.find("60x40"), std::string::npos) << caption;
  AtspiImage* iface = atspi_accessible_get_image_iface(image.get());
  ASSERT_TRUE(iface);
  EXPECT_EQ(Take(atspi_image_get_image_description(iface, nullptr)), caption);
  g_object_unref(iface);
}

}  // namespace
}  // namespace zk
