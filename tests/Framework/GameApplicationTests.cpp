/*
 * Tests the game application end to end through the ApplicationTest fixture: Start or Make build
 * an application from a command line, Pump and Push feed it SDL events, and Events() records the
 * order in which the game and board hooks ran. Graphics go through a DX9 renderer whose device is
 * a test double, so d3d9test can count presents, read back pixels and fail a named call a given
 * number of times. Log lines are checked both as captured lines and in the log.html written under
 * the user folder. Table-driven tests call SetUp and TearDown by hand for each row, so every row
 * gets a fresh application, data folder and log.
 */
#include "ApplicationFixture.h"
#include "Core/Base/HtmlEscape.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Image.h"
#include "Core/Render/RenderTarget.h"
#include "Framework/GameWindow.h"
#include "Framework/GraphicsRefusal.h"
#include "Framework/Gui/PackScreen.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/RectHitLayer.h"
#include "Framework/ScreenModeListener.h"
#include "Framework/ScreenModeListeners.h"
#include "Framework/Widget/FrameManager.h"
#include "Platform/D3D9/TestSupport.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Window.h"
#include "support/LogCapture.h"
#include "support/TestWindow.h"
#include "tests/Core/Render/PictureFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
using frameworktest::ApplicationTest;
using frameworktest::Events;
using frameworktest::RecordingBoard;
using frameworktest::TestApplication;
using Strings = std::vector<std::string>;

// --- Command line ---------------------------------------------------------

TEST_F(ApplicationTest, NoArgumentsStartTheGameOnTheExecutableFolder)
{
    // With no arguments, Start must make the fixture's data folder the current directory; both
    // sides go through canonical so the comparison is between resolved paths, not spellings.
    ASSERT_EQ(Start({}), HV_OK);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(data.Folder()));
    EXPECT_EQ(application->mInitGameRuns, 1);
    EXPECT_NE(application->mWindow, nullptr);
    EXPECT_NE(application->mFrameManager, nullptr);
    // Outside pack mode the game's own board is the root board.
    EXPECT_EQ(application->mRootBoard, application->mBoard);
    EXPECT_TRUE(user.Has("Framework Test Publisher/Framework Test/log.html"));
    // The sum covers both lists, so the check holds whether or not the window's task has already
    // moved from pending to the children.
    EXPECT_EQ(application->mChildren.size() + application->mPendingChildren.size(), 1u) << "the window is a task";
}

TEST_F(ApplicationTest, DataPathBecomesTheCurrentDirectory)
{
    // A second folder, separate from the fixture's data folder, proves that the argument chose the
    // directory rather than the default.
    hvtest::TempFolder other;
    ASSERT_EQ(Start({L"--data_path", other.Wide()}), HV_OK);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(other.Folder()));
    EXPECT_EQ(application->mInitGameRuns, 1);
}

