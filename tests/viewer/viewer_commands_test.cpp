/*
 * The viewer's commands run here against a fake program and real files in a temporary folder. A
 * command takes the app and a listing, selects entries through the listing, has pictures decoded
 * on the worker and leaves what it shows in the app's viewer state, where the tests read it.
 * Without holdWork the results are there when the command returns. With it, jobs wait in the
 * worker's pending list until runPending, so that a test can look at the state in between.
 */
#include "viewer/viewer_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/window.h"
#include "commands/key_dispatcher.h"
#include "explorer/listing.h"
#include "settings/settings_file.h"
#include "tools/utc_zone.h"
#include "viewer/caption.h"
#include "viewer/fit.h"
#include "viewer/image_file.h"
#include "viewer/pictures.h"
#include "viewer/resize.h"
#include "viewer/step.h"

namespace zk {
namespace {

using C = Component;
using test::FakeApp;

const std::vector<std::string> kImages = {".JPG", ".PNG", "JPEG", ".BMP", ".GIF", ".TIF", ".TIFF"};
constexpr std::int64_t kFileTime = 1714554000;  // 2024-05-01 09:00:00 UTC

// The explorer's listing over a plain list of paths; selecting sets
// SelectedPath and closes the file edit panel, as the explorer does.
class FakeListing : public ViewerListing {
 public:
  // The listing keeps a reference to the app, which must outlive it.
  FakeListing(App& app, std::vector<std::string> names) : app_(app), paths(std::move(names)) {}
  int count() const override { return static_cast<int>(paths.size()); }
  std::string selectedPath() const override { return app_.state.Explorer.selectedPath(); }
  // Gives -1 when the selected path is not in the list, which includes nothing being selected. Of
  // equal paths the first one counts.
  int entryIndex() const override {
    for (std::size_t i = 0; i < paths.size(); ++i)
      if (paths[i] == app_.state.Explorer.selectedPath()) return static_cast<int>(i);
    return -1;
  }
  // The index may lie past either end and is wrapped first: in a list of three, 3 selects entry 0.
  // The wrapped number is what gets recorded. The list must not be empty, since there would be no
  // entry to wrap to.
  void selectEntry(int index) override {
    selected.push_back(WrapIndex(index, count()));
    app_.state.Explorer.select(paths[static_cast<std::size_t>(selected.back())]);
    app_.screen.setVisible(C::PanelFilesBottom, false);
  }
  std::string path(int i) const override { return paths.at(static_cast<std::size_t>(i)); }
  std::string sizeText(int) const override { return "1.50 KB"; }
  std::int64_t time(int) const override { return kFileTime; }
  bool isImage(const std::string& p) const override { return IsImagePath(p, kImages); }
  // Listing a folder again closes the file edit panel, as the explorer's does.
  Refresh refresher() const override {
    return [&app = app_](const std::string&) { app.screen.setVisible(C::PanelFilesBottom, false); };
  }

  App& app_;
  std::vector<std::string> paths;
  // Each index chosen through selectEntry, in order, including entries that were only passed on
  // the way.
  std::vector<int> selected;
};

// A program over fakes with a folder of files: names ending in .png or .jpg
// are real pictures of the given sizes, anything else a small text file.
struct Viewer : FakeApp {
  // The listing starts empty and is filled as the files are written, so an entry's index equals
  // its place in names. The app belongs to the base class and therefore exists before the listing
  // refers to it.
  explicit Viewer(const std::vector<std::string>& names) : listing(app, {}) {
    app.state.Settings = ParseSettings({});
    app.state.Lang.JpgExplanation = "size,quality";
    app.state.Lang.PngExplanation = "size";
    // What start-up leaves: the layers above the viewer closed.
    for (C c : {C::PanelImageViewer, C::PanelPopup, C::PanelInfo, C::PanelSettings, C::MemoPopular})
      screen.setVisible(c, false);
    for (const auto& n : names) {
      const std::string p = folder + n;
      if (n.ends_with(".png"))
        test::Save(test::Plain(100, 50), p, "png");
      else if (n.ends_with(".jpg"))
        test::Save(test::Plain(40, 80), p, "jpeg");
      else
        test::WriteFile(p, "text\n");
      listing.paths.push_back(p);
    }
    // The folder's text ends in a slash, which is cut off here.
    app.state.Explorer.ShownFolder = folder.substr(0, folder.size() - 1);
  }
  // Goes straight to the explorer's state, so listing.selected holds only what the commands chose.
  void select(const std::string& name) { app.state.Explorer.select(folder + name); }
  // The program's Escape chain, as the explorer's commands lend it.
  EscapeChain escape() {
    return [this] { CloseTopLayer(app); };
  }
  const ViewerState& v() const { return app.state.Viewer; }
  // The name comes from the selection and not from the picture itself. Tests that must know which
  // picture was decoded therefore also look at its size or its caption. It is empty while no
  // picture or error is shown.
  std::string shownName() const {
    return v().Shown ? NameOf(app.state.Explorer.selectedPath()) : "";
  }

