// The window display: the screen model in an SDL window, scaled without blur, with the
// mouse driver's arrow drawn over it, and the window's keys and pointer as the input.
// Nothing here spins: every wait for input sleeps until an event comes or a short time
// has passed (WaitForEvent).
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/caught_signals.h"
#include "platform/console/code_page.h"
#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "platform/console/options.h"
#include "platform/console/png_image.h"
#include "platform/console/program_queries.h"
#include "platform/console/status_line.h"
#include "platform/console/system_clock.h"
#include "platform/frame/display_module.h"
#include "platform/window/pointer_arrow.h"
#include "platform/window/sdl_setup.h"
#include "platform/window/signal_watch.h"
#include "platform/window/window_geometry.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_picture.h"
#include "platform/window/x11_connection.h"

namespace plx {
namespace {

// A title is not cut; any length is a line of the status.
constexpr int kLongestTitle = 1000;

// While events keep coming, the picture is redrawn at most this often.
constexpr Uint32 kRedrawIntervalMs = 8;

// Room for the window's frame and title bar when the scale is chosen to fit the screen.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 64;

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kLeftButton;
    case SDL_BUTTON_RIGHT:
      return kRightButton;
    case SDL_BUTTON_MIDDLE:
      return kMiddleButton;
    default:
      return 0;
  }
}

class WindowDisplay : public Display {
 public:
  explicit WindowDisplay(const PlatformOptions& options)
      : crtAspect_(WindowOptionsOf(options).crtAspect), picture_(std::make_unique<Picture>()) {
    if (!PrepareSdl()) {
      throw UsageError{
          "plx_cfg: no graphical display to open a window on (DISPLAY is not set); "
          "use --display=terminal"};
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      const std::string desktop =
          Environment("DISPLAY").empty() ? Environment("WAYLAND_DISPLAY") : Environment("DISPLAY");
      throw UsageError{"plx_cfg: cannot open a window on display \"" + desktop +
                       "\": " + OneLine(SDL_GetError())};
    }
    videoStarted_ = true;
    // On X the picture goes to the window's own framebuffer as it is, rather than through
    // a 3D renderer that would remake the window and could filter the pixels. (Wayland
    // has no such framebuffer; SDL picks its renderer there.)
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    int scale = WindowOptionsOf(options).scale;
    if (scale <= 0) {
      SDL_Rect usable{0, 0, kSurfaceWidth, kSurfaceHeight};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
      scale = LargestScale(usable.w - kFrameAllowanceWidth, usable.h - kFrameAllowanceHeight,
                           crtAspect_);
    }
    const int width = kSurfaceWidth * scale;
    const int height = PictureHeightAtScale1(crtAspect_) * scale;
    shownTitle_ = Title();
    window_ = SDL_CreateWindow(shownTitle_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
      const std::string reason = OneLine(SDL_GetError());
      Shutdown();
      throw UsageError{"plx_cfg: cannot open a window: " + reason};
    }
    xConnection_ = X11ConnectionOf(window_);
    SDL_SetWindowMinimumSize(window_, kSurfaceWidth, PictureHeightAtScale1(crtAspect_));
    // Over the window the only pointer is the driver's arrow, drawn with the picture.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    UpdatePicturePlace();
    Redraw();
    caught_ = CatchSignals({}, true);
    if (xConnection_ < 0) watch_ = std::make_unique<SignalWatch>();
  }

  ~WindowDisplay() override { Shutdown(); }

  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // --no-mouse-driver is the driver's to apply: a desktop always has a pointing device.
  bool PointerPresent() override { return true; }

