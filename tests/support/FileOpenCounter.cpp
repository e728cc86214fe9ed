#include "support/FileOpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace hvtest
{
FileOpenCounter::FileOpenCounter(const std::filesystem::path& folder, std::string file)
    : mWatch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , mFile(std::move(file))
{
    // Closes are watched too: the kernel merges an event into the same one
    // before it while that one is unread, and a close lies between two opens.
    inotify_add_watch(mWatch, folder.c_str(), IN_OPEN | IN_CLOSE);
}

FileOpenCounter::~FileOpenCounter() { close(mWatch); }

int FileOpenCounter::Opens()
{
    alignas(inotify_event) char events[4096];
    for (ssize_t length; (length = read(mWatch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if ((event->mask & IN_OPEN) && event->len > 0 && mFile == event->name)
                ++mOpens;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    return mOpens;
}
} // namespace hvtest