// A command line that names no usable data root stops the start before the
// configuration hook, says why in the log (file and debugger) and on standard
// error, and leaves exit code 1; the game never runs on the folder it was started in.
TEST_F(ApplicationTest, DataPathWithoutOneUsableFolderStopsTheStartAndSaysWhy)
{
    // Each row gives a trace name, the arguments, and the reason expected in the log and on
    // standard error.
    struct Row
    {
        const char* name;
        std::vector<std::wstring> arguments; // "$" stands for the data folder
        std::wstring reason;
    };
    const std::vector<Row> rows = {
        {"no folder", {L"--data_path"}, L"\"--data_path\" needs a folder after it"},
        {"an empty folder name", {L"--data_path", L""}, L"\"--data_path\" needs a folder after it"},
        {"an extra argument", {L"--data_path", L"a", L"b"}, L"\"--data_path\" takes one folder, but \"b\" follows it too"},
        {"a missing folder", {L"--data_path", L"$missing"}, L"the data folder \"$missing\" does not exist"},
        {"a file", {L"--data_path", L"$file.txt"}, L"the data folder \"$file.txt\" is not a folder"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // SetUp and TearDown (at the end of the loop) bracket each row, so every Start runs on a
        // fresh application, data folder and log rather than on the previous row's state.
        SetUp();
        data.Write("file.txt", "not a folder");
        const std::wstring folder = data.Wide();
        // Only the first '$' is replaced with the data folder's wide path, so "$missing" becomes
        // that path followed by "missing"; reasons are expanded the same way and so name the same
        // folder the argument did.
        auto expand = [&folder](std::wstring text) {
            if (const size_t at = text.find(L'$'); at != std::wstring::npos)
                text.replace(at, 1, folder);
            return text;
        };
        std::vector<std::wstring> arguments;
        for (const std::wstring& argument : row.arguments)
            arguments.push_back(expand(argument));
        const std::wstring reason = expand(row.reason);
        // Saved so the test can show that a refused start leaves the current directory untouched.
        const std::filesystem::path before = std::filesystem::current_path();

        // Capture starts before Start, so the "Cannot start:" line that the refusal prints is
        // caught.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(arguments), HV_FAIL);
        const std::string errors = testing::internal::GetCapturedStderr();
        // None of the parts a start builds exists: the refusal comes before the input, window,
        // renderer and frame manager.
        EXPECT_EQ(application->mInput, nullptr);
        EXPECT_EQ(application->mWindow, nullptr);
        EXPECT_EQ(application->mRender, nullptr);
        EXPECT_EQ(application->mFrameManager, nullptr);
        EXPECT_TRUE(Events().empty()) << "not even the configuration hook";
        EXPECT_EQ(std::filesystem::current_path(), before);
        // A stop requested at start together with exit code 1 means the main loop never turns.
        EXPECT_TRUE(application->mStopRequested) << "no loop turn";
        EXPECT_EQ(application->mExitCode, 1);
        // The match includes the trailing newline, so exactly one whole line must carry the
        // reason.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"Command line refused: " + reason + L"\n"), 1);
        EXPECT_NE(errors.find("Cannot start: " + base::WideToUtf8(reason) + "\n"), std::string::npos) << errors;
        // The log page sits in the user folder under the publisher and game names, and the refusal
        // must reach it too.
        const std::string file = user.Read("Framework Test Publisher/Framework Test/log.html");
        // The page holds the reason as text: its quotes escaped.
        EXPECT_NE(file.find("<div class=\"\">Command line refused: " + base::WideToUtf8(base::EscapeHtml(reason)) +
                            "\r\n</div>"),
                  std::string::npos)
            << file;
        TearDown();
    }
}

TEST_F(ApplicationTest, PackModeMakesThePackScreenTheRootAndSkipsTheGame)
{
    // game.xml is written only to show that pack mode never reads it, and nq/a.txt gives the pack
    // builder something to put into data.dat.
    data.Write("data/game.xml", "<Game><DialogEffects/></Game>");
    data.Write("nq/a.txt", "a");
    ASSERT_EQ(Start({L"--pack", L"folder"}), HV_OK);
    auto* screen = dynamic_cast<gui::PackScreen*>(application->mRootBoard);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mFolder, L"folder");
    EXPECT_EQ(application->mInitGameRuns, 0);
    EXPECT_EQ(application->mConfig.RootElement(), nullptr) << "game.xml is not read";
    EXPECT_TRUE(data.Has("data.dat"));
    EXPECT_FALSE(application->mStopRequested);
}

// Make builds the application without starting it, and RunMain then starts it; unlike a bad data
// path, a pack without a folder is refused only after the window, renderer and frame manager
// exist.
TEST_F(ApplicationTest, PackWithoutFolderFailsAfterTheWindowAndStopsWithExitCodeOne)
{
    Make({L"--pack"});
    EXPECT_EQ(application->RunMain(), HV_FAIL) << "RunMain returns without the loop";
    EXPECT_NE(application->mWindow, nullptr);
    EXPECT_NE(application->mRender, nullptr);
    EXPECT_NE(application->mFrameManager, nullptr);
    EXPECT_TRUE(application->mStopRequested);
    EXPECT_EQ(application->mExitCode, 1);
    EXPECT_EQ(application->mInitGameRuns, 0);
}

TEST_F(ApplicationTest, FailedPackBuildStopsWithExitCodeOneAndKeepsTheOldPack)
{
    data.Write("data.dat", "old");
    // A file whose name carries a 0xFF byte makes the pack build fail, and the old data.dat must
    // survive that.
    data.Write("nq/bad\xff.txt", "x");
    Make({L"--pack", L"folder"});
    EXPECT_EQ(application->RunMain(), HV_FAIL);
    EXPECT_EQ(application->mExitCode, 1);
    EXPECT_TRUE(application->mStopRequested);
    EXPECT_EQ(data.Read("data.dat"), "old");
    // No temporary pack is left behind after the failure.
    EXPECT_FALSE(data.Has("data.dat.tmp"));
    // Only the start of the message is fixed here, so each line is searched for that prefix.
    bool logged = false;
    for (const std::wstring& line : frameworktest::LogLines())
        logged = logged || line.find(L"Pack-builder start failed: nq/bad") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ApplicationTest, SuccessfulPackBuildRunsUntilTheWindowCloses)
{
    data.Write("data.dat", "old");
    data.Write("nq/a.txt", "fresh");
    Make({L"--pack", L"folder"});
    // Init, then a queued SDL_QUIT, lets Run end at its first pump; exit code 0 and a data.dat
    // holding "hvpack" show the build ran.
    ASSERT_EQ(application->Init(), HV_OK);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    application->Run();
    EXPECT_EQ(application->mExitCode, 0);
    EXPECT_NE(data.Read("data.dat"), "old");
    EXPECT_NE(data.Read("data.dat").find("hvpack"), std::string::npos);
}

