/*
 * Tests MainLog and its outputs: the head, greeting and goodbye each output gets, and the html and
 * plain forms of LogMessage entries with styles and % arguments. They also cover the UTF-8 file
 * output, with its CR LF line ends and its refusal of FIFOs, folders and links, plus
 * Application::InitLogFile and the debug output. The log takes outputs by pointer and deletes them
 * at teardown, which CaptureOutput counts through mDeleted. An entry is written when its
 * LogMessage is destroyed, so every check follows the end of the entry's scope.
 */
#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/LogUtf8File.h"
#include "Core/Base/SingletoneRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <variant>
#include <vector>

namespace
{
// Keeps what it is given; counts its deletion.
class CaptureOutput : public base::LogOutput
{
public:
    // The vector must outlive the output, which the log may keep until teardown; the counter may
    // be null.
    CaptureOutput(std::vector<std::wstring>* texts, int* deleted = nullptr) : mTexts(texts), mDeleted(deleted) {}
    ~CaptureOutput() override
    {
        if (mDeleted != nullptr)
            ++*mDeleted;
    }
    void Write(const std::wstring& text) override { mTexts->push_back(text); }

private:
    std::vector<std::wstring>* mTexts;
    int* mDeleted;
};

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { base::testing::TeardownSingletonsNow(); }
    void TearDown() override { base::testing::TeardownSingletonsNow(); }

    // The vectors are cleared after the outputs are added, so only what follows the head and
    // greeting is compared.
    base::MainLog& Attach()
    {
        base::MainLog& log = *base::MainLog::Instance();
        log.AddHtmlOutput(new CaptureOutput(&mHtml, &mDeleted));
        log.AddTextOutput(new CaptureOutput(&mText, &mDeleted));
        mHtml.clear();
        mText.clear();
        return log;
    }

    std::vector<std::wstring> mHtml;
    std::vector<std::wstring> mText;
    int mDeleted = 0;
};

TEST_F(LogTest, OutputsGetHeadGreetingAndGoodbye)
{
    std::vector<std::wstring>& html = mHtml;
    std::vector<std::wstring>& text = mText;
    int& deleted = mDeleted;
    base::MainLog::Instance()->AddHtmlOutput(new CaptureOutput(&html, &deleted));
    base::MainLog::Instance()->AddTextOutput(new CaptureOutput(&text, &deleted));
    ASSERT_EQ(html.size(), 1u);
    // 582 wide characters, with nine LF line ends; the file test below reuses the count.
    EXPECT_EQ(html[0].size(), 582u);
    EXPECT_EQ(html[0],
              L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta "
              L"http-equiv=Content-Language content=ru><style>\n"
              L"body {font-family:verdana;}\n"
              L"hr { size:1px;color:000000 }\n"
              L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;background:"
              L"#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
              L"span.info { color:000000; }\n"
              L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
              L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
              L"</style></head>\n"
              L"<body>\n");
    EXPECT_EQ(text, std::vector<std::wstring>{L"log initialized\n"});
    base::testing::TeardownSingletonsNow();
    EXPECT_EQ(html.back(), L"</body></html>");
    EXPECT_EQ(text.back(), L"log terminated\n");
    // Teardown writes the goodbye to each output, then deletes both.
    EXPECT_EQ(deleted, 2);
}

using Arg = std::variant<int32_t, uint32_t, float, std::wstring>;

struct Case
{
    const char* name;
    const wchar_t* format;
    std::vector<Arg> args;
    std::optional<base::LogBlockStyle> style;
    std::wstring html, text;
};

