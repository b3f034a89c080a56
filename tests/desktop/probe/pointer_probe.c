/* Prints the shape the X server shows for the pointer right now, as the XFixes extension reports
 * it: "NAME WIDTHxHEIGHT+XHOT+YHOT HASH". The name is empty for cursors nobody named (the core
 * cursor font's glyphs); the hash tells shapes apart whatever their name. Used by the real-window
 * tests to see which pointer the program chose over each control. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "pointer_probe: cannot open the display\n");
    return 2;
  }
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "pointer_probe: the display has no XFixes extension\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 2;
  /* FNV-1a over the pixels: equal shapes give equal hashes. */
  unsigned long long hash = 1469598103934665603ULL;
  for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i) {
    hash = (hash ^ (unsigned long long)(image->pixels[i] & 0xFFFFFFFFUL)) * 1099511628211ULL;
  }
  printf("%s %ux%u+%u+%u %016llx\n", image->name ? image->name : "", image->width, image->height, image->xhot,
         image->yhot, hash);
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
