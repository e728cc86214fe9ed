// Presses off the X server through the message pump: a press's message is
// timed when the player made it by the server's own stamp, matched to SDL's
// ticks; one late read, one stamp far ahead, events another client sent or
// an X button whose SDL event never came moves nothing, and the double click
// is decided on those times.
#include "support/TestWindow.h"

#include "Platform/Win32/Clock.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace testwin;

namespace
{
// The X server's clock runs this far ahead of SDL's ticks.
constexpr uint32_t kServerAhead = 5000000;
constexpr uint32_t kMinute = 60000;
constexpr int kX = 50;
constexpr int kY = 60;

struct Step
{
    enum Kind
    {
        kMove,
        kXPressAlone,   // the server's press, of which SDL made nothing
        kSdlPressAlone, // a press SDL reports with no server event of its own
        kPress,
        kRelease,
    } kind;
    uint32_t made; // on SDL's clock
    uint32_t read;
    uint32_t stampedAhead = 0; // a time another client wrote, this far off
    bool sent = false;         // by another client (XSendEvent)
    // Where the server places a button, in the window.
    int x = kX;
    int y = kY;
};

struct Down
{
    UINT message;
    uint32_t age; // how long before its read it is timed as made
};

// Added as read at `read`: SDL_PushEvent would stamp its own time.
void Add(SDL_Event event, uint32_t read)
{
    event.common.timestamp = read;
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0), 1);
}

void AddX(int type, const Step& step)
{
    SDL_SysWMmsg msg{};
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    XEvent& x = msg.msg.x11.event;
    x.type = type;
    x.xany.send_event = step.sent ? True : False;
    const Time stamp = step.made + kServerAhead + step.stampedAhead;
    if (type == MotionNotify)
        x.xmotion.time = stamp;
    else
    {
        x.xbutton.time = stamp;
        x.xbutton.button = Button1;
        x.xbutton.x = step.x;
        x.xbutton.y = step.y;
    }
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &msg; // SDL keeps a copy
    Add(event, step.read);
}

class X11PressTimeTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        win32::SetDoubleClickTime(500);
        // The frame's read of the counter, held: a message read now and made
        // `age` before is timed kNowMs - age.
        win32::testing::SetPerformanceCounterHook([] { return LONGLONG(kNowMs) * 1'000'000; });
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
    }
    void TearDown() override
    {
        win32::testing::SetPerformanceCounterHook({});
        WindowTest::TearDown();
    }

    std::vector<Down> Play(const std::vector<Step>& steps, uint32_t base)
    {
        for (Step step : steps)
        {
            step.made += base;
            step.read += base;
            switch (step.kind)
            {
            case Step::kMove:
                AddX(MotionNotify, step);
                break;
            case Step::kXPressAlone:
                AddX(ButtonPress, step);
                break;
            case Step::kSdlPressAlone:
                Add(Button(hwnd, true, SDL_BUTTON_LEFT, kX, kY), step.read);
                Add(Button(hwnd, false, SDL_BUTTON_LEFT, kX, kY), step.read);
                break;
            case Step::kPress:
            case Step::kRelease:
            {
                const bool down = step.kind == Step::kPress;
                AddX(down ? ButtonPress : ButtonRelease, step);
                Add(Button(hwnd, down, SDL_BUTTON_LEFT, kX, kY), step.read);
                break;
            }
            }
        }
        std::vector<Down> downs;
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE))
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
                downs.push_back({msg.message, kNowMs - msg.time});
        return downs;
    }

    static constexpr uint32_t kNowMs = 900000;
};