TEST_F(LogTest, EntriesTable)
{
    // Html escapes <, >, & and " in both the format and the values, while the plain output keeps
    // them. A default style still gives a div with an empty class, and no style gives no div.
    // "%d,%d,%d;" with one argument gives "1,,%d;": the second conversion becomes empty and the
    // third stays as written. Extra arguments are dropped. "%5.2f" pads 2.5 to " 2.50", hence the
    // two spaces after 7.
    const Case cases[] = {
        {"default style", L"RenderDX9::ResetDevice()\n", {}, base::LogBlockStyle(),
         L"<div class=\"\">RenderDX9::ResetDevice()\n</div>", L"RenderDX9::ResetDevice()\n"},
        {"block style", L"Trying to Load already loaded resource '%s'.\n", {std::wstring(L"a<b&c")},
         base::LogBlockStyle::Block(),
         L"<div class=\"block\">Trying to Load already loaded resource 'a&lt;b&amp;c'.\n</div>",
         L"Trying to Load already loaded resource 'a<b&c'.\n"},
        {"named style", L"x", {}, base::LogBlockStyle(L"error"), L"<div class=\"error\">x</div>", L"x"},
        // A name read from a file never becomes markup of the page.
        {"markup in a value", L"profile %s\n", {std::wstring(L"<img src=x onerror=alert(2)>")}, base::LogBlockStyle(),
         L"<div class=\"\">profile &lt;img src=x onerror=alert(2)&gt;\n</div>", L"profile <img src=x onerror=alert(2)>\n"},
        {"markup in the format", L"\"<script>\" & %s", {std::wstring(L"\"</div>\"")}, std::nullopt,
         L"&quot;&lt;script&gt;&quot; &amp; &quot;&lt;/div&gt;&quot;", L"\"<script>\" & \"</div>\""},
        {"no style", L"n=%d", {int32_t(-4)}, std::nullopt, L"n=-4", L"n=-4"},
        {"fewer arguments", L"%d,%d,%d;", {int32_t(1)}, std::nullopt, L"1,,%d;", L"1,,%d;"},
        {"extra arguments", L"%d.", {int32_t(1), int32_t(2), std::wstring(L"x")}, std::nullopt, L"1.", L"1."},
        {"all kinds", L"%u %5.2f %x %s", {uint32_t(7), 2.5f, int32_t(255), std::wstring(L"\u0416")},
         std::nullopt, L"7  2.50 ff \u0416", L"7  2.50 ff \u0416"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, so the outputs from the last case are gone.
        base::testing::TeardownSingletonsNow();
        mDeleted = 0;
        base::MainLog& log = Attach();
        {
            base::LogMessage entry(log, c.format, __FILE__, __TIMESTAMP__, __PRETTY_FUNCTION__, __LINE__);
            if (c.style)
                entry.SetStyle(*c.style);
            for (const Arg& arg : c.args)
                std::visit([&entry](const auto& value) { entry % value; }, arg);
            EXPECT_TRUE(mHtml.empty()); // written when the entry goes
        }
        EXPECT_EQ(mHtml, std::vector<std::wstring>{c.html});
        EXPECT_EQ(mText, std::vector<std::wstring>{c.text});
    }
}

TEST_F(LogTest, StylesNestAndCallSiteIsKept)
{
    base::MainLog& log = Attach();
    {
        auto entry = std::make_unique<base::LogMessage>(log, std::wstring(L"t"), "file.cpp", "Thu Dec 10", "void f()", 12);
        // Two styles nest: the last write ends with a closing div for each.
        entry->SetStyle(base::LogBlockStyle(L"inner")).SetStyle(base::LogBlockStyle::Block());
        EXPECT_STREQ(entry->GetFile(), "file.cpp");
        EXPECT_STREQ(entry->GetFunction(), "void f()");
        EXPECT_EQ(entry->GetLine(), 12);
    }
    EXPECT_EQ(mHtml.back(), L"<div class=\"block\">t</div></div>");
    EXPECT_EQ(mText.back(), L"t");

    const std::string longName(5000, 'f');
    // A null timestamp reads back as an empty string.
    base::LogMessage cut(log, L"", longName.c_str(), nullptr, longName.c_str(), 1);
    // The file name is cut to 255 characters and the function to 2047.
    EXPECT_EQ(std::string(cut.GetFile()), longName.substr(0, 255));
    EXPECT_EQ(std::string(cut.GetFunction()), longName.substr(0, 2047));
    EXPECT_STREQ(cut.GetTimestamp(), "");
}

// What the system's own entries look like in "log.html": each one div, its
// class chosen by its maker, the bare text on the plain output.
TEST_F(LogTest, EveryEntryReachesTheFileInOneDiv)
{
    struct FileCase
    {
        const char* name;
        void (*write)();
        std::string file;
        std::wstring text;
    };
    // An HV_LOG entry is a temporary, written at the end of its statement. In the file each LF
    // becomes CR LF, while the plain output keeps LF.
    const FileCase cases[] = {
        {"ordinary, unstyled by its maker", [] { HV_LOG(L"RenderDX9::ResetDevice()\n"); },
         "<div class=\"\">RenderDX9::ResetDevice()\r\n</div>", L"RenderDX9::ResetDevice()\n"},
        {"ordinary with arguments", [] { HV_LOG(L"spot %d: no picture for type %d\n") % int32_t(3) % int32_t(7); },
         "<div class=\"\">spot 3: no picture for type 7\r\n</div>", L"spot 3: no picture for type 7\n"},
        {"default style named by its maker", [] { HV_LOG(L"Could not save the profiles.\n").SetStyle(base::LogBlockStyle()); },
         "<div class=\"\">Could not save the profiles.\r\n</div>", L"Could not save the profiles.\n"},
        {"resource warning",
         [] {
             HV_LOG(L"Trying to Load already loaded resource '%s'.\n").SetStyle(base::LogBlockStyle::Block()) %
                 std::wstring(L"snd");
         },
         "<div class=\"block\">Trying to Load already loaded resource 'snd'.\r\n</div>",
         L"Trying to Load already loaded resource 'snd'.\n"},
        {"other class", [] { HV_LOG(L"x\n").SetStyle(base::LogBlockStyle(L"error")); }, "<div class=\"error\">x\r\n</div>",
         L"x\n"},
        {"a once-per-point line", [] { HV_LOG(L"new nq point (%g, %g)#%d!\n") % 60.0f % 380.0f % int32_t(1); },
         "<div class=\"\">new nq point (60, 380)#1!\r\n</div>", L"new nq point (60, 380)#1!\n"},
    };
    hvtest::TempDir dir;
    const std::string path = dir / "log.html";
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        base::testing::TeardownSingletonsNow();
        base::MainLog::Instance()->AddHtmlOutput(new base::LogUtf8File(std::wstring(path.begin(), path.end())));
        base::MainLog::Instance()->AddTextOutput(new CaptureOutput(&mText));
        // The file's length after the head, so only the entry itself is compared.
        const size_t head = hvtest::TempDir::ReadFile(path).size();
        mText.clear();
        c.write();
        EXPECT_EQ(hvtest::TempDir::ReadFile(path).substr(head), c.file);
        EXPECT_EQ(mText, std::vector<std::wstring>{c.text});
    }
}

