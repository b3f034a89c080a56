/* A selection owner that never stops: it takes the selection named on its command line
 * (CLIPBOARD or PRIMARY), answers every request for text with an incremental transfer and then
 * sends piece after piece of 64 KiB for as long as the requestor keeps reading, never the empty
 * piece that would end it. It prints "owner" once it holds the selection and ends after the
 * number of seconds given (default 60). The real-window tests use it to see that a paste from
 * such a program is given up instead of freezing the program or filling its memory. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define PIECE (64 * 1024)

static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "CLIPBOARD";
  const long long end = now_ms() + 1000LL * (argc > 2 ? atoi(argv[2]) : 60);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "selection_flood: cannot open the display\n");
    return 2;
  }
  const Atom selection = XInternAtom(display, name, False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, window, CurrentTime);
  if (XGetSelectionOwner(display, selection) != window) return 2;
  printf("owner\n");
  fflush(stdout);

  static char piece[PIECE];
  memset(piece, 'x', sizeof piece);
  Window requestor = None;
  Atom property = None;
  while (now_ms() < end) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionClear) return 0;
      if (event.type == SelectionRequest) {
        XSelectionRequestEvent* r = &event.xselectionrequest;
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r->requestor;
        reply.xselection.selection = r->selection;
        reply.xselection.target = r->target;
        reply.xselection.time = r->time;
        reply.xselection.property = r->property;
        if (r->target == targets) {
          Atom offered[] = {targets, utf8, XA_STRING};
          XChangeProperty(display, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                          (unsigned char*)offered, 3);
        } else if (r->target == utf8 || r->target == XA_STRING) {
          /* Announce a gigabyte and start sending on the requestor's first delete. */
          long size = 1L << 30;
          requestor = r->requestor;
          property = r->property;
          XSelectInput(display, requestor, PropertyChangeMask);
          XChangeProperty(display, requestor, property, incr, 32, PropModeReplace, (unsigned char*)&size, 1);
        } else {
          reply.xselection.property = None;
        }
        XSendEvent(display, r->requestor, False, NoEventMask, &reply);
        XFlush(display);
      } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                 event.xproperty.window == requestor && event.xproperty.atom == property) {
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, (unsigned char*)piece, PIECE);
        XFlush(display);
      }
    }
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 100);
  }
  XCloseDisplay(display);
  return 0;
}
