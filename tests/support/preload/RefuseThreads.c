/* Put before the system's thread library (LD_PRELOAD), it refuses threads as
 * a container's limit of tasks or a seccomp filter does, whatever the limits
 * of processes say: every pthread_create after the first
 * HV_THREADS_ALLOWED (none when unset) fails with EAGAIN. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_long made;

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    static CreateFunction real;
    if (!real)
        real = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
    const char* allowed = getenv("HV_THREADS_ALLOWED");
    const long count = allowed ? atol(allowed) : 0;
    if (!real || atomic_fetch_add(&made, 1) >= count)
        return EAGAIN;
    return real(thread, attributes, start, argument);
}