TEST_F(LogTest, NoOutputsWriteNothingAndLateOutputsMissTheEntry)
{
    base::MainLog& log = *base::MainLog::Instance();
    {
        // With no outputs, the entry goes nowhere.
        HV_LOG(L"nobody %d") % int32_t(1);
    }
    {
        auto entry = HV_LOG(L"early");
        // An output added while the entry lives gets only its greeting, not the entry.
        log.AddTextOutput(new CaptureOutput(&mText));
    }
    EXPECT_EQ(mText, std::vector<std::wstring>{L"log initialized\n"});
}

TEST_F(LogTest, Utf8FileHoldsCrLfAndIsRewrittenAtEveryStart)
{
    hvtest::TempDir dir;
    const std::string path = dir / "log.html";
    const std::wstring wpath(path.begin(), path.end());
    hvtest::TempDir::WriteFile(path, "old contents that must go");
    base::MainLog::Instance()->AddHtmlOutput(new base::LogUtf8File(wpath));
    HV_LOG(L"\u0416 %d\n").SetStyle(base::LogBlockStyle()) % int32_t(5);
    const std::string during = hvtest::TempDir::ReadFile(path);
    EXPECT_NE(during.find("charset=utf-8\">"), std::string::npos);
    // The entry is in the file while the log is still open, right after the head.
    EXPECT_NE(during.find("<body>\r\n<div class=\"\">\xD0\x96 5\r\n</div>"), std::string::npos); // flushed at once
    EXPECT_EQ(during.find("old contents"), std::string::npos);
    // Line ends became CR LF, so no two LFs stand together.
    EXPECT_EQ(during.find("\n\n"), std::string::npos);
    base::testing::TeardownSingletonsNow();
    const std::string after = hvtest::TempDir::ReadFile(path);
    EXPECT_EQ(after.substr(after.size() - 14), "</body></html>");

    base::MainLog::Instance()->AddHtmlOutput(new base::LogUtf8File(wpath));
    base::testing::TeardownSingletonsNow();
    // A start with no entries leaves the head, plus one CR for each of its nine lines, and the
    // 14-character end.
    EXPECT_EQ(hvtest::TempDir::ReadFile(path).size(), 582u + 9 + 14); // head with CR LF, then the end
}

TEST_F(LogTest, UnopenableFileWritesNothing)
{
    hvtest::TempDir dir;
    const std::string path = dir / "missing/log.html";
    // The parent folder does not exist, so the file cannot be opened and the write is dropped.
    base::LogUtf8File file(std::wstring(path.begin(), path.end()));
    file.Write(L"text\n");
    EXPECT_FALSE(hvtest::TempDir::Exists(path));
}