  FakeListing listing;
};

TEST(OpenViewer, EnlargesTheWindowAndDrawsTheSelectedImage) {
  test::UtcZone utc;  // the file's date as the caption shows it
  Viewer t({"a.txt", "b.png", "c.txt", "d.jpg"});
  t.select("b.png");
  OpenViewer(t.app, t.listing);
  EXPECT_EQ(t.screen.bounds, t.screen.work);
  EXPECT_TRUE(t.screen.visible(C::PanelImageViewer));
  ASSERT_TRUE(t.v().Shown);
  ASSERT_TRUE(t.v().Picture.ok()) << t.v().Picture.error;
  EXPECT_EQ(t.v().BoxWidth, 1920);
  EXPECT_EQ(t.v().BoxHeight, 1050);
  // A 100x50 picture fits a 1920x1050 box at the smaller of 19.2 and 21, which gives 1920x960. The
  // remaining 90 rows are split, so the top is at 45. The caption's "2 of 4" counts every entry,
  // not just the images.
  EXPECT_EQ(t.v().Picture.place, (Rect{0, 45, 1920, 960}));
  // The fake clock reads 2024-05-05 09:03:07: four whole days later.
  EXPECT_EQ(t.v().Caption,
            "  b.png    /    100x50    /    1.50 KB    /    2024.05.01  =  4 days    /    2 of 4 ");
  EXPECT_GT(t.screen.repaints[Index(C::ImageViewer)], 0);
}

// The window is narrower than the work area but already has its height, and that is enough to
// leave it alone. The zero layouts show that nothing was arranged again either.
TEST(OpenViewer, AWindowAsTallAsTheWorkAreaStays) {
  Viewer t({"a.txt", "b.png", "c.txt"});
  t.screen.bounds = {100, 0, 900, 1050};
  PrepareWindowForViewer(t.app);
  EXPECT_EQ(t.screen.bounds, (Rect{100, 0, 900, 1050}));
  EXPECT_EQ(t.screen.layouts, 0);
}

TEST(OpenViewer, AFileThatIsNoPictureShowsItsNameAndWhy) {
  Viewer t({"a.txt", "fake.png", "c.txt"});
  // Overwrites the real picture that the constructor made under this name.
  test::WriteFile(t.folder + "fake.png", "no picture here");
  t.select("fake.png");
  OpenViewer(t.app, t.listing);
  // Shown is set for a failure as well: it says the viewer has something to tell, and Picture.ok()
  // says whether that is a picture. The 1 in the caption call is the entry's index counted from
  // zero.
  EXPECT_TRUE(t.v().Shown);
  EXPECT_FALSE(t.v().Picture.ok());
  EXPECT_EQ(t.v().Caption, UnreadableCaption(t.folder + "fake.png",
                                             "not a picture of the kind its name says", 1, 3));
}

// From index 1 a step forwards passes c.txt and lands on 3. The next passes 4 and 0 and returns to
// 1. Going back passes 0 and 4. The width of 40 proves that the JPEG was decoded, since the PNG
// files are 100 wide. The viewer was never opened by hand: the step itself makes it visible.
TEST(StepImage, NextPreviousAndTheWrap) {
  Viewer t({"a.txt", "b.png", "c.txt", "d.jpg", "e.txt"});
  t.select("b.png");
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.shownName(), "d.jpg");
  EXPECT_EQ(t.v().Picture.imageWidth, 40);
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.shownName(), "b.png");  // past the end, round to the first image
  StepImage(t.app, t.listing, -1);
  EXPECT_EQ(t.shownName(), "d.jpg");
  EXPECT_TRUE(t.screen.visible(C::PanelImageViewer));
}

