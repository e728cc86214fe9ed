#include "Platform/Win32/MessageBox.h"

#include "Platform/Win32/EndRequest.h"
#include "Platform/Win32/MainThreadStop.h"
#include "Platform/Win32/SignalChain.h"
#include "Platform/Win32/Utf8Lossy.h"
#include "Platform/Win32/WindowState.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// How the box's own process ends when it must end early.
constexpr int kBoxProcessEndedExitCode = 1;
// The requests to end the program: a terminal's Ctrl+C or hang-up, a logout's
// or a session manager's termination.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// SDL shows a box on X in a process of its own, forked from the caller. The
// caller's id while a box is up; 0 otherwise.
std::atomic<pid_t> gBoxOwner{0};
XIOErrorHandler gOwnersLostDisplay = nullptr;
// The box's process sends its id through this pipe; -1 when there is none.
std::atomic<int> gBoxIdsRead{-1};
std::atomic<int> gBoxIdsWrite{-1};
// What the end requests did before the box.
struct sigaction gBeforeBox[std::size(kEndSignals)] = {};
bool gCaught[std::size(kEndSignals)] = {};
// A request whose default action (the end of the process) was in place
// before the box: carried out once the box is gone.
volatile std::sig_atomic_t gDefaultPending[std::size(kEndSignals)] = {};
// One box at a time: a box asked for while one is up is told on standard
// error only, never nested over it (its guard would take the first's
// handler for the one before and pass each request on to itself).
std::atomic<bool> gBoxUp{false};
// Whether an end was asked while this box is up, in memory the box's process
// shares: one forked as the request came learns it once it sent its id, and
// SDL, told its box failed, may show it once more in a new process, which
// must not wait either.
std::atomic<int>* gEndAsked = nullptr;

std::atomic<int>* SharedEndAsked()
{
    static std::atomic<int>* const shared = [] {
        void* page = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        // Unshared, a box forked as the request comes may stay up.
        return page == MAP_FAILED ? new std::atomic<int>(0) : new (page) std::atomic<int>(0);
    }();
    return shared;
}

// In the box's process, right after the fork: it dies with the program, and
// does not start at all when the program is already gone. A box left behind
// would stay on screen with no program to answer.
void OnForked()
{
    const pid_t owner = gBoxOwner.load();
    if (owner == 0)
        return; // a fork not made for a box
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner)
        _exit(kBoxProcessEndedExitCode);
    const pid_t self = getpid();
    [[maybe_unused]] const ssize_t written = write(gBoxIdsWrite.load(), &self, sizeof(self));
    // Asked before the program could read the id.
    if (gEndAsked && gEndAsked->load())
        _exit(kBoxProcessEndedExitCode);
}

// Xlib ends a process whose display is lost with exit(): in the box's process,
// a copy of the program, that would run the program's own exit handlers (its
// teardown, its saves) a second time. That process ends at once instead.
int OnLostDisplay(Display* display)
{
    if (getpid() != gBoxOwner.load())
        _exit(kBoxProcessEndedExitCode);
    return gOwnersLostDisplay ? gOwnersLostDisplay(display) : 0;
}

// A request to end while a box is up: the program waits on the box and could
// never answer it, so the box is closed as its close button would, and the
// program goes on to end the way it would after the box. The request still
// reaches what was there before (SDL's handler, the end watchdog); where that
// was the default action, the process ends by it once the box is gone.
void OnEndRequest(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // The box's own process (a terminal's Ctrl+C reaches both): it just ends.
    if (getpid() != gBoxOwner.load())
        _exit(kBoxProcessEndedExitCode);
    win32::NoteEndRequest();
    if (gEndAsked)
        gEndAsked->store(1);
    pid_t box = 0;
    while (read(gBoxIdsRead.load(), &box, sizeof(box)) == ssize_t(sizeof(box)))
        kill(box, SIGKILL);
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
    {
        if (kEndSignals[i] == signal && !win32::PassOnSignal(gBeforeBox[i], signal, info, context))
            gDefaultPending[i] = 1;
    }
    errno = savedErrno;
}

