/*
 * Counts how often each word occurs in the bookmarks' tags, shows the words that occur more than
 * once in a box, and turns a click on one of its lines into a search. The box's text is all that
 * passes from the showing to the click: a line is a blank, the word, '=' and the count, and the
 * click cuts the word out again. A change to that form has to be made at both ends.
 */
#include "bookmarks/tags.h"

#include <algorithm>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"

namespace zk {

namespace {

struct WordCount {
  std::string name;  // the word with a blank in front
  int count;
};

// The words of a tag: the first " - " dropped, ", " read as a blank, then
// split at every blank (empty words included).
std::vector<std::string> TagWords(std::string tag) {
  std::vector<std::string> words;
  if (tag.empty()) return words;
  if (const auto dash = tag.find(" - "); dash != std::string::npos) tag.erase(dash, 3);
  std::string joined;
  joined.reserve(tag.size());
  for (std::size_t k = 0; k < tag.size(); ++k) {
    joined += tag[k];
    // The comma is already copied, so it is overwritten with the blank and the real blank is
    // skipped: "a, b" becomes "a b". A comma without a blank after it stays in its word.
    if (tag[k] == ',' && k + 1 < tag.size() && tag[k + 1] == ' ') {
      joined.back() = ' ';
      ++k;
    }
  }
  tag = std::move(joined);
  std::size_t start = 0;
  for (;;) {
    const auto blank = tag.find(' ', start);
    words.push_back(
        tag.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return words;
}

}  // namespace

std::vector<std::string> PopularTags(const std::vector<Line>& favList) {
  // A handful of distinct words at most: a linear look-up is enough.
  std::vector<WordCount> counts;
  for (const auto& line : favList) {
    for (const auto& word : TagWords(ParseFav(line).tag)) {
      std::string name(1, ' ');
      name += word;
      auto it = std::find_if(counts.begin(), counts.end(),
                             [&](const WordCount& w) { return w.name == name; });
      if (it != counts.end())
        ++it->count;
      else
        counts.push_back({name, 1});
    }
  }
  // Stable, so that words with equal counts stay in the order in which the list first used them.
  std::stable_sort(counts.begin(), counts.end(),
                   [](const WordCount& a, const WordCount& b) { return a.count > b.count; });
  std::vector<std::string> shown;
  for (const auto& w : counts)
    if (w.count > 1) shown.push_back(w.name + "=" + std::to_string(w.count));
  return shown;
}

void ShowPopularTags(App& app) {
  std::string text;
  for (const auto& line : PopularTags(app.state.FavList.lines())) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  app.screen.setText(Component::MemoPopular, text);
  app.screen.setVisible(Component::MemoPopular, true);
  app.screen.setCaretToStart(Component::MemoPopular);
}

void MemoPopularClick(App& app) {
  const std::string text = app.screen.text(Component::MemoPopular);
  int line = app.screen.caretLine(Component::MemoPopular);
  std::size_t start = 0;
  // Steps over one line break for each line above the caret; if the text has fewer lines, the
  // click does nothing.
  for (; line > 0; --line) {
    const auto nl = text.find('\n', start);
    if (nl == std::string::npos) return;
    start = nl + 1;
  }
  // On the last line find gives npos; npos - start is still longer than the rest, so substr stops
  // at the end.
  std::string name = text.substr(start, text.find('\n', start) - start);
  name = name.substr(0, name.find('='));
  const auto first = name.find_first_not_of(' ');
  // A line such as " =3", from empty words, leaves no name, and the search runs with an empty
  // text.
  name = first == std::string::npos ? std::string()
                                    : name.substr(first, name.find_last_not_of(' ') - first + 1);
  app.screen.setText(Component::MemoSearch, name);
  SearchFavs(app, name);
}

}  // namespace zk
