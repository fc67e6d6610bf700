/*
 * Turns the ZK_BUTTONS table into the button records kept in the program state. CreateButtons
 * pairs rows and buttons by index, so the table must keep the order of Btn. Captions and hints are
 * copies of the language texts.
 */
#include "app/buttons.h"

#include "app/app.h"

namespace zk {

namespace {

enum class Look { Framed, Bar, Plain };

struct Row {
  std::string LanguageRecord::*text;
  const char* fixedText;
  std::string LanguageRecord::*hint;
  Look look;
};

#define ZK_BUTTON_ROW(name, parent, text, fixedText, hint, look) \
  {text, fixedText, hint, Look::look},
const Row kRows[kButtonCount] = {ZK_BUTTONS(ZK_BUTTON_ROW)};
#undef ZK_BUTTON_ROW

}  // namespace

void CreateButtons(App& app) {
  auto& s = app.state;
  const LanguageRecord& lang = s.Lang;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const Row& r = kRows[i];
    const Btn id = static_cast<Btn>(i);
    MyButton& b = s.button(id);
    // A blank record first, so no selection or hint from an earlier call remains.
    b = MyButton{};
    b.id = id;
    b.parent = ButtonParent(id);
    b.ButtonText = (r.text ? lang.*r.text : std::string()) + r.fixedText;
    b.IsLine = r.look == Look::Bar ? 1 : 0;
    b.IsPlain = r.look == Look::Plain ? 1 : 0;
    if (r.hint) b.HintText = lang.*r.hint;
  }
  s.ButtonsCreated = true;
}

void SetButtonCaption(App& app, Btn b, const std::string& text) {
  app.state.button(b).ButtonText = text;
  app.screen.repaintButton(b);
}

}  // namespace zk