TEST_F(X11PressTimeTest, APressIsTimedWhenMadeAndNoTimeThatDoesNotFitIsUsed)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps; // after two moves read at once
        std::vector<Down> downs;
    };
    const Case cases[] = {
        {"a press read 1.5 s late after a minute alone, the next truly 1.52 s later",
         {{Step::kPress, kMinute, kMinute + 1500},
          {Step::kRelease, kMinute + 80, kMinute + 1500},
          {Step::kPress, kMinute + 1520, kMinute + 1524},
          {Step::kRelease, kMinute + 1600, kMinute + 1600}},
         {{WM_LBUTTONDOWN, 1500}, {WM_LBUTTONDOWN, 4}}},
        {"a stamp 50 s ahead, then presses read at once and late",
         {{Step::kMove, 1000, 1000, 50000},
          {Step::kPress, 2000, 2000},
          {Step::kRelease, 2080, 2080},
          {Step::kPress, 4000, 4300},
          {Step::kRelease, 4080, 4300}},
         {{WM_LBUTTONDOWN, 0}, {WM_LBUTTONDOWN, 300}}},
        {"an X press whose SDL event never came, a press 2 s later",
         {{Step::kXPressAlone, 1000, 1000}, {Step::kPress, 3000, 3000}, {Step::kRelease, 3080, 3080}},
         {{WM_LBUTTONDOWN, 0}}},
        {"an X press whose SDL event never came, then one SDL reports alone",
         {{Step::kXPressAlone, 1000, 1000}, {Step::kSdlPressAlone, 3000, 3000}}, {{WM_LBUTTONDOWN, 0}}},
        {"two moves sent 50 s ahead, then a press read 0.3 s late",
         {{Step::kMove, 1000, 1000, 50000, true},
          {Step::kMove, 1010, 1010, 50000, true},
          {Step::kPress, 2000, 2300},
          {Step::kRelease, 2080, 2300}},
         {{WM_LBUTTONDOWN, 300}}},
        {"a click sent 50 s ahead, then presses read late and at once",
         {{Step::kPress, 1000, 1000, 50000, true},
          {Step::kRelease, 1080, 1080, 50000, true},
          {Step::kPress, 3000, 3300},
          {Step::kRelease, 3080, 3300},
          {Step::kPress, 5000, 5000},
          {Step::kRelease, 5080, 5080}},
         {{WM_LBUTTONDOWN, 0}, {WM_LBUTTONDOWN, 300}, {WM_LBUTTONDOWN, 0}}},
        {"a click sent with the time of half a minute ago is timed when read",
         {{Step::kPress, 1000, 1000, uint32_t(-(kMinute / 2)), true},
          {Step::kRelease, 1080, 1080, uint32_t(-(kMinute / 2)), true}},
         {{WM_LBUTTONDOWN, 0}}},
        {"a double tap read together after a long frame",
         {{Step::kPress, 1000, 2500},
          {Step::kRelease, 1080, 2500},
          {Step::kPress, 1300, 2500},
          {Step::kRelease, 1380, 2500}},
         {{WM_LBUTTONDOWN, 1500}, {WM_LBUTTONDBLCLK, 1200}}},
    };
    constexpr uint32_t kCaseApart = 10 * kMinute;
    uint32_t base = kCaseApart;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        base += kCaseApart;
        std::vector<Step> steps{{Step::kMove, 0, 0}, {Step::kMove, 10, 10}};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        const std::vector<Down> downs = Play(steps, base);
        ASSERT_EQ(downs.size(), c.downs.size());
        for (size_t i = 0; i < downs.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(downs[i].message, c.downs[i].message);
            EXPECT_EQ(downs[i].age, c.downs[i].age);
        }
    }
}

// SDL places a button where its last move left the pointer; a window moved
// under a still pointer (a switch of the window mode) leaves that behind. The
// press and its release are placed where the server says they were made.
TEST_F(X11PressTimeTest, AButtonIsPlacedWhereTheServerSaysItWasMade)
{
    // Where the window stood when SDL last saw the pointer move, and where
    // the server places the button now.
    constexpr int kServerX = 150, kServerY = 170;
    struct Case
    {
        const char* name;
        bool fromServer; // else SDL's own: no X event, or one another client sent
        bool sent;
        int x, y; // the messages' place
    };
    const Case cases[] = {
        {"the server's press and release", true, false, kServerX, kServerY},
        {"a click another client sent", true, true, kX, kY},
        {"a click SDL reports alone", false, false, kX, kY},
    };
    uint32_t read = kMinute;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        read += kMinute;
        for (const bool down : {true, false})
        {
            if (c.fromServer)
            {
                Step step{down ? Step::kPress : Step::kRelease, read, read};
                step.sent = c.sent;
                step.x = kServerX;
                step.y = kServerY;
                AddX(down ? ButtonPress : ButtonRelease, step);
            }
            Add(Button(hwnd, down, SDL_BUTTON_LEFT, kX, kY), read);
        }
        std::vector<MSG> buttons;
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE))
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
                buttons.push_back(msg);
        ASSERT_EQ(buttons.size(), 2u);
        POINT client{0, 0};
        ASSERT_TRUE(ClientToScreen(hwnd, &client));
        for (const MSG& button : buttons)
        {
            SCOPED_TRACE(button.message == WM_LBUTTONDOWN ? "press" : "release");
            EXPECT_EQ(GET_X_LPARAM(button.lParam), c.x);
            EXPECT_EQ(GET_Y_LPARAM(button.lParam), c.y);
            EXPECT_EQ(button.pt.x, client.x + c.x) << "on the screen";
            EXPECT_EQ(button.pt.y, client.y + c.y);
        }
    }
}
} // namespace
