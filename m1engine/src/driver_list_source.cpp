/*
 * Finds the driver list, reads it together with the music pack list beside it, and can do that
 * reading ahead of time on a worker thread. A preload parks a future and its path in one slot
 * guarded by a mutex. A later take moves the future out and uses it only when the paths match,
 * else it reads the files itself.
 */
#include "driver_list_source.h"

#include "m1engine_preload.h"

#include <climits>
#include <cstdlib>
#include <future>
#include <mutex>
#include <unistd.h>

namespace vornel::m1 {

namespace {

struct Preload {
    std::mutex mutex;
    std::string path;
    std::future<DriverList> list;
};

Preload& PendingPreload() {
    // A read still running when the program ends is waited for by the
    // future's destructor; it touches nothing else.
    static Preload preload;
    return preload;
}

} // namespace

std::string DriverListPath() {
    if (const char* path = std::getenv("M1ENGINE_DRIVER_LIST"); path && *path)
        return path;
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating null, so the string is built from the returned length.
    std::string folder(executable, static_cast<std::size_t>(length));
    // Keeps the slash: /opt/m1/player becomes /opt/m1/.
    folder.erase(folder.find_last_of('/') + 1);
    return folder + "m1drivers.ini";
}

std::string PackListPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "m1packs.ini";
}

DriverList LoadDriverLists(const std::string& path) {
    DriverList list = LoadDriverList(path);
    const std::string packs = PackListPath(path);
    AppendPackGames(list, LoadDriverList(packs), packs);
    return list;
}

void PreloadDriverList() {
    Preload& preload = PendingPreload();
    const std::lock_guard<std::mutex> lock(preload.mutex);
    if (preload.list.valid())
        return;
    preload.path = DriverListPath();
    preload.list = std::async(std::launch::async, [path = preload.path] { return LoadDriverLists(path); });
}

DriverList TakeDriverList(const std::string& path) {
    Preload& preload = PendingPreload();
    std::future<DriverList> list;
    bool samePath = false;
    {
        const std::lock_guard<std::mutex> lock(preload.mutex);
        // Moving the future out empties the slot, so a later preload can start. The wait in get()
        // comes after the lock is released.
        list = std::move(preload.list);
        samePath = preload.path == path;
    }
    if (list.valid() && samePath)
        return list.get();
    // A preload of another list is dropped (its destructor waits for it).
    return LoadDriverLists(path);
}

} // namespace vornel::m1

void m1engine_preload_driver_list(void) {
    vornel::m1::PreloadDriverList();
}