// --- game.xml ---------------------------------------------------------------

std::string Repeat(const std::string& text, int times)
{
    // Concatenates times copies; zero or a negative count gives an empty string.
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(ApplicationTest, GameXmlIsOptionalAndAValidOneIsKept)
{
    // In each row, empty text means no file is written, reachable means a Game root with
    // DialogEffects is kept, and logged means one "could not be read" line is expected.
    const struct
    {
        const char* name;
        std::string text; // empty: no file
        bool reachable;
        bool logged; // a line names the file
    } rows[] = {
        {"missing", "", false, false},
        {"unparsable", "<Game><DialogEffects>", false, true},
        {"nested 100000 deep", "<Game>" + Repeat("<a>", 100000), false, true},
        {"an element of 200,000 attributes", "<Game><DialogEffects" + Repeat(" a=\"1\"", 200000) + "/></Game>", false,
         true},
        {"other root", "<Other><DialogEffects/></Other>", false, false},
        {"no effects", "<Game><Sounds/></Game>", false, false},
        {"valid", "<Game><DialogEffects><Effect name=\"&lt;a&gt;\"/></DialogEffects></Game>", true, false},
    };
    // The log is captured once before the loop, and each row clears its lines so that counts stay
    // per row.
    hvtest::CaptureLog();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetUp();
        if (!row.text.empty())
            data.Write("data/game.xml", row.text);
        hvtest::LogLines().clear();
        ASSERT_EQ(Start(DataRootArguments()), HV_OK);
        // Only documents that fail to parse are logged; a wrong root or missing effects parse fine
        // but are not kept, and produce no line.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"data/game.xml could not be read"), row.logged ? 1 : 0);
        EXPECT_EQ(application->mInitGameRuns, 1);
        // The root is null when the document was rejected or missing, so effects is only looked up
        // on a real root.
        const tinyxml2::XMLElement* root = application->mConfig.RootElement();
        const tinyxml2::XMLElement* effects = root ? root->FirstChildElement("DialogEffects") : nullptr;
        // Reachable needs both the Game root name and a DialogEffects child; the "other root" row
        // has the child but fails the name check.
        EXPECT_EQ(effects != nullptr && std::string(root->Name()) == "Game", row.reachable);
        if (row.reachable)
        {
            // The attribute written as &lt;a&gt; must come back as "<a>".
            EXPECT_STREQ(effects->FirstChildElement("Effect")->Attribute("name"), "<a>") << "entities processed";
        }
        TearDown();
        // The file is removed after each row so that a following row with no text starts without
        // one.
        data.Write("data/game.xml", "");
        std::filesystem::remove(data.Folder() / "data/game.xml");
    }
}

// --- Frame -------------------------------------------------------------------

// Records its deletion among the events.
class DeferredRecorder : public base::DeferredDeletable
{
public:
    // Pushing an event on destruction shows where the deferred queue is drained among the frame's
    // steps.
    ~DeferredRecorder() override { Events().push_back("deferred delete"); }
};

// Assumes the DX9 renderer and reads the device double's present counter.
uint64_t Presents(TestApplication* application)
{
    auto* render = static_cast<render::RenderDX9*>(application->mRender);
    return d3d9test::Counters(render->GetDevice()).presents;
}

TEST_F(ApplicationTest, FrameRunsItsStepsInOrder)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    // The first frame only opens the root board; events are cleared afterwards so the second frame
    // shows the steady order.
    ASSERT_EQ(application->Frame(0.016f), HV_OK); // opens the root board
    Events().clear();
    application->mDeferredQueue.push_back(new DeferredRecorder);
    const uint64_t before = Presents(application);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    // Game update, board update, deferred deletion, then board draw, followed by exactly one
    // present.
    EXPECT_EQ(Events(), (Strings{"update game", "board update", "deferred delete", "board draw"}));
    EXPECT_EQ(Presents(application), before + 1);
}

TEST_F(ApplicationTest, BarsAreDrawnAfterTheFramesOnlyWhileActive)
{
    // A full-screen start on this monitor leaves bars active, which is asserted before the order
    // is checked.
    SupplyMonitor(1280, 1024, 1024);
    TestApplication::sStartWindowed = false;
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_TRUE(application->mBarsActive);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    Events().clear();
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    // Bars are drawn last, after the board.
    EXPECT_EQ(Events(), (Strings{"update game", "board update", "board draw", "draw bars"}));
}