// Only a regular file becomes the log file: a FIFO nobody reads would hold the
// game at its start for good, one somebody reads would take the log away, a
// folder is no log (a link, to a device or anything, is replaced: below). The log then has no file, and the debugger
// output says so. Each case runs in a child that a hang would end.
TEST_F(LogTest, OnlyARegularFileBecomesTheLogFile)
{
    // An alarm after this many seconds ends a child that hangs, and the case then fails instead of
    // waiting.
    constexpr unsigned kSecondsAllowed = 5;
    hvtest::TempDir dir;
    const std::string path = dir / "log.html";
    int reader = -1;
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO nobody reads", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a FIFO being read",
         [&] {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             // Opened without blocking, so the test itself does not wait for a writer.
             reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         }},
        {"a folder", [&] { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make();
        // Each case runs in a child, which must exit 0 and print the message to standard error.
        EXPECT_EXIT(
            {
                ::alarm(kSecondsAllowed);
                base::LogUtf8File file(std::wstring(path.begin(), path.end()));
                file.Write(L"text\n");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "log.html is not a regular file: the log goes to the debugger output only");
        if (reader >= 0)
            ::close(std::exchange(reader, -1));
    }
}

// The log never writes through a link, nor into a file also named elsewhere
// (a hard link): the file it names, wherever it is, stays as it was, and a
// file of the log's own takes the link's place.
TEST_F(LogTest, ALinkInPlaceOfTheLogFileIsReplacedByAFile)
{
    hvtest::TempDir dir;
    hvtest::TempDir elsewhere;
    const std::string path = dir / "log.html";
    const std::string kept = elsewhere / "notes.txt";
    struct Case
    {
        const char* what;
        std::string target;
        bool hard;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", kept, false},
        {"a link to a device", "/dev/null", false},
        {"a link to nothing", elsewhere / "none.txt", false},
        {"a hard link to a file elsewhere", kept, true},
    };
    for (const auto& [what, target, hard] : cases)
    {
        SCOPED_TRACE(what);
        hvtest::TempDir::WriteFile(kept, "the player's notes");
        // The link is made anew for each case, and the kept file is rewritten above so each case
        // checks it afresh.
        std::filesystem::remove(path);
        if (hard)
            std::filesystem::create_hard_link(target, path);
        else
            std::filesystem::create_symlink(target, path);
        {
            base::LogUtf8File file(std::wstring(path.begin(), path.end()));
            file.Write(L"text\n");
        }
        // symlink_status looks at the path itself, so this proves a link no longer stands there.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(hvtest::TempDir::ReadFile(path), "text\r\n");
        EXPECT_EQ(hvtest::TempDir::ReadFile(kept), "the player's notes");
        // Nothing was created where the dangling link pointed.
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "none.txt"));
    }
}

TEST_F(LogTest, InitLogFileNamesTheFileOnlyOnThePlainOutput)
{
    hvtest::TempDir dir;
    const std::wstring folder = std::wstring(dir.Path().wstring()) + L"/";
    std::vector<std::wstring>& text = mText;
    base::MainLog::Instance()->AddTextOutput(new CaptureOutput(&text));
    app::Application* application = app::Application::Instance();
    EXPECT_EQ(application->InitLogFile(folder), HV_OK);
    EXPECT_EQ(application->mLogFolder, folder);
    // The first line is the greeting; the second names the file in "path(0): text" form.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[1], folder + L"log.html(0): Html log file\n");
    ASSERT_EQ(base::MainLog::Instance()->HtmlOutputs().size(), 1u);
    const std::string file = hvtest::TempDir::ReadFile(dir / "log.html");
    // The file holds the head but not the naming line.
    EXPECT_EQ(file.find("Html log file"), std::string::npos);
    EXPECT_NE(file.find("<body>"), std::string::npos);
}

TEST_F(LogTest, DebugOutputWritesTheBareTextToStandardError)
{
    base::LogDebugOutput output;
    ::testing::internal::CaptureStderr();
    // The wide text reaches standard error encoded as UTF-8.
    output.Write(L"a \u0416\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a \xD0\x96\n");
}

// Tells which types the % of LogMessage accepts.
template <class T>
concept Loggable = requires(base::LogMessage& m, T v) { m % v; };
static_assert(Loggable<int32_t> && Loggable<uint32_t> && Loggable<float> && Loggable<std::wstring>);
// Only the four exact types are accepted, so arguments are cast to int32_t and the like, as the
// tests above do.
static_assert(!Loggable<long> && !Loggable<unsigned long> && !Loggable<long long> && !Loggable<double>);
} // namespace
