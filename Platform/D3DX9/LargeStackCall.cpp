/*
 * Starts one pthread with the given stack size, passes it the work through its void pointer
 * argument, and joins it, so the caller waits until the work has run.
 */
#include "Platform/D3DX9/LargeStackCall.h"

#include <pthread.h>

namespace d3dx9 {

namespace {

void* RunWork(void* work)
{
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

} // namespace

bool RunOnLargeStack(const std::function<void()>& work, size_t stackBytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool started =
        pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
        pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    // The thread holds a pointer to the caller's work, so the call returns only after the join.
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

} // namespace d3dx9