TEST_F(ApplicationTest, MinimisedWindowSkipsTheFrame)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_EQ(Pump(3), HV_OK);
    // The minimise event may need several pumps before the window sees it, so the loop pumps at
    // most five times until the flag is set.
    Push(testwin::WindowEvent(application->mWindow->GetHandle(), SDL_WINDOWEVENT_MINIMIZED));
    for (int i = 0; i < 5 && !application->mWindow->mMinimized; ++i)
        ASSERT_EQ(Pump(1), HV_OK);
    ASSERT_TRUE(application->mWindow->mMinimized);
    Events().clear();
    const uint64_t before = Presents(application);
    // A minimised frame still returns HV_OK but runs no hook and presents nothing.
    EXPECT_EQ(application->Frame(0.016f), HV_OK);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Presents(application), before);
}

TEST_F(ApplicationTest, FailingGameUpdateEndsTheFrame)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    Events().clear();
    // A failing game update returns its failure from Frame at once: no board step runs and nothing
    // is presented.
    application->mUpdateResult = HV_FAIL;
    const uint64_t before = Presents(application);
    EXPECT_EQ(application->Frame(0.016f), HV_FAIL);
    EXPECT_EQ(Events(), Strings{"update game"});
    EXPECT_EQ(Presents(application), before);
}

// --- Graphics the computer cannot give ------------------------------------

// Wherever the window or the device cannot be made, the start stops in one
// way: a log line naming what was missing, the box as the game ends saying it
// and what the game needs, exit code 1, and no loop turn.
TEST_F(ApplicationTest, AWindowOrDeviceThatCannotBeMadeIsToldAndStopsWithOne)
{
    // refuse installs one failure before Start, and missing is the text the refusal must name.
    struct Row
    {
        const char* name;
        std::function<void()> refuse;
        std::wstring missing;
    };
    const std::vector<Row> rows = {
        {"window", [] { win32::SetCreateWindowFails(true); }, L"no window: the window was refused"},
        {"device, both vertex processings",
         [] { d3d9test::FailNextCalls("CreateDevice", 2, E_FAIL); },
         L"no graphics device could be made"},
        {"display mode", [] { d3d9test::FailNextCalls("GetAdapterDisplayMode", 1, E_FAIL); }, L"no display mode"},
        {"capabilities", [] { d3d9test::FailNextCalls("GetDeviceCaps", 1, E_FAIL); },
         L"the device's capabilities could not be read"},
        {"back buffer", [] { d3d9test::FailNextCalls("GetRenderTarget", 1, E_FAIL); }, L"no back buffer"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetUp();
        row.refuse();
        // The window failure is a global switch, so it is cleared right after Start, before later
        // rows or TearDown make windows.
        EXPECT_EQ(Start(DataRootArguments()), HV_FAIL);
        win32::SetCreateWindowFails(false);
        EXPECT_EQ(application->mExitCode, 1);
        EXPECT_TRUE(application->mStopRequested) << "no loop turn";
        EXPECT_EQ(application->mInitGameRuns, 0);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"Graphics refused: " + row.missing + L"\n"), 1);
        const std::string file = user.Read("Framework Test Publisher/Framework Test/log.html");
        EXPECT_NE(file.find(base::WideToUtf8(base::EscapeHtml(L"Graphics refused: " + row.missing))), std::string::npos)
            << file;
        // "amaged" matches both "Damaged" and "damaged".
        EXPECT_EQ(hvtest::CountLogLinesWith(L"amaged"), 0) << "nothing is damaged";

        std::vector<std::wstring> boxes;
        // The box is replaced before TearDown because it appears only as the game ends; it records
        // caption and text and answers IDOK.
        application->mShowMessageBox = [&boxes](const std::wstring& text, const std::wstring& caption, UINT) {
            boxes.push_back(caption + L": " + text);
            return IDOK;
        };
        TearDown();
        ASSERT_EQ(boxes.size(), 1u) << "shown as the game ends";
        // The caption is "Error", and the text is the framework's refusal message for what was
        // missing.
        EXPECT_EQ(boxes[0], L"Error: " + framework::GraphicsRefusedMessage(row.missing));
        EXPECT_NE(boxes[0].find(L"It needs OpenGL 3.3"), std::wstring::npos);
    }
}

// --- Input routes ----------------------------------------------------------