// Both entries are images, so it is the number of entries alone that stops the step, the random
// choice and the wheel.
TEST(StepImage, TwoEntriesDoNothing) {
  Viewer t({"a.png", "b.png"});
  t.select("a.png");
  StepImage(t.app, t.listing, +1);
  RandomImage(t.app, t.listing);
  ViewerWheel(t.app, t.listing, -120);
  EXPECT_TRUE(t.listing.selected.empty());
  EXPECT_FALSE(t.v().Shown);
}

TEST(StepImage, TheOnlyImageLastIsFoundFromTheFirstEntry) {
  Viewer t({"a.txt", "b.txt", "c.txt", "d.txt", "e.png"});
  t.select("a.txt");
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.shownName(), "e.png");
  // Each entry passed is selected on the way, as the explorer's step does.
  EXPECT_EQ(t.listing.selected, (std::vector<int>{1, 2, 3, 4}));
}

TEST(StepImage, NoImageLeavesTheSelectionWhereItWas) {
  Viewer t({"a.txt", "b.txt", "c.txt"});
  t.select("b.txt");
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.app.state.Explorer.selectedPath(), t.folder + "b.txt");
  // The search goes once round and selects each entry on the way, ending on index 1 where it
  // began.
  EXPECT_EQ(t.listing.selected, (std::vector<int>{2, 0, 1}));
  EXPECT_FALSE(t.v().Shown);
}

// Three entries with two images would allow a step, so the hidden explorer panel is the only thing
// that prevents it.
TEST(StepImage, NothingWithoutTheExplorer) {
  Viewer t({"a.txt", "b.png", "c.png"});
  t.select("b.png");
  t.screen.setVisible(C::PanelFiles, false);
  StepImage(t.app, t.listing, +1);
  RandomImage(t.app, t.listing);
  EXPECT_TRUE(t.listing.selected.empty());
}

TEST(RandomImage, DrawsUntilAnImage) {
  Viewer t({"a.txt", "b.txt", "c.txt", "d.png"});
  t.select("a.txt");
  t.random.values = {1, 0, 3, 2};
  RandomImage(t.app, t.listing);
  EXPECT_EQ(t.shownName(), "d.png");
  EXPECT_EQ(t.random.ranges, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(t.listing.selected, (std::vector<int>{1, 0, 3}));
}

TEST(ViewerMouse, CloseCornerAndNextJustOutsideIt) {
  Viewer t({"a.png", "b.txt", "c.png"});
  t.select("a.png");
  OpenViewer(t.app, t.listing);
  const int W = t.v().BoxWidth;
  ViewerMouseDown(t.app, t.listing, t.escape(), 1, W - 60, 10);
  EXPECT_EQ(t.shownName(), "c.png");
  ViewerMouseDown(t.app, t.listing, t.escape(), 1, W - 59, 10);
  EXPECT_FALSE(t.screen.visible(C::PanelImageViewer));
  EXPECT_FALSE(t.v().Shown);
  EXPECT_FALSE(t.v().Picture.ok());
  EXPECT_EQ(t.screen.bounds.width, 1536);  // back to 80 % of the work area
}

// Enter on an image in the explorer, through the key table: it opens the
// viewer, then closes what lies above the viewer first, then the viewer.
TEST(EnterOnAnImage, OpensTheViewerThenClosesWhatLiesAboveFirst) {
  Viewer t({"a.png", "b.txt", "c.png"});
  // FormKeyDown is not given the fake listing, so the folder is listed for real first, with a.png
  // selected.
  ListFolder(t.app, t.folder, t.folder + "a.png");
  ASSERT_EQ(t.app.state.Explorer.selectedPath(), t.folder + "a.png");
  const KeyPress enter{Key::Enter, false};
  FormKeyDown(t.app, enter);
  EXPECT_TRUE(t.screen.visible(C::PanelImageViewer));
  EXPECT_EQ(t.shownName(), "a.png");
  // With a popup above the viewer, the same key must take only the popup away and leave the
  // picture shown. It takes another press to close the viewer.
  t.screen.setVisible(C::PanelPopup, true);
  FormKeyDown(t.app, enter);
  EXPECT_FALSE(t.screen.visible(C::PanelPopup));
  EXPECT_TRUE(t.screen.visible(C::PanelImageViewer));
  EXPECT_TRUE(t.v().Shown);
  FormKeyDown(t.app, enter);
  EXPECT_FALSE(t.screen.visible(C::PanelImageViewer));
  EXPECT_FALSE(t.v().Shown);
  EXPECT_TRUE(t.screen.visible(C::PanelFiles));
  EXPECT_EQ(t.app.state.Explorer.selectedPath(), t.folder + "a.png");
}

TEST(DecodeAhead, TheNextImageIsReadyBeforeTheStep) {
  Viewer t({"a.png", "b.txt", "c.jpg"});
  t.worker.holdWork = true;
  t.select("a.png");
  OpenViewer(t.app, t.listing);
  // The first picture is decoded on the worker too: until it is there the
  // viewer shows its "Loading".
  ASSERT_EQ(t.worker.pending.size(), 1u);
  EXPECT_FALSE(t.v().Shown);
  // Runs what is waiting now. A job that this work starts in turn waits for the next call, which
  // is why the decode ahead can be seen as a pending job of its own.
  t.worker.runPending();
  EXPECT_EQ(t.shownName(), "a.png");
  ASSERT_EQ(t.worker.pending.size(), 1u);
  t.worker.runPending();
  ASSERT_EQ(t.v().Ready.path, t.folder + "c.jpg");
  // Kept only to compare addresses: if the step shows the same pixels object, the picture was
  // taken over and not decoded a second time.
  const ScreenPixels* ahead = t.v().Ready.picture.pixels.get();
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.shownName(), "c.jpg");
  EXPECT_EQ(t.v().Picture.pixels.get(), ahead);
}

