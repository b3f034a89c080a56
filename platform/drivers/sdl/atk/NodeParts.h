// What the node objects' files share (AtkNodes.cpp, AtkInterfaces.cpp): the object record, the
// bridge's context, and the interfaces' set-up.
#pragma once

#include <atk/atk.h>

#include <string>

#include "drivers/sdl/atk/AtkContext.h"

namespace quill::atknodes {

struct Node {
  AtkObject parent;
  HWND hwnd;
  gchar* name;  // the last answers, owned here, since ATK hands out borrowed strings
  gchar* description;
};
struct NodeClass {
  AtkObjectClass parent;
};

extern Context* ctx;
HWND Hwnd(gpointer object);
AccessModel& M();
// Queues what a screen reader asked of `hwnd`, for the driver to hand to the layer as input.
void Request(InputEvent::Type type, HWND hwnd, int start = 0, int end = 0, std::string text = {}, int index = 0);

void InitComponent(gpointer iface, gpointer data);
void InitAction(gpointer iface, gpointer data);
void InitText(gpointer iface, gpointer data);
void InitEditableText(gpointer iface, gpointer data);

}  // namespace quill::atknodes
