/*
 * Turns the window size into the metrics and rectangles in a single pass from top to bottom. The
 * row height and the gaps come first, because most later places are sums of them. Many rectangles
 * are then read back through references to place their neighbours, so a block must stay below the
 * ones it reads. Rectangles inside a panel start again from that panel's own corner, not the
 * window's.
 */
#include "app/layout.h"

#include "settings/settings_file.h"

namespace zk {

namespace {

// The floor of 1 keeps thin gaps and strips from vanishing in a small window: 0.4 percent of 1000
// gives 4, but of 100 it rounds to 0 and becomes 1.
int Scale(int size, double p) {
  const int v = Rnd(size * (p / 100.0));
  return v < 1 ? 1 : v;
}

}  // namespace

int ScaleW(const Layout& l, double p) {
  return Scale(l.W, p);
}
int ScaleH(const Layout& l, double p) {
  return Scale(l.H, p);
}

Layout ComputeLayout(int W, int H, const SettingsRecord& settings, const TextHeightFn& textHeight) {
  using C = Component;
  Layout l;
  // sw and sh read these two through l, so they must be set before the first call.
  l.W = W;
  l.H = H;
  auto sw = [&](double p) { return ScaleW(l, p); };
  auto sh = [&](double p) { return ScaleH(l, p); };
  auto& c = l.component;
  auto& b = l.button;
  auto at = [&](C id) -> Rect& { return c[Index(id)]; };
  auto bt = [&](Btn id) -> Rect& { return b[Index(id)]; };

  // Metrics.
  l.RowHeight = Rnd(static_cast<double>(H * 42) / 1000.0);
  // For H = 1000 the three divisors give a row of 42, a font of 22 and a folder row of 34 pixels.
  l.FontPixels = Rnd(static_cast<double>(H * 42) / 1900.0);
  l.ScrollW = sw(2);
  l.Gap = sw(0.4);
  l.TopGap = sw(0.66);
  const int U = l.RowHeight;
  const int G = l.Gap;
  const int T = l.TopGap;
  // Rounding may count a partly visible row: H = 1000 and U = 42 give 22.8, so 23. The test keeps
  // a tiny window, whose row height rounds to 0, from dividing by it.
  l.RowsFit = U > 0 ? Rnd(static_cast<double>(H - U) / U) : 0;
  // Centres the text in its row; without a measure the height counts as 0 and the text starts at
  // mid-row.
  l.TextTop = Rnd((U - (textHeight ? textHeight(l.FontPixels, "10WMQpjyq") : 0)) * 0.5);
  l.DirRowHeight = Rnd(static_cast<double>(H * 42) / 1250.0);

  // The window's own panels.
  at(C::PanelLinks) = {0, 0, W, H};
  at(C::PanelTop) = {0, 0, W, H};
  at(C::PanelImageViewer) = {0, 0, W, H};
  at(C::ImageViewer) = {0, 0, W, H};

  // Top bar.
  bt(Btn::btnShowDirs) = {G, T, sw(4), U};
  bt(Btn::btnShowSettings) = {2 * G + sw(4), T, sw(4), U};
  bt(Btn::btnShowText) = {3 * G + sw(8), T, sw(4), U};
  bt(Btn::btnAbout) = {W - 3 * G - sw(12), T, sw(4), U};
  bt(Btn::btnResize) = {W - 2 * G - sw(8), T, sw(4), U};
  bt(Btn::btnClose) = {W - G - sw(4), T, sw(4), U};
  bt(Btn::btnSearchClose) = {G, 2 * T + U, sw(20) + 2 * G, U};
  const Rect& sc = bt(Btn::btnSearchClose);
  at(C::PanelSearch) = {sc.right() + 2 * G, sc.top, sw(36), U};
  // The underline keeps the bottom edge of the panel; the box fills the rest.
  at(C::MemoSearch) = {0, 0, sw(36), U - settings.LineHeight};
  bt(Btn::btnLineSearch) = {0, U - settings.LineHeight, sw(36), settings.LineHeight};

  // Column buttons, right to left.
  const int colTop = 3 * T + 2 * U;
  // Each column takes its place from the left edge of the one before, so this order must stay.
  Rect& dm = bt(Btn::btnCompareFavDateModified);
  dm = {W - G - sw(13), colTop, sw(13), U};
  Rect& da = bt(Btn::btnCompareFavDateAdded);
  da = {dm.left - G - sw(11), colTop, sw(11), U};
  Rect& cn = bt(Btn::btnCompareFavCount);
  cn = {da.left - G - sw(4), colTop, sw(4), U};
  Rect& tg = bt(Btn::btnCompareFavTag);
  tg = {cn.left - G - sw(15), colTop, sw(15), U};
  // The path column gets what the four other columns and six gaps (two margins, four between
  // columns) leave. With W = 1000, G = 4 and columns of 430 in total it is 546 wide and ends at
  // 550, one gap before the tag column at 554.
  bt(Btn::btnCompareFavPath) = {G, colTop, W - 6 * G - (dm.width + da.width + cn.width + tg.width),
                                U};
  l.XNum = bt(Btn::btnCompareFavPath).left;
  l.XPath = bt(Btn::btnCompareFavPath).left + sw(2.7);
  l.XTag = tg.left;
  l.XCount = cn.left + sw(0.4);
  l.XDateA = da.left + sw(1);
  l.XDateM = dm.left + sw(1);

  // Clipboard line and the hint panel inside it.
  const Rect& st = bt(Btn::btnShowText);
  at(C::PanelClipboard) = {st.right() + G, T, W - sw(24) - 8 * G, U};
  at(C::PanelHint) = {0, 0, sw(22), U};

  // Bookmark list and the strip under it, both aligned to the bottom.
  const int bottomH = sh(0.5);
  // Leaves room for three rows of buttons and four gaps; the strip's height comes out of the last
  // gap, as it pushes the list up.
  const int listH = H - 3 * U - 4 * T;
  at(C::PanelBottom) = {0, H - bottomH, W, bottomH};
  at(C::BoxSearch) = {0, H - bottomH - listH, W, listH};

  // File explorer.
  at(C::PanelFiles) = {0, 0, W, H};
  at(C::PanelDirs) = {0, 0, sw(28), H};
  at(C::PaintBoxDirs) = {0, 0, sw(28) - settings.LineHeight, H};
  bt(Btn::btnLineDirsMiddle) = {sw(28) - settings.LineHeight, 0, settings.LineHeight, H};
  const int insideW = W - sw(28);
  at(C::PanelFilesInside) = {sw(28), 0, insideW, H};
  const int fileListH = H - 3 * T - 2 * U;
  at(C::PaintBox1) = {0, H - fileListH, insideW, fileListH};
  bt(Btn::btnFilesClose) = {G, T, sw(4), U};
  bt(Btn::btnFilesUp) = {G, 2 * T + U, sw(4), U};
  bt(Btn::btnSortName) = {2 * G + sw(4), 2 * T + U, sw(6), U};
  bt(Btn::btnSortTime) = {3 * G + sw(10), 2 * T + U, sw(6), U};
  bt(Btn::btnSortSize) = {4 * G + sw(16), 2 * T + U, sw(6), U};
  bt(Btn::btnNewFolder) = {5 * G + sw(22), 2 * T + U, sw(6), U};
  bt(Btn::btnNewFile) = {6 * G + sw(28), 2 * T + U, sw(6), U};
  const Rect& fc = bt(Btn::btnFilesClose);
  bt(Btn::btnPanelFilesDir) = {fc.right() + G, fc.top, W - sw(28) - sw(4) - 3 * G, U};
  const Rect& nf = bt(Btn::btnNewFile);
  bt(Btn::btnPanelFilesNumberOf) = {nf.right() + 2 * G, bt(Btn::btnFilesUp).top, sw(20), U};
  const Rect& no = bt(Btn::btnPanelFilesNumberOf);
  bt(Btn::btnLineUnderDir) = {no.left, no.bottom() + 1, no.width, settings.LineHeight};

  // File details.
  const int B = W - sw(28) - 5 * G;
  at(C::PanelFilesBottom) = {2 * G, H - 7 * U - 2 * G, B, 7 * U};
  at(C::BoxLines2) = {0, 0, B, 7 * U};
  at(C::PanelRenameFile) = {2 * G, Rnd(U * 0.5), B - 4 * G, U};
  at(C::MemoRenameFile) = {0, 0, B - 4 * G, U};
  const Rect& rf = at(C::PanelRenameFile);
  // Stacked inside the panel: for U = 42 the name takes 21 to 63, the path 67 to 126 and the
  // buttons 189 to 231, within the panel's 294.
  bt(Btn::btnPanelFilePath) = {2 * G, rf.bottom() + Rnd(U * 0.1), B - 4 * G, U + Rnd(U * 0.4)};
  bt(Btn::btnMD5) = {2 * G, bt(Btn::btnPanelFilePath).bottom() + Rnd(U * 1.5), sw(4), U};
  const int md5Top = bt(Btn::btnMD5).top;
  bt(Btn::btnFileDel) = {3 * G + sw(4), md5Top, sw(10), U};
  bt(Btn::btnImgResize) = {4 * G + sw(14), md5Top, sw(6), U};
  const int infoLeft = bt(Btn::btnImgResize).right() + G;
  bt(Btn::btnPanelFilesInfo) = {infoLeft, md5Top, B - infoLeft - 2 * G, U};

  // Bookmark details.
  const int infoW = W - 4 * G;  // BoxSearch is as wide as the window
  at(C::PanelInfo) = {2 * G, H - 7 * U, infoW, 7 * U};
  at(C::BoxLines1) = {0, 0, infoW, 7 * U};
  at(C::PanelTag) = {2 * G, Rnd(U * 0.5), infoW - 4 * G, U};
  at(C::MemoTag) = {0, 0, infoW - 4 * G, U};
  at(C::PanelPath) = {2 * G, at(C::PanelTag).bottom() + Rnd(U * 0.5), infoW - 4 * G, U};
  at(C::MemoPath) = {0, 0, infoW - 4 * G, U};
  bt(Btn::btnDeleteLine) = {2 * G, at(C::PanelPath).bottom() + Rnd(U * 1.5), infoW - 4 * G, 2 * U};

  // About panel.
  at(C::PanelMessage) = {0, 0, W, H};
  at(C::PanelMessageBottom) = {20, 20, W - 40, 2 * U};
  bt(Btn::btnSite) = {0, 0, W - 40, 2 * U};
  at(C::MemoMessage) = {20, 2 * U + 30, W - 20, H - (2 * U + 30)};

  // Message popup.
  at(C::PanelPopup) = {W / 2 - sw(15), H / 2 - sh(15), sw(30), sh(30)};
  bt(Btn::btnMessage) = {0, 0, sw(30), sh(30)};

  // Settings panel.
  const Rect& ss = bt(Btn::btnShowSettings);
  const int setW = sw(60);
  const int setH = sh(88);
  at(C::PanelSettings) = {ss.left, ss.top, setW, setH};
  at(C::BoxLines3) = {0, 0, setW, setH};
  // The three rows left free under the text hold the close button and its margins.
  at(C::MemoSettings) = {2 * G, T, setW - 4 * G, setH - 3 * U};
  bt(Btn::btnSettingsClose) = {2 * G, setH - U - 2 * G, sw(12), U};

  // Popular tags at the right edge.
  const int popW = Rnd(0.4 * H);
  // The width follows the window's height, not its width.
  at(C::MemoPopular) = {W - popW, 0, popW, H};
  return l;
}

}  // namespace zk