TEST(DecodeAhead, AChangedFileIsDecodedAgain) {
  Viewer t({"a.png", "b.txt", "c.jpg"});
  t.select("a.png");
  OpenViewer(t.app, t.listing);
  // Makes sure a picture of the old file, 40 wide, really is at hand. After the file is replaced
  // by one 90 wide, the step must notice the change and not show what it holds.
  ASSERT_EQ(t.v().Ready.path, t.folder + "c.jpg");
  test::Save(test::Plain(90, 30), t.folder + "c.jpg", "jpeg");
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.v().Picture.imageWidth, 90);
}

// The viewer closes while its first decode is still held back. When the worker runs afterwards,
// the result must not be stored and no decode ahead may follow, or a closed viewer would go on
// holding pictures.
TEST(DecodeAhead, AResultAfterClosingIsDropped) {
  Viewer t({"a.png", "b.txt", "c.jpg"});
  t.worker.holdWork = true;
  t.select("a.png");
  OpenViewer(t.app, t.listing);
  CloseViewer(t.app, t.escape());
  t.worker.runPending();
  EXPECT_TRUE(t.v().Ready.path.empty());
  EXPECT_FALSE(t.v().Decode.pending());
}

// Quick steps: while one decode runs, the steps that follow only change
// what the viewer waits for; the picture stepped past is never decoded and
// a late result is not drawn.
TEST(DecodeAhead, QuickStepsDecodeOnlyTheLastPicture) {
  Viewer t({"a.png", "b.jpg", "c.png", "d.jpg", "e.txt"});
  t.worker.holdWork = true;
  t.select("a.png");
  OpenViewer(t.app, t.listing);
  StepImage(t.app, t.listing, +1);
  StepImage(t.app, t.listing, +1);
  StepImage(t.app, t.listing, +1);
  EXPECT_EQ(t.app.state.Explorer.selectedPath(), t.folder + "d.jpg");
  // After three steps the one waiting job is still that for a.png. Neither b.jpg nor c.png has
  // been handed to the worker.
  ASSERT_EQ(t.worker.pending.size(), 1u) << "one decode at a time";
  EXPECT_FALSE(t.v().Shown) << "a.png is no longer wanted";
  t.worker.runPending();  // a.png ends: kept aside, d.jpg starts
  EXPECT_FALSE(t.v().Shown);
  ASSERT_EQ(t.worker.pending.size(), 1u);
  t.worker.runPending();
  EXPECT_EQ(t.shownName(), "d.jpg");
  EXPECT_EQ(t.v().Picture.imageWidth, 40);
  // b.jpg is 40 wide too, so the width alone would not tell the two apart. The caption does.
  EXPECT_NE(t.v().Caption.find("d.jpg"), std::string::npos);
}

