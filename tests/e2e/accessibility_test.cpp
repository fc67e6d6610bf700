// The real window as a screen reader meets it: through AT-SPI, on the
// accessibility bus of a private session bus, the way Orca reads a program.
// The painted buttons, the bookmark list, the explorer's panels, the viewer
// and the message popup are looked for by role and name, the selection is
// heard to move, a button is pressed and a row opened through their actions,
// and the program's questions and number prompt are read and answered.
#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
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

// A row's name, found among the list's rows, or none.
Ref RowNamed(AtspiAccessible* list, const std::string& name) {
  const int n = Children(list);
  for (int i = 0; i < n; ++i) {
    Ref row = Child(list, i);
    if (row && Name(row.get()) == name) return row;
  }
  return Own(nullptr);
}

// Runs an object's first action if it has that name.
bool Act(AtspiAccessible* a, const std::string& name) {
  AtspiAction* action = atspi_accessible_get_action_iface(a);
  if (!action) return false;
  const bool named = Take(atspi_action_get_action_name(action, 0, nullptr)) == name;
  const bool done = named && atspi_action_do_action(action, 0, nullptr);
  g_object_unref(action);
  return done;
}

bool Press(AtspiAccessible* button) {
  return Act(button, "click");
}

// The names of the labels under a (a question's text), joined by lines.
std::string Labels(AtspiAccessible* a) {
  std::string out;
  Walk(a, [&](AtspiAccessible* x) {
    if (Role(x) == ATSPI_ROLE_LABEL && !Name(x).empty()) out += Name(x) + "\n";
    return false;
  });
  return out;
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

  // The first window on the accessibility bus that is showing and matches,
  // or none.
  static Ref window(const std::function<bool(AtspiAccessible*)>& matches) {
    Ref desktop = Own(atspi_get_desktop(0));
    const int apps = Children(desktop.get());
    for (int i = 0; i < apps; ++i) {
      Ref app = Child(desktop.get(), i);
      if (!app) continue;
      for (int j = 0; j < Children(app.get()); ++j) {
        Ref w = Child(app.get(), j);
        if (w && Has(w.get(), ATSPI_STATE_SHOWING) && matches(w.get())) return w;
      }
    }
    return Own(nullptr);
  }

  // The program's frame as the accessibility bus shows it.
  Ref frame() {
    Ref found = Own(nullptr);
    test::WaitFor(
        [&] {
          found = window([](AtspiAccessible* w) {
            return Role(w) == ATSPI_ROLE_FRAME && Name(w).rfind("Zelkova", 0) == 0;
          });
          return found != nullptr;
        },
        20000);
    return found;
  }

  // Waits for a window of this role whose labels or name hold text.
  Ref waitForWindow(AtspiRole role, const std::string& text) {
    Ref found = Own(nullptr);
    test::WaitFor([&] {
      found = window([&](AtspiAccessible* w) {
        return Role(w) == role && (Name(w).find(text) != std::string::npos ||
                                   Labels(w).find(text) != std::string::npos);
      });
      return found != nullptr;
    });
    return found;
  }

  // Waits until no window of this role is showing.
  bool waitForNoWindow(AtspiRole role) {
    return test::WaitFor(
        [&] { return !window([&](AtspiAccessible* w) { return Role(w) == role; }); });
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

  // A folder's row shows its folder through its action, as a click does.
  for (const auto& [row, folder, entries] :
       {std::tuple{"other", d.other, 0}, std::tuple{"pics", d.pics, 3}}) {
    Ref r = RowNamed(folders.get(), row);
    ASSERT_TRUE(r) << row;
    ASSERT_TRUE(Act(r.get(), "activate")) << row;
    EXPECT_TRUE(test::WaitFor([&, &folder = folder, &entries = entries] {
      return Description(files.get()) == folder && Children(files.get()) == entries;
    })) << Description(files.get());
    EXPECT_EQ(Name(Selected(folders.get()).get()), row);
  }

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

// A bookmark of a folder with a title: its row says the title first and
// opens through its action as Enter opens it; the number prompt says what it
// asks for and takes an answer; the delete question and a message box are
// alerts whose text is read and whose buttons are found and pressed by name.
TEST_F(Accessibility, RowsOpenByTheirActionAndTheQuestionsAreRead) {
  Desk d;
  const std::string notes = d.pics + "/notes.txt";
  test::WriteFile(notes, "text");
  test::TempFolder handlers;
  auto env = environment();
  for (const auto& [k, v] : test::RecordingDesktop(handlers.path())) env[k] = v;
  // The system's MIME database too: GTK reads the question's icon through it.
  env["XDG_DATA_DIRS"] += ":/usr/local/share:/usr/share";
  const std::string folderMark =
      d.other + "^folders^2^24.05.07 09:00:00^24.05.07 09:00:00^Other things\n";
  test::RunningProgram p({{"links.txt", Links() + folderMark}, {"dirs.txt", d.dirs()}}, env);
  ASSERT_TRUE(p.start());
  Ref win = frame();
  ASSERT_TRUE(win);
  Ref list = Find(win.get(), ATSPI_ROLE_LIST, "Bookmarks");
  ASSERT_TRUE(list);

  // The folder's row: its title, then its columns; "activate" opens the
  // folder with the desktop's handler and selects the row.
  Ref row = RowNamed(list.get(), d.other);
  ASSERT_TRUE(row) << "no row for " << d.other;
  EXPECT_EQ(Description(row.get()).rfind("Other things, Tag: folders, N.: 2", 0), 0u)
      << Description(row.get());
  ASSERT_TRUE(Act(row.get(), "activate"));
  EXPECT_TRUE(test::WaitFor([&] {
    return test::ReadFile(handlers.path() + "opened").find(d.other) != std::string::npos;
  })) << "the folder was not opened";
  EXPECT_EQ(Name(Selected(list.get()).get()), d.other);
  EXPECT_TRUE(test::WaitFor([&] {
    return p.read("links.txt").find(d.other + "^folders^3^") != std::string::npos;
  })) << "the visit was not counted";

  // Alt+C asks for the visit count: a dialog that says so, whose text box
  // says what it takes; OK pressed through its action sets the count.
  p.key("alt+c");
  Ref prompt = waitForWindow(ATSPI_ROLE_DIALOG, "Visit count");
  ASSERT_TRUE(prompt) << "no number prompt named by what it asks";
  Ref box = Find(prompt.get(), ATSPI_ROLE_TEXT, "Visit count");
  ASSERT_TRUE(box);
  EXPECT_NE(Description(box.get()).find("0 to 9999"), std::string::npos) << Description(box.get());
  AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(box.get());
  ASSERT_TRUE(edit);
  EXPECT_TRUE(atspi_editable_text_set_text_contents(edit, "42", nullptr));
  g_object_unref(edit);
  Ref ok = Find(prompt.get(), ATSPI_ROLE_PUSH_BUTTON, "OK");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(Press(ok.get()));
  EXPECT_TRUE(waitForNoWindow(ATSPI_ROLE_DIALOG));
  EXPECT_TRUE(test::WaitFor([&] {
    return p.read("links.txt").find(d.other + "^folders^42^") != std::string::npos;
  })) << "the count was not set";
  EXPECT_TRUE(test::WaitFor([&] {
    return Description(Selected(list.get()).get()).find("N.: 42") != std::string::npos;
  })) << Description(Selected(list.get()).get());

  // The explorer on pics: notes.txt selected.
  p.type("pics-d");
  Ref files = Own(nullptr);
  ASSERT_TRUE(test::WaitFor([&] {
    files = Find(win.get(), ATSPI_ROLE_LIST, "Files");
    return files && Has(files.get(), ATSPI_STATE_SHOWING) && Children(files.get()) == 1;
  }));
  ASSERT_EQ(Name(Selected(files.get()).get()), "notes.txt");

  // MD5, on show only with the file's details (F2), answers in a message
  // box: an alert whose text holds the digest.
  Ref md5 = Find(win.get(), ATSPI_ROLE_PUSH_BUTTON, "MD5");
  ASSERT_TRUE(md5);
  EXPECT_FALSE(Has(md5.get(), ATSPI_STATE_SHOWING));
  p.key("F2");
  ASSERT_TRUE(test::WaitFor([&] { return Has(md5.get(), ATSPI_STATE_SHOWING); }));
  ASSERT_TRUE(Press(md5.get()));
  const std::string digest = test::Sh("printf text | md5sum | cut -c1-32 | tr -d '\\n'");
  Ref message = waitForWindow(ATSPI_ROLE_ALERT, digest);
  ASSERT_TRUE(message) << "no alert with " << digest;
  EXPECT_NE(Labels(message.get()).find(notes), std::string::npos) << Labels(message.get());
  Ref close = Find(message.get(), ATSPI_ROLE_PUSH_BUTTON, "OK");
  ASSERT_TRUE(close);
  ASSERT_TRUE(Press(close.get()));
  EXPECT_TRUE(waitForNoWindow(ATSPI_ROLE_ALERT));

  // Delete asks first: the question names the file; No keeps it, Yes
  // deletes it.
  Ref del = Find(win.get(), ATSPI_ROLE_PUSH_BUTTON, "Delete [F8]");
  ASSERT_TRUE(del);
  for (const char* answer : {"No", "Yes"}) {
    ASSERT_TRUE(Has(del.get(), ATSPI_STATE_SHOWING));
    ASSERT_TRUE(Press(del.get()));
    Ref question = waitForWindow(ATSPI_ROLE_ALERT, "notes.txt");
    ASSERT_TRUE(question) << "no question before " << answer;
    EXPECT_TRUE(Find(question.get(), ATSPI_ROLE_PUSH_BUTTON, "Yes"));
    Ref button = Find(question.get(), ATSPI_ROLE_PUSH_BUTTON, answer);
    ASSERT_TRUE(button);
    ASSERT_TRUE(Press(button.get()));
    EXPECT_TRUE(waitForNoWindow(ATSPI_ROLE_ALERT));
    if (std::string(answer) == "No") {
      // The program answers the bus only after it has acted on the
      // answer: once the question is gone, the file would be too.
      EXPECT_EQ(Children(files.get()), 1);
      struct stat st {};
      EXPECT_EQ(::stat(notes.c_str(), &st), 0) << "No deleted the file";
    }
  }
  EXPECT_TRUE(test::WaitFor([&] {
    struct stat st {};
    return ::stat(notes.c_str(), &st) != 0;
  })) << "Yes did not delete the file";
}

}  // namespace
}  // namespace zk