// A start whose renderer failed never made the frame manager, yet the loop
// turn that follows pumps what the player did meanwhile: the mouse routes
// answer 0 as the key routes do.
TEST_F(ApplicationTest, MouseMessagesAfterAFailedRenderStartAreIgnored)
{
    // Both vertex processings fail, so no device or frame manager is made, yet the window exists
    // and receives messages.
    d3d9test::FailNextCalls("CreateDevice", 2, E_FAIL); // hardware and software vertex processing
    EXPECT_EQ(Start(DataRootArguments()), HV_FAIL);
    ASSERT_NE(application->mWindow, nullptr);
    ASSERT_EQ(application->mFrameManager, nullptr);

    const HWND hwnd = application->mWindow->GetHandle();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(hwnd->sdlWindow);
    wheel.wheel.y = 1;
    Push(testwin::Motion(hwnd, 20, 20));
    Push(testwin::Button(hwnd, true, SDL_BUTTON_LEFT, 20, 20));
    Push(testwin::Motion(hwnd, 30, 30)); // a drag
    Push(testwin::Button(hwnd, false, SDL_BUTTON_LEFT, 30, 30));
    Push(testwin::Button(hwnd, true, SDL_BUTTON_LEFT, 30, 30)); // a double click
    Push(testwin::Button(hwnd, false, SDL_BUTTON_LEFT, 30, 30));
    Push(wheel);
    // As the loop turns do: the window is no task of the tree, and the
    // application's own update pumps one message each.
    constexpr int kMessages = 7;
    // Each Update pumps one message, so seven calls consume the seven pushed events, none of which
    // may fail without a frame manager.
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(application->Update(0.016f), HV_OK);

    // Every route, the pointer ones included, which no message of this driver reaches.
    const input::Point at{20.0f, 20.0f};
    input::PointerRecord pointer{};
    pointer.position = at;
    // Every mouse and pointer route is called directly, and each must answer HV_OK with no frame
    // manager behind it.
    EXPECT_EQ(application->OnMouseDown(at, 1), HV_OK);
    EXPECT_EQ(application->OnMouseUp(at, 1), HV_OK);
    EXPECT_EQ(application->OnDoubleClick(at, 1), HV_OK);
    EXPECT_EQ(application->OnMouseMove(at), HV_OK);
    EXPECT_EQ(application->OnMouseDrag(at), HV_OK);
    EXPECT_EQ(application->OnMouseWheel(at, 120), HV_OK);
    EXPECT_EQ(application->OnPointerDown(pointer), HV_OK);
    EXPECT_EQ(application->OnPointerMove(pointer), HV_OK);
    EXPECT_EQ(application->OnPointerUp(pointer), HV_OK);
    EXPECT_EQ(application->OnPointerCancel(pointer), HV_OK);
}

TEST_F(ApplicationTest, KeyRoutesReachTheFocusListenerOrReturnZero)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    // Before the first frame the root board is not open: no active frame.
    EXPECT_EQ(application->OnKeyDown(65), HV_OK);
    EXPECT_EQ(Events(), (Strings{"configure", "init game", "board load"}));
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    Events().clear();

    RecordingBoard* board = application->mBoard;
    ASSERT_EQ(application->mFrameManager->GetActiveFrame(), board);
    EXPECT_EQ(application->OnKeyDown(65), HV_OK);
    EXPECT_EQ(application->OnKeyUp(65), HV_OK);
    EXPECT_EQ(application->OnChar(U'\u00e9'), HV_OK);
    // A failing listener's result is passed back unchanged by the key route.
    board->mKeyResult = HV_FAIL;
    EXPECT_EQ(application->OnKeyDown(66), HV_FAIL) << "the listener's result";
    board->mKeyResult = HV_OK;
    EXPECT_EQ(Events(), (Strings{"key down 65", "key up 65", "char 233", "key down 66"}));

    Events().clear();
    // A focus widget without a listener, and a null focus, both return HV_OK and record nothing.
    widget::Widget silent; // no listener
    board->mFocusWidget = &silent;
    EXPECT_EQ(application->OnKeyDown(1), HV_OK);
    board->mFocusWidget = nullptr;
    EXPECT_EQ(application->OnKeyUp(1), HV_OK);
    EXPECT_EQ(application->OnChar(U'x'), HV_OK);
    EXPECT_EQ(application->OnMouseLeave({10.0f, 10.0f}), HV_OK);
    EXPECT_TRUE(Events().empty());
    // Focus goes back to the board so the fixture's teardown sees the usual state.
    board->mFocusWidget = board;
}

TEST_F(ApplicationTest, WindowActivationReachesTheApplicationHooks)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    Events().clear();
    // The window's activation hooks are called directly and must reach the application in the same
    // order.
    application->mWindow->OnDeactivate();
    application->mWindow->OnActivate();
    EXPECT_EQ(Events(), (Strings{"deactivate", "activate"}));
}