// What the viewer cannot show it names with the reason, and it never
// waits on a named pipe.
TEST(OpenViewer, APipeAndABombAreNamedWithTheReason) {
  Viewer t({"a.txt", "z.png", "c.txt"});
  ::unlink((t.folder + "z.png").c_str());
  // mkfifo fails on a name that exists, hence the unlink before it. Opening a pipe for reading
  // normally blocks until someone writes, so without a check of the file's kind this test would
  // hang.
  ASSERT_EQ(::mkfifo((t.folder + "z.png").c_str(), 0600), 0);
  t.select("z.png");
  OpenViewer(t.app, t.listing);
  EXPECT_TRUE(t.v().Shown);
  EXPECT_NE(t.v().Caption.find("not a regular file"), std::string::npos) << t.v().Caption;

  ::unlink((t.folder + "z.png").c_str());
  // The length of 29 is given because the text contains zero bytes, at which a plain C string
  // would end. It covers the signature and the header fields, with both sides 0x0000EA60 = 60000.
  // No pixel data follows, so the refusal has to come from the header alone.
  test::WriteFile(
      t.folder + "z.png",
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 29));
  OpenViewer(t.app, t.listing);
  EXPECT_NE(t.v().Caption.find("too large: 60000x60000"), std::string::npos) << t.v().Caption;
}

// Each test starts from a folder whose middle entry, a 100x50 PNG, is selected. sizeOf gives the
// file's own size: the fitted picture keeps it in imageWidth and imageHeight, whatever the box of
// 1000.
struct Resize : Viewer {
  Resize() : Viewer({"a.txt", "b.png", "c.txt"}) { select("b.png"); }
  bool exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }
  // Reads the message's text whether or not the popup is visible, so visibility is checked
  // separately.
  std::string popup() const { return app.state.button(Btn::btnMessage).ButtonText; }
  PixelSize sizeOf(const std::string& name) const {
    const FittedPicture p = DecodeFitted(path(name), 1000, 1000);
    return {p.imageWidth, p.imageHeight};
  }
};

// Size and quality may be parted by a comma or a space, and both are needed. The 2 is accepted,
// giving 100 * 0.02 = 2 by 50 * 0.02 = 1, and the 1 is refused.
TEST(ResizeImage, JpgAnswers) {
  struct Case {
    const char* answer;
    bool written;
    PixelSize size;
    bool error;
  };
  const Case cases[] = {
      {"50,80", true, {50, 25}, false}, {"50 80", true, {50, 25}, false},
      {"2,90", true, {2, 1}, false},    {"x,y", false, {}, true},
      {"50", false, {}, true},          {"1,90", false, {}, true},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that a copy from the case before cannot pass for this one's.
    Resize t;
    t.dialogs.inputAnswers = {std::string(c.answer)};
    ResizeImageAsJpg(t.app, t.listing);
    ASSERT_EQ(t.dialogs.inputs.size(), 1u);
    EXPECT_EQ(t.dialogs.inputs[0].caption, t.folder + "b.png");
    EXPECT_EQ(t.dialogs.inputs[0].prompt, "size,quality");
    EXPECT_EQ(t.dialogs.inputs[0].initial, "100,92");
    EXPECT_EQ(t.exists("b-j1.jpg"), c.written) << c.answer;
    if (c.written) {
      EXPECT_EQ(t.sizeOf("b-j1.jpg"), c.size) << c.answer;
    }
    EXPECT_EQ(t.screen.visible(C::PanelPopup), c.error) << c.answer;
    if (c.error) {
      EXPECT_EQ(t.popup(), "Error!");
    }
    // The edit panel is closed after a refused answer too, which differs from the PNG command
    // below.
    EXPECT_FALSE(t.screen.visible(C::PanelFilesBottom)) << c.answer;
  }
}

