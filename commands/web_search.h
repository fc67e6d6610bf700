// Web searches through the four address templates: "%s" in a template stands
// for the searched text.
#pragma once

#include <string>

namespace zk {

struct App;

// The text as one URL component: UTF-8 bytes, with ASCII letters, digits and
// "-._~" kept and every other byte written %XX (upper-case hex), so a blank
// becomes %20.
std::string PercentEncode(const std::string& text);

// The template with its first "%s" replaced by the encoded text; later "%s"
// stay as they are. A template without "%s" comes back unchanged.
std::string WebSearchUrl(const std::string& templ, const std::string& text);

// Opens the search address with the default browser when it is a link;
// anything else (an empty template, say) does nothing.
void WebSearch(App& app, const std::string& templ, const std::string& text);

// Searches with the clipboard's text once the clipboard answers.
void WebSearchClipboard(App& app, const std::string& templ);

}  // namespace zk
