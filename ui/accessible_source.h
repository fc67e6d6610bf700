// What the accessible objects of ui/accessible_objects.h share: the Source
// each attached widget carries (which part of the window it is and what its
// listeners were last told), the rows made on demand, and the GObject types
// of the painted parts. Only the accessible_*.cpp files include this.
#pragma once

#include <gtk/gtk-a11y.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/components.h"
#include "ui/paint/accessible_text.h"

namespace zk {

struct App;

namespace a11y {

// What a widget's accessible object reads, kept on the widget.
struct Source {
  App* app = nullptr;
  Component c = Component::Window;
  std::optional<Btn> b;
  AtkObject* accessible = nullptr;  // weak: set once one has been made
  guint idle = 0;
  // What listeners were last told.
  std::optional<int> selected;
  std::string selectedName;
  int count = -1;
  std::string name, description;
  // The texts handed out last (ATK returns them as borrowed strings).
  std::string nameBuf, descriptionBuf;
  // The list's rows made so far, by index; each holds a reference.
  std::map<int, AtkObject*> rows;

  ~Source();
};

Source* SourceOf(GtkWidget* w);
Source* SourceOf(AtkObject* o);
GtkWidget* WidgetOf(AtkObject* o);

// Keeps text in buffer and answers it as the borrowed string ATK hands out.
const char* Keep(std::string& buffer, std::string text);

// Called when the accessible object of a widget with a source is made: what
// it says now is what its listeners know.
void Adopt(AtkObject* obj);

// The list's row object for index, made now if it was not yet; a new
// reference.
AtkObject* RowObject(Source* src, int index);

// The rows the list's widget shows now; none while it is not drawn.
std::optional<ShownRows> RowsOnShow(Source* src);

// Runs what an accessible action asked for once the call has returned (a
// command may open a dialog, whose own loop would keep the caller waiting
// for its answer), guarded as a click is. Refused (false) while the widget
// is not on screen or insensitive, or a modal dialog of the program holds the
// input: the action would run under the question.
bool ActLater(GtkWidget* w, std::function<void()> act);

// The action interface of a part with one action (number 0), there while
// Part::Ready(obj) holds and called Part::kAction. Doing it runs what
// Part::Act(obj) gives (nothing: refused) through ActLater on
// Part::Widget(obj).
template <class Part>
void SingleActionInit(AtkActionIface* iface) {
  iface->get_n_actions = [](AtkAction* action) -> gint {
    return Part::Ready(ATK_OBJECT(action)) ? 1 : 0;
  };
  iface->get_name = [](AtkAction* action, gint i) -> const char* {
    return i == 0 && Part::Ready(ATK_OBJECT(action)) ? Part::kAction : nullptr;
  };
  iface->do_action = [](AtkAction* action, gint i) -> gboolean {
    AtkObject* obj = ATK_OBJECT(action);
    if (i != 0 || !Part::Ready(obj)) return FALSE;
    std::function<void()> act = Part::Act(obj);
    return act && ActLater(Part::Widget(obj), std::move(act));
  };
}

// The accessible types of the painted parts.
GType AreaType();
GType ButtonType();
GType PanelType();
GType LineType();

}  // namespace a11y
}  // namespace zk