// Here 3 is accepted and 2 is refused, so the lower limit is not that of JPG. At 3 percent the
// height is 1.5, a half that goes to the even 2.
TEST(ResizeImage, PngAnswers) {
  struct Case {
    const char* answer;
    bool written;
    PixelSize size;
  };
  const Case cases[] = {{"3", true, {3, 2}}, {"2", false, {}}, {"200", true, {200, 100}}};
  for (const auto& c : cases) {
    Resize t;
    t.dialogs.inputAnswers = {std::string(c.answer)};
    ResizeImageAsPng(t.app, t.listing);
    EXPECT_EQ(t.dialogs.inputs.at(0).prompt, "size");
    EXPECT_EQ(t.dialogs.inputs.at(0).initial, "100");
    EXPECT_EQ(t.exists("b-p1.png"), c.written) << c.answer;
    if (c.written) {
      EXPECT_EQ(t.sizeOf("b-p1.png"), c.size) << c.answer;
    }
    EXPECT_EQ(t.screen.visible(C::PanelPopup), !c.written) << c.answer;
    // A written copy lists the folder again, which closes the edit panel.
    EXPECT_EQ(t.screen.visible(C::PanelFilesBottom), !c.written) << c.answer;
  }
}

TEST(ResizeImage, CancelAndNonImagesDoNothing) {
  Resize t;
  ResizeImageAsJpg(t.app, t.listing);  // no scripted answer: Cancel
  EXPECT_TRUE(t.screen.visible(C::PanelFilesBottom));
  t.select("a.txt");
  ResizeImageAsJpg(t.app, t.listing);
  ResizeImageAsPng(t.app, t.listing);
  // The one question is that of the cancelled call. For a.txt neither command asks anything.
  EXPECT_EQ(t.dialogs.inputs.size(), 1u);
}

// The copy succeeds, yet the popup is shown: the user has to learn that the name differs from the
// usual one.
TEST(ResizeImage, ATakenNameIsKeptAndTheNewOneTold) {
  Resize t;
  test::WriteFile(t.path("b-j1.jpg"), "the user's own");
  t.dialogs.inputAnswers = {std::string("100,92")};
  ResizeImageAsJpg(t.app, t.listing);
  EXPECT_EQ(test::ReadFile(t.path("b-j1.jpg")), "the user's own");
  EXPECT_TRUE(t.exists("b-j2.jpg"));
  EXPECT_TRUE(t.screen.visible(C::PanelPopup));
  EXPECT_EQ(t.popup(), "Written as b-j2.jpg");
}

TEST(ResizeImage, APipeUnderAPicturesNameIsRefusedWithTheReason) {
  Resize t;
  // Work is held so that a job handed over by mistake would stay in pending and be seen. The
  // refusal must come before the worker is involved.
  t.worker.holdWork = true;
  ::unlink(t.path("b.png").c_str());
  ASSERT_EQ(::mkfifo(t.path("b.png").c_str(), 0600), 0);
  t.dialogs.inputAnswers = {std::string("50 80")};
  ResizeImageAsJpg(t.app, t.listing);
  EXPECT_EQ(t.popup(), "Could not write a copy of b.png: not a regular file");
  // Nothing was given to the worker to write.
  EXPECT_TRUE(t.worker.pending.empty());
  t.worker.runPending();
  EXPECT_FALSE(t.exists("b-j1.jpg"));
}

TEST(ResizeImage, SavingShowsUntilTheFileIsWritten) {
  Resize t;
  t.worker.holdWork = true;
  t.dialogs.inputAnswers = {std::string("100")};
  ResizeImageAsPng(t.app, t.listing);
  EXPECT_TRUE(t.screen.visible(C::PanelPopup));
  EXPECT_EQ(t.popup(), "Saving a copy of b.png ...");
  // The copy is written on the worker, not before it runs.
  EXPECT_EQ(t.worker.pending.size(), 1u);
  EXPECT_FALSE(t.exists("b-p1.png"));
  // The same run writes the file and takes the popup away, and it leaves no further job behind.
  t.worker.runPending();
  EXPECT_FALSE(t.screen.visible(C::PanelPopup));
  EXPECT_TRUE(t.worker.pending.empty());
  EXPECT_TRUE(t.exists("b-p1.png"));
}

}  // namespace
}  // namespace zk