// While it stands, a fork of this process is a box's, and a request to end
// closes the box.
class BoxProcessGuard
{
public:
    BoxProcessGuard()
    {
        static const bool registered = pthread_atfork(nullptr, nullptr, &OnForked) == 0;
        (void)registered;
        gBoxOwner = getpid();
        gEndAsked = SharedEndAsked();
        gEndAsked->store(0);
        gOwnersLostDisplay = XSetIOErrorHandler(&OnLostDisplay);
        int ids[2] = {-1, -1};
        // Without the pipe the box is shown all the same, as one the program
        // cannot close.
        if (pipe2(ids, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        gBoxIdsRead = ids[0];
        gBoxIdsWrite = ids[1];
        struct sigaction action = {};
        action.sa_sigaction = &OnEndRequest;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kEndSignals); ++i)
        {
            gDefaultPending[i] = 0;
            // An ignored request (nohup) stays ignored.
            gCaught[i] = sigaction(kEndSignals[i], nullptr, &gBeforeBox[i]) == 0 &&
                         gBeforeBox[i].sa_handler != SIG_IGN && sigaction(kEndSignals[i], &action, nullptr) == 0;
        }
    }
    ~BoxProcessGuard()
    {
        for (size_t i = 0; i < std::size(kEndSignals); ++i)
        {
            if (std::exchange(gCaught[i], false))
                sigaction(kEndSignals[i], &gBeforeBox[i], nullptr);
        }
        // The default back in place, the request now does what it would
        // have done without the box: once, however often it came.
        for (size_t i = 0; i < std::size(kEndSignals); ++i)
        {
            if (std::exchange(gDefaultPending[i], 0))
                std::raise(kEndSignals[i]);
        }
        if (gBoxIdsRead >= 0)
        {
            close(gBoxIdsRead.exchange(-1));
            close(gBoxIdsWrite.exchange(-1));
        }
        XSetIOErrorHandler(gOwnersLostDisplay);
        gOwnersLostDisplay = nullptr;
        gBoxOwner = 0;
    }
    BoxProcessGuard(const BoxProcessGuard&) = delete;
    BoxProcessGuard& operator=(const BoxProcessGuard&) = delete;
};

// The turn of one box, while it is up.
class BoxTurn
{
public:
    BoxTurn() : mTaken(!gBoxUp.exchange(true)) {}
    ~BoxTurn()
    {
        if (mTaken)
            gBoxUp = false;
    }
    BoxTurn(const BoxTurn&) = delete;
    BoxTurn& operator=(const BoxTurn&) = delete;
    bool Taken() const { return mTaken; }

private:
    bool mTaken;
};

// The offscreen and dummy drivers have no screen; SDL would still open the box
// on an X display when one is set, and a headless run would wait for a click.
bool IsHeadless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Without a window manager nothing keeps a box above the program's own
// windows, and a full-screen one covers it: a player would wait on a black
// screen. A box with no owner is the last word of a start that stops, so the
// program's shown windows step aside while it is up, and come back after.
std::vector<SDL_Window*> StepAside()
{
    std::vector<SDL_Window*> hidden;
    for (HWND hwnd : win32::GetState().live)
    {
        SDL_Window* window = hwnd->sdlWindow;
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
            continue;
        SDL_HideWindow(window);
        hidden.push_back(window);
    }
    return hidden;
}
} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::wstring wideText = text ? text : L"";
    const std::wstring wideCaption = caption ? caption : L"";
    const std::string utf8Text = win32::WideToUtf8Lossy(wideText);
    const std::string utf8Caption = win32::WideToUtf8Lossy(wideCaption);
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    // The windows and the display are the main thread's: a worker's word is
    // the line above.
    if (!win32::IsMainThread() || IsHeadless())
        return IDOK;
    const BoxTurn turn;
    if (!turn.Taken())
        return IDOK;
    const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Fails at once when no display can show it. On X11 it shows beside the
    // video driver's own windows, with or without a window manager.
    const std::vector<SDL_Window*> hidden = owner ? std::vector<SDL_Window*>() : StepAside();
    {
        const BoxProcessGuard guard;
        // Asked to end a moment before the box (its handlers were not yet
        // there): the box is closed before it opens, as the request would
        // close it a moment later.
        if (!win32::EndRequested())
            SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
    }
    for (SDL_Window* window : hidden)
        SDL_ShowWindow(window);
    return IDOK;
}
