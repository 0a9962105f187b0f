/*
 * Keeps the lock count and the per-user flag in atomics for the whole process, and finds the
 * library's own file from the address of one of its functions.
 */
#include "shellext/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <atomic>

namespace shellext {

namespace {
std::atomic<long> lockCount{0};
std::atomic<bool> perUser{false};
}  // namespace

void ModuleLock() { lockCount.fetch_add(1); }
void ModuleUnlock() { lockCount.fetch_sub(1); }
long ModuleLockCount() { return lockCount.load(); }

void SetPerUserRegistration() { perUser.store(true); }
bool PerUserRegistration() { return perUser.load(); }

std::string ThisLibraryPath() {
    Dl_info info{};
    // dladdr on a function in this library names the file that holds it; if it fails, the result
    // is an empty string.
    if (!dladdr(reinterpret_cast<void*>(&ThisLibraryPath), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return info.dli_fname;
    return resolved;
}

}  // namespace shellext