// --- Root board ----------------------------------------------------------------

TEST_F(ApplicationTest, ReplacedRootBoardIsClosedAndDeletedAtTheNextUpdate)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    RecordingBoard* first = application->mBoard;
    // The load rectangle covers the whole 1366 x 768 window in logical coordinates: with a
    // 1024-wide logical area centred, (1366 - 1024) / 2 = 171 pixels lie to its left.
    EXPECT_EQ(first->mRectAtLoad[0], -171.0f);
    EXPECT_EQ(first->mRectAtLoad[1], 0.0f);
    EXPECT_EQ(first->mRectAtLoad[2], 1366.0f);
    EXPECT_EQ(first->mRectAtLoad[3], 768.0f);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    // FindFrame gives a board's index on the frame stack, or -1 when the board is absent.
    ASSERT_EQ(application->mFrameManager->FindFrame(first), 0);

    auto* second = new RecordingBoard;
    ASSERT_EQ(application->SetRootBoard(second), HV_OK);
    // SetRootBoard does not delete the old board; the next Frame closes and deletes it.
    EXPECT_EQ(RecordingBoard::sDestroyed, 0);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    EXPECT_EQ(RecordingBoard::sDestroyed, 1);
    EXPECT_EQ(application->mFrameManager->GetStack().size(), 1u);
    EXPECT_EQ(application->mFrameManager->FindFrame(second), 0);
}

TEST_F(ApplicationTest, BoardWhoseLoadFailsIsNotOpenedAndIsDeletedOnce)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    auto* failing = new RecordingBoard;
    failing->mLoadResult = HV_FAIL;
    EXPECT_EQ(application->SetRootBoard(failing), HV_FAIL);
    // A board whose load failed still becomes mRootBoard, but it is never put on the frame stack.
    EXPECT_EQ(application->mRootBoard, failing);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    EXPECT_EQ(RecordingBoard::sDestroyed, 1) << "the previous board";
    EXPECT_EQ(application->mFrameManager->FindFrame(failing), -1);

    // Replacing it deletes it at once: the frame manager never knew it.
    auto* next = new RecordingBoard;
    ASSERT_EQ(application->SetRootBoard(next), HV_OK);
    // A board the frame manager never held is deleted as soon as it is replaced, and the next
    // frame deletes nothing more.
    EXPECT_EQ(RecordingBoard::sDestroyed, 2);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    EXPECT_EQ(RecordingBoard::sDestroyed, 2);

    // And one still the root at the end goes with the application.
    auto* last = new RecordingBoard;
    last->mLoadResult = HV_FAIL;
    EXPECT_EQ(application->SetRootBoard(last), HV_FAIL);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    // The frame closes and deletes the board that was open, while the failed last board waits for
    // TearDown.
    EXPECT_EQ(RecordingBoard::sDestroyed, 3) << "the open board, closed";
    TearDown();
    EXPECT_EQ(RecordingBoard::sDestroyed, 4);
}

// --- Pictures -----------------------------------------------------------------