  // What SDL has queued, all of it; with nothing there, one wait for the next event or a
  // signal. The signals are taken after the wait: one that came before it kept the pipe
  // readable and ended the wait at once. What the events changed (the window's size, the
  // arrow) is shown before it returns.
  void Gather(Awaiting, int timeoutMs) override {
    if (!HandlePending() && timeoutMs != 0) {
      // About to sleep: the picture shown as it is now, without the redraw interval.
      ShowIfChanged();
      SDL_Event event;
      if (WaitForEvent(event, timeoutMs)) {
        Handle(event);
        HandlePending();
      }
    }
    TakeStopRequests();
    if (watch_ != nullptr) watch_->Taken();
    ShowIfChanged(kRedrawIntervalMs);
  }

  void PointerVisibility(bool shown) override {
    pointerShown_ = shown;
    mouseUsed_ = mouseUsed_ || shown;
    ShowIfChanged(kRedrawIntervalMs);
  }

  double SecondsSinceMidnight() override { return SystemSecondsSinceMidnight(); }

  std::string CurrentDate() override { return SystemDate(); }

  void Present() override { ShowIfChanged(); }

  void Close(int) override { Shutdown(); }

 private:
  // Handles every event SDL has queued; whether there was any.
  bool HandlePending() {
    bool any = false;
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event) != 0) {
      any = true;
      Handle(event);
    }
    return any;
  }

  // The next event, waiting at most `timeoutMs` for one (kUntilInput: as long as it
  // takes) or for a signal. On X the wait is on the connection itself and the signals'
  // pipe: SDL's own wait wakes itself with messages sent over a second connection, and
  // one of those can reach the server after the window is gone, which ends the program
  // with an X error at exit instead of its own status. Elsewhere SDL waits, and the
  // signals' watch wakes it.
  bool WaitForEvent(SDL_Event& event, int timeoutMs) {
    if (xConnection_ < 0) {
      return (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
    }
    if (SDL_PollEvent(&event) != 0) return true;
    pollfd wait[2] = {{xConnection_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    poll(wait, 2, timeoutMs);
    return SDL_PollEvent(&event) != 0;
  }

  void Handle(const SDL_Event& event) {
    InputQueue& input = Input();
    switch (event.type) {
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& keysym = event.key.keysym;
        altText_ = IsAltCombination(keysym.sym, keysym.mod);
        const int key = KeyCharacter(keysym.sym, keysym.mod);
        if (key == kInterruptKey) {
          input.Push({InputEvent::Kind::kInterrupt});
        } else if (key >= 0) {
          input.PushKey(key);
        }
        break;
      }
      case SDL_TEXTINPUT: {
        if (altText_) {
          altText_ = false;  // the text of an Alt combination: the key was its extended key
          break;
        }
        std::vector<int> characters;
        TextCharacters(event.text.text, characters);
        for (const int character : characters) input.PushKey(character);
        break;
      }
      case SDL_MOUSEMOTION: {
        const PointerState at = SurfacePoint(event.motion.x, event.motion.y);
        input.Push({InputEvent::Kind::kMove, 0, 0, at.x, at.y});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const PointerState at = SurfacePoint(event.button.x, event.button.y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const int bit = ButtonBit(event.button.button);
        if (bit == 0) {
          input.Push({InputEvent::Kind::kMove, 0, 0, at.x, at.y});
        } else {
          input.Push(
              {down ? InputEvent::Kind::kPress : InputEvent::Kind::kRelease, 0, bit, at.x, at.y});
        }
        break;
      }
      default:
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        // The close button is Ctrl-C: asked before edits are lost, then the end, unsaved.
        // (SDL's quit event that follows it for the last window would be a second one.)
        Input().Push({InputEvent::Kind::kInterrupt});
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdatePicturePlace();
        needsRedraw_ = true;
        Input().Push({InputEvent::Kind::kResize});
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
        needsRedraw_ = true;
        break;
      default:
        break;
    }
  }

  PointerState SurfacePoint(int windowX, int windowY) const {
    PointerState at;
    WindowToSurface(place_, windowX, windowY, at.x, at.y);
    return at;
  }

  void UpdatePicturePlace() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    place_ = PlacePicture(width, height, crtAspect_);
  }

  // The status line of a larger terminal, then the program and its file; before the form
  // shows a set, those alone.
  std::string Title() const {
    const std::string file = EditedFile();
    const std::string program = file.empty() ? "plx_cfg" : "plx_cfg \xE2\x80\x94 " + file;
    const std::string status = StatusText(Screen(), mouseUsed_, kLongestTitle);
    return status.empty() ? program : Cp437ToUtf8(status) + " \xE2\x80\x94 " + program;
  }

  // Redraws when the screen, the pointer or the window changed; with a minimum interval,
  // not sooner than that after the last redraw. The title follows the set shown and its
  // schedule.
  void ShowIfChanged(Uint32 minimumInterval = 0) {
    if (window_ == nullptr) return;
    const std::string title = Title();
    if (title != shownTitle_) {
      shownTitle_ = title;
      SDL_SetWindowTitle(window_, title.c_str());
    }
    const bool shown = pointerShown_;
    const PointerState& pointer = Input().Latest();
    const bool changed =
        needsRedraw_ || Screen().version != shownVersion_ || shown != shownPointer_;
    const bool moved = shown && (pointer.x != shownX_ || pointer.y != shownY_);
    if (!changed && !moved) return;
    // Only the arrow's moves wait for the interval: the window, the screen and the
    // pointer's visibility are shown at once.
    if (!changed && minimumInterval > 0 && SDL_GetTicks() - lastRedraw_ < minimumInterval) return;
    Redraw();
  }

  void Redraw() {
    const ScreenModel& screen = Screen();
    RenderPicture(screen, *picture_);
    const bool shown = pointerShown_;
    const PointerState& pointer = Input().Latest();
    if (shown) DrawPointerArrow(*picture_, pointer.x, pointer.y);
    shownVersion_ = screen.version;
    shownPointer_ = shown;
    shownX_ = pointer.x;
    shownY_ = pointer.y;
    needsRedraw_ = false;
    lastRedraw_ = SDL_GetTicks();

    ShowPicture(*picture_, place_, *window_);
  }

  // Marks everything gone before telling SDL, so that a second call (from an exit that
  // an X error forces in the middle of the first) does nothing.
  void Shutdown() {
    watch_.reset();
    SDL_Window* window = window_;
    const bool videoStarted = videoStarted_;
    window_ = nullptr;
    videoStarted_ = false;
    xConnection_ = -1;
    if (window != nullptr) SDL_DestroyWindow(window);
    if (videoStarted) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_Quit();
    }
    // Last: a signal while the window closes does not end the run before its status.
    ReleaseSignals(caught_);
  }

  bool crtAspect_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  int xConnection_ = -1;  // the window's X connection, -1 when not on X
  PictureRect place_;
  std::unique_ptr<Picture> picture_;
  bool altText_ = false;    // the last key down was an Alt combination
  bool mouseUsed_ = false;  // the driver has shown the pointer: the mouse loop is in use
  std::string shownTitle_;

  // What the window shows now.
  std::uint64_t shownVersion_ = 0;
  bool pointerShown_ = false;  // as the driver last told: a driver starts hidden
  bool shownPointer_ = false;
  int shownX_ = -1;
  int shownY_ = -1;
  bool needsRedraw_ = true;
  Uint32 lastRedraw_ = 0;

  int caught_ = 0;                      // the signals' catch
  std::unique_ptr<SignalWatch> watch_;  // where SDL waits by itself
};

std::unique_ptr<Display> MakeWindow(const PlatformOptions& options) {
  return std::make_unique<WindowDisplay>(options);
}

bool WindowCanOpen() {
  if (!PrepareSdl()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  return true;
}

}  // namespace

}  // namespace plx

// What the program looks up in this module; the only name it exports.
extern "C" __attribute__((visibility("default")))
const plx::DisplayModule plx_display_module = {plx::WindowCanOpen, plx::MakeWindow};
