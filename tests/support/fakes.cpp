/*
 * Replaces the screen, dialogs, clipboard, random numbers, timers and background worker, so that
 * program logic runs in a test without a desktop and without waiting. Calls are recorded for the
 * test to look at, and answers come from queues and fields that the test fills beforehand. Where a
 * hold flag is set, callbacks wait until the test releases them, which lets it choose the order of
 * events. The file store differs: it works on the real disk, with failures and hooks added.
 * FakeApp joins all of this to one app in a temporary folder of its own.
 */
#include "support/fakes.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "core/file_io.h"
#include "settings/settings_file.h"

namespace zk::test {

// Everything starts visible, so a test that wants to see something appear has to hide it first.
FakeScreen::FakeScreen() {
  visible_.fill(true);
  buttonVisible_.fill(true);
}

void FakeScreen::setVisible(Component c, bool on) {
  visible_[Index(c)] = on;
  calls.push_back(std::string(on ? "show " : "hide ") + ComponentName(c));
}

namespace {
// An empty queue means Cancel. A test can also queue an empty optional, to cancel one dialog and
// answer the next.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& q) {
  if (q.empty()) return std::nullopt;
  auto v = q.front();
  q.pop_front();
  return v;
}
}  // namespace

std::optional<std::string> FakeDialogs::inputText(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& initial) {
  // Recorded before the answer is looked up, so a cancelled prompt is counted too.
  inputs.push_back({caption, prompt, initial});
  return Next(inputAnswers);
}

bool FakeDialogs::confirm(const std::string& question) {
  questions.push_back(question);
  // Without a queued answer the reply is no, so a test has to agree explicitly to whatever is
  // asked.
  if (confirmAnswers.empty()) return false;
  const bool v = confirmAnswers.front();
  confirmAnswers.pop_front();
  return v;
}

std::optional<Color> FakeDialogs::chooseColor(Color initial) {
  colorsOffered.push_back(initial);
  return Next(colorAnswers);
}

std::optional<std::string> FakeDialogs::chooseFont(const std::string& family) {
  fontsOffered.push_back(family);
  return Next(fontAnswers);
}

std::optional<std::string> FakeDialogs::chooseFolder() {
  // An empty entry marks a call without a start folder. Both folder dialogs share this list and
  // one answer queue, used up in the order of the calls.
  folderStarts.emplace_back();
  return Next(folderAnswers);
}

std::optional<std::string> FakeDialogs::chooseFolderFrom(const std::string& start) {
  folderStarts.push_back(start);
  return Next(folderAnswers);
}

// Unless answers are held, the callback runs before this returns. Held requests are counted as
// well.
void FakeClipboard::requestText(std::function<void(const ClipboardContent&)> done) {
  ++requests;
  if (holdAnswers) {
    pending.push_back(std::move(done));
    return;
  }
  done(content);
}

void FakeClipboard::watch(std::function<void(const ClipboardContent&)> changed) {
  watcher = std::move(changed);
  // A new watcher hears at once what the clipboard holds, as if it had just been copied.
  copy(content.text, content.secret);
}

void FakeClipboard::copy(const std::string& text, bool secret) {
  // The text may be a reference into content itself, as when watch calls this. The braces build
  // the whole new value before the old one is replaced.
  content = {text, secret};
  if (!watcher) return;
  if (holdAnswers) {
    // Copied and not moved, since the watcher is needed again for the next copy.
    pending.push_back(watcher);
    return;
  }
  watcher(content);
}

void FakeClipboard::answerPending() {
  // Taken out first, so that a callback which asks again adds to a fresh list and not to the one
  // being walked. Each callback gets the content of this moment: after held copies of "a" and "b",
  // both see "b".
  auto waiting = std::move(pending);
  pending.clear();
  for (auto& done : waiting) done(content);
}

int FakeRandom::next(int range) {
  ranges.push_back(range);
  if (!values.empty()) {
    const int v = values.front();
    values.pop_front();
    return v;
  }
  // With no values queued the numbers count up and wrap: a range of 3 gives 0, 1, 2, 0. A range of
  // zero or less gives 0 and does not advance the counter.
  return range > 0 ? counter++ % range : 0;
}

