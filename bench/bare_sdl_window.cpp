// The yardstick for the real window: the least an SDL2 program does to put one frame on the
// desktop, with the SDL settings Quillmark's driver uses (the software framebuffer, no OpenGL):
// initialise the video, make a window of the given size, fill its surface, show it, present it.
//
//   quill_bare_sdl_window [WIDTH HEIGHT]
//
// It ends as soon as the frame is presented, as Quillmark does under
// QUILL_EXIT_AFTER_FIRST_FRAME=1, so the two start-ups can be timed side by side.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 480;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quill_bare_sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_HIDDEN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "quill_bare_sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 240, 240, 240));
  SDL_ShowWindow(window);
  SDL_UpdateWindowSurface(window);
  std::_Exit(0);
}
