/*
 * Logs each call as "Window.<name>.<call>", with any arguments after a space, and counts calls by
 * name for Count. HitTest, Click and PartAt return the answers the test set; PartAt is neither
 * logged nor counted. Update still runs the base window update, OnClose also runs the optional
 * onClose hook, and every destruction adds to the shared sDestroyed.
 */
#include "RecordingWindow.h"

#include "CallLog.h"

namespace gametest
{
namespace
{
std::string Point(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}
} // namespace

RecordingWindow::RecordingWindow(std::string windowName) : name(std::move(windowName))
{
}

RecordingWindow::~RecordingWindow()
{
    ++sDestroyed;
    LogCall("Window." + name + ".~Window");
}

void RecordingWindow::Record(const std::string& call, const std::string& arguments)
{
    ++counts[call];
    // With no arguments no space is added; OnMouseDown(5, 6) on a window named "box" logs
    // "Window.box.OnMouseDown 5,6".
    LogCall("Window." + name + "." + call + (arguments.empty() ? "" : " " + arguments));
}

int RecordingWindow::Count(const std::string& call) const
{
    const auto it = counts.find(call);
    // A call never made counts 0.
    return it == counts.end() ? 0 : it->second;
}

void RecordingWindow::Draw(render::Graphics*)
{
    Record("Draw");
}

void RecordingWindow::Update(float dt)
{
    Record("Update");
    // Recorded before the base update runs.
    HUDWindow::Update(dt);
}

void RecordingWindow::Refresh()
{
    Record("Refresh");
}

void RecordingWindow::OnClose()
{
    Record("OnClose");
    // The hook runs after the call is logged and counted.
    if (onClose)
        onClose();
}

void RecordingWindow::OnMouseMove(int x, int y)
{
    Record("OnMouseMove", Point(x, y));
}

void RecordingWindow::OnMouseUp(int x, int y)
{
    Record("OnMouseUp", Point(x, y));
}

void RecordingWindow::OnMouseDown(int x, int y)
{
    Record("OnMouseDown", Point(x, y));
}

void RecordingWindow::OnMouseWheel(int delta)
{
    Record("OnMouseWheel", std::to_string(delta));
}

void RecordingWindow::OnChar(int character)
{
    Record("OnChar", std::to_string(character));
}

void RecordingWindow::OnKeyDown(int key)
{
    Record("OnKeyDown", std::to_string(key));
}

int RecordingWindow::HitTest(int x, int y)
{
    Record("HitTest", Point(x, y));
    return hitAnswer;
}

std::wstring RecordingWindow::Click(int x, int y)
{
    Record("Click", Point(x, y));
    return clickAnswer;
}

int RecordingWindow::PartAt(int, int)
{
    return partAnswer;
}
} // namespace gametest