void FakeTimers::start(Timer t, int intervalMs) {
  // Starting a running timer replaces its interval. Nothing fires by itself.
  running[t] = intervalMs;
  calls.push_back("start " + std::to_string(static_cast<int>(t)) + " " +
                  std::to_string(intervalMs));
}

void FakeTimers::stop(Timer t) {
  running.erase(t);
  calls.push_back("stop " + std::to_string(static_cast<int>(t)));
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelkova-test-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

// Errors go into ec and are ignored, because a destructor must not throw.
TempFolder::~TempFolder() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable to remove.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Rights are given before the walk steps into the folder. Links are left out, as the change
    // would otherwise reach their target outside this folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  // The walk covers only what is inside, so the folder itself needs its own change.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelkova-app-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern + "/";
}
}  // namespace

void FakeWorker::run(std::function<void()> work, std::function<void()> done) {
  if (holdWork) {
    pending.emplace_back(std::move(work), std::move(done));
    return;
  }
  work();
  // Calls posted by the work run before done, so done finds their effects in place.
  runPosted();
  done();
}

void FakeWorker::runPending() {
  // Moved out first, so that a job started by one of these callbacks waits for the next
  // runPending.
  auto jobs = std::move(pending);
  pending.clear();
  for (auto& [work, done] : jobs) {
    work();
    runPosted();
    done();
  }
}

void FakeWorker::runPosted() {
  // A call posted by one of these functions lands in the emptied list and waits for the next
  // round.
  auto calls = std::move(posted);
  posted.clear();
  for (auto& fn : calls) fn();
}

std::optional<DiskStamp> FakeFileStore::stamp(const std::string& path) {
  return RealFileStore().stamp(path);
}

std::optional<std::string> FakeFileStore::read(const std::string& path, std::string* error) {
  return RealFileStore().read(path, error);
}

WriteOutcome FakeFileStore::write(const std::string& path, const std::string& content,
                                  const std::optional<DiskStamp>& expected, std::string* error) {
  // Logged before the failure check, so that failed attempts count as writes too.
  writes.push_back({path, content});
  // A text in failWrites makes every write fail with that message; error must then point to a
  // string.
  if (!failWrites.empty()) {
    *error = failWrites;
    return WriteOutcome::Failed;
  }
  // The hook is cleared before it runs, so it runs once, even if it writes through this store
  // itself. It can change the file after the caller chose its expected stamp.
  if (beforeWrite) std::exchange(beforeWrite, nullptr)();
  return RealFileStore().write(path, content, expected, error);
}

std::unique_ptr<FileLockHold> FakeFileStore::lock(const std::string& path) {
  return RealFileStore().lock(path);
}

std::int64_t FakeFileStore::wallClockNs() {
  // Pauses move the clock without real waiting: 250 ms add 250,000,000 ns.
  return RealFileStore().wallClockNs() + pausedMs * 1000000;
}

void FakeFileStore::pause(int ms) {
  // The clock moves before the hook runs, so the hook already sees the later time.
  pausedMs += ms;
  if (duringPause) duringPause();
}

FakeApp::FakeApp()
    : folder(MakeTempFolder()),
      app(screen, dialogs, desktop, notifier, clipboard, clock, random, timers, worker) {
  app.state.ProgramFolder = folder;
  // Saves go through the fake store from here on, which is what makes its failures and hooks take
  // effect.
  app.state.Saves.useStore(&files);
}

FakeApp::~FakeApp() {
  std::error_code ec;
  // A test may have taken the write right from the folder, and its entries cannot be removed
  // without it.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(folder, ec);
}

void FakeApp::write(const std::string& name, const std::string& content) const {
  WriteFile(folder + name, content);
}

std::string FakeApp::read(const std::string& name) const {
  return ReadFile(folder + name);
}

// Gives the app bookmarks, default settings and a layout for a 1000 by 800 window. Text height
// comes from a fixed rule (16 gives 20), so the result does not depend on installed fonts.
void FakeApp::setBookmarks(const std::vector<std::string>& lines) {
  app.state.FavList.assign(ToLines(lines));
  CreateButtons(app);
  app.state.Settings = ParseSettings({});
  app.state.Metrics = ComputeLayout(1000, 800, app.state.Settings,
                                    [](int px, const std::string&) { return px + px / 4; });
}

}  // namespace zk::test