TEST_F(ApplicationTest, ImageLayerStandsAtItsLayersOriginAndFailuresMakeNothing)
{
    // A 4 x 2 PNG of one colour serves both as the layer "button", placed at 30, 40 by layers.xml,
    // and as a plain picture.
    const fixtures::Bytes png = fixtures::MakePng(4, 2, std::vector<uint32_t>(8, 0xFF112233u));
    const std::string pngBytes(png.begin(), png.end());
    data.Write("ui/layers.xml", "<Layers><Layer name=\"button\" x=\"30\" y=\"40\" width=\"4\" height=\"2\" "
                                "ind=\"1\"/></Layers>");
    data.Write("ui/button.png", pngBytes);
    data.Write("pictures/plain.png", pngBytes);
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->OpenImageContainer(L"ui"));
    ASSERT_NE(container, nullptr);

    layer::ImageLayer* made = nullptr;
    base::ImageInfo info;
    ASSERT_EQ(application->CreateImageLayer(L"button", container.get(), &made, &info), HV_OK);
    // The layer made for the test is owned here, and it owns its image.
    std::unique_ptr<layer::ImageLayer> owned(made);
    EXPECT_FLOAT_EQ(made->mPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(made->mPosition.y, 40.0f);
    EXPECT_TRUE(made->mHitRectEnabled);
    EXPECT_TRUE(made->OwnsImage());
    EXPECT_FLOAT_EQ(made->GetWidth(), 4.0f);
    EXPECT_FLOAT_EQ(info.x, 30.0f);
    EXPECT_EQ(info.name, L"button");

    layer::ImageLayer* none = nullptr;
    // An unknown name fails and leaves the out pointer null.
    EXPECT_NE(application->CreateImageLayer(L"missing", container.get(), &none, nullptr), HV_OK);
    EXPECT_EQ(none, nullptr);

    // The name is given without the .png extension that the file carries.
    std::unique_ptr<render::Image> plain(application->LoadImage(L"pictures/plain", nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetWidth(), 4);
    EXPECT_EQ(application->LoadImage(L"pictures/missing", nullptr), nullptr);
    // A name that the container lacks gives null, just as a missing plain file does.
    EXPECT_EQ(application->LoadImage(L"missing", container.get()), nullptr);
}

// --- Display modes --------------------------------------------------------------

class CountingListener : public framework::ScreenModeListener
{
public:
    // Keeps every windowed value notified, in order.
    void OnScreenModeChanged(const bool& windowed) override { seen.push_back(windowed); }
    std::vector<bool> seen;
};

// The log lines a screen-mode switch may write; LogLinesAmong keeps only these, in the order they
// were logged.
const std::vector<std::wstring> kSwitchLines = {L"mRender->PrepareSwitchScreenMode()\n", L"SwitchWindowMode(false)\n",
                                                L"mRender->SwitchScreenMode()\n", L"mWindow->SetWindowedSize()\n",
                                                L"SwitchWindowMode(true)\n"};

TEST_F(ApplicationTest, AltEnterSwitchesToFullScreenAndBack)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    CountingListener listener;
    framework::ScreenModeListeners::Instance()->Register(&listener);
    ASSERT_EQ(Pump(3), HV_OK);
    ASSERT_TRUE(application->mWindow->mWindowed);
    EXPECT_EQ(application->mTarget, nullptr);

    const HWND hwnd = application->mWindow->GetHandle();
    // Alt down, Return down with Alt held, then both released, followed by twelve pumps to drain
    // them.
    auto altEnter = [&] {
        Push(testwin::Key(hwnd, true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
        Push(testwin::Key(hwnd, true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
        Push(testwin::Key(hwnd, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
        Push(testwin::Key(hwnd, false, SDL_SCANCODE_LALT, SDLK_LALT));
        ASSERT_EQ(Pump(12), HV_OK);
    };
    altEnter();
    EXPECT_EQ(LogLinesAmong(kSwitchLines), (std::vector<std::wstring>{L"mRender->PrepareSwitchScreenMode()\n",
                                                                       L"SwitchWindowMode(false)\n",
                                                                       L"mRender->SwitchScreenMode()\n"}));
    EXPECT_FALSE(application->mWindow->mWindowed);
    // A 1080-pixel-tall screen maps 768 logical rows, so the target is 1920 * 768 / 1080, about
    // 1365.3, giving 1365 pixels wide; the map offset is (1365 - 1024) / 2 = 170.5, and it is
    // drawn about the centre x of 960.
    ASSERT_NE(application->mTarget, nullptr) << "1080 pixels are taller than the logical height";
    EXPECT_EQ(application->mTarget->GetPixelWidth(), 1365u);
    EXPECT_FLOAT_EQ(application->mTarget->GetMapOffsetX(), 170.5f);
    EXPECT_FLOAT_EQ(application->mTargetDrawX, 960.0f);
    EXPECT_EQ(listener.seen, std::vector<bool>{false});

    frameworktest::LogLines().clear();
    altEnter();
    EXPECT_EQ(LogLinesAmong(kSwitchLines),
              (std::vector<std::wstring>{L"mRender->PrepareSwitchScreenMode()\n", L"mWindow->SetWindowedSize()\n",
                                         L"mRender->SwitchScreenMode()\n", L"SwitchWindowMode(true)\n"}));
    EXPECT_TRUE(application->mWindow->mWindowed);
    EXPECT_EQ(application->mTarget, nullptr);
    // Back in windowed mode the framed window is 1366 x 798 and the render offset is again 171.
    EXPECT_EQ(application->mWindow->mWindowWidth, 1366);
    EXPECT_EQ(application->mWindow->mWindowHeight, 798);
    EXPECT_FLOAT_EQ(application->mRender->GetOffsetX(), 171.0f);
    EXPECT_EQ(listener.seen, (std::vector<bool>{false, true}));
    framework::ScreenModeListeners::Instance()->Unregister(&listener);
}

TEST_F(ApplicationTest, AWindowComesBackCentredFromAFullScreenStart)
{
    // The window starting windowed takes: the framed 1366 x 798 centred in the
    // 1920 x 1040 work area below a 40-pixel panel.
    constexpr LONG kLeft = (1920 - 1366) / 2;
    // kLeft is 277, and kTop is 40 + 121 + 30 = 191, the 30 being 798 - 768, the framed height
    // above the client area that ClientToScreen measures from.
    constexpr LONG kTop = 40 + (1040 - 798) / 2 + 30;
    TestApplication::sStartWindowed = false;
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_FALSE(application->mWindow->mWindowed);
    // Two rounds show that the second return to windowed mode is centred as well.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(application->SwitchScreenMode(), HV_OK);
        ASSERT_TRUE(application->mWindow->mWindowed);
        POINT origin{0, 0};
        ClientToScreen(application->mWindow->GetHandle(), &origin);
        EXPECT_EQ(origin.x, kLeft) << "round " << round;
        EXPECT_EQ(origin.y, kTop) << "round " << round;
        ASSERT_EQ(application->SwitchScreenMode(), HV_OK);
    }
}

TEST_F(ApplicationTest, WindowThatDoesNotFitFallsBackAndASwitchToWindowedDoesNothing)
{
    // On a monitor too small for the framed window, even a windowed start falls back to full
    // screen.
    SupplyMonitor(1366, 768, 728);
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    EXPECT_FALSE(application->mWindow->mWindowed);
    EXPECT_TRUE(application->WindowDoesNotFitWorkArea());
    CountingListener listener;
    framework::ScreenModeListeners::Instance()->Register(&listener);
    frameworktest::LogLines().clear();
    const int width = application->mWindow->mWindowWidth;
    // The switch reports HV_OK but does nothing: no switch lines, no size change and no listener
    // call.
    EXPECT_EQ(application->SwitchScreenMode(), HV_OK);
    EXPECT_TRUE(LogLinesAmong(kSwitchLines).empty());
    EXPECT_FALSE(application->mWindow->mWindowed);
    EXPECT_EQ(application->mWindow->mWindowWidth, width);
    EXPECT_TRUE(listener.seen.empty());
    framework::ScreenModeListeners::Instance()->Unregister(&listener);
}

TEST_F(ApplicationTest, FailedResetIsReturnedBySwitchScreenMode)
{
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    // A single failing device Reset makes SwitchScreenMode return a failure.
    d3d9test::FailNextCalls("Reset", 1, E_FAIL);
    EXPECT_NE(application->SwitchScreenMode(), HV_OK);
}

// A full-screen 1920 x 1080 picture: the logical rectangle fills the middle
// 1440 pixels, and a click there reaches the board at logical coordinates.
TEST_F(ApplicationTest, PictureAndPointerAgree)
{
    TestApplication::sStartWindowed = false;
    // The board is filled with a colour the pixel checks expect as 0xFF00FF.
    TestApplication::sFillBoard = true;
    ASSERT_EQ(Start(DataRootArguments()), HV_OK);
    ASSERT_NE(application->mTarget, nullptr);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);
    ASSERT_EQ(application->Frame(0.016f), HV_OK);

    auto* render = static_cast<render::RenderDX9*>(application->mRender);
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(d3d9test::ReadPixels(render->GetBackBuffer(), pixels, width, height));
    ASSERT_EQ(width, 1920u);
    ASSERT_EQ(height, 1080u);
    // Masks away the top byte so that only the colour is compared.
    auto at = [&](int x, int y) { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; };
    const uint32_t fill = 0xFF00FF;
    // At the top, middle and bottom rows, columns just outside and inside each edge of the middle
    // 1440 pixels, whose left edge is (1920 - 1440) / 2 = 240 and right edge 1680, must be black
    // outside and fill inside.
    for (int y : {2, 540, 1077})
    {
        EXPECT_EQ(at(236, y), 0u) << y;
        EXPECT_EQ(at(244, y), fill) << y;
        EXPECT_EQ(at(1675, y), fill) << y;
        EXPECT_EQ(at(1684, y), 0u) << y;
    }

    const HWND hwnd = application->mWindow->GetHandle();
    // A click at the screen centre 960, 540 must reach the board at the logical centre 512, 384,
    // to within half a pixel.
    Push(testwin::Button(hwnd, true, SDL_BUTTON_LEFT, 960, 540));
    Push(testwin::Button(hwnd, false, SDL_BUTTON_LEFT, 960, 540));
    Events().clear();
    ASSERT_EQ(Pump(4), HV_OK);
    ASSERT_NE(std::find(Events().begin(), Events().end(), "board press 1"), Events().end());
    EXPECT_NEAR(application->mBoard->mLastPress.x, 512.0f, 0.5f);
    EXPECT_NEAR(application->mBoard->mLastPress.y, 384.0f, 0.5f);
}
} // namespace
