#include "engine/engine_library.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <m1engine_preload.h>

#include <cstring>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcEngineLibrary, "vornel.engine.library")

namespace vornel {

namespace {

template <typename Function> bool Resolve(void* handle, const char* name, Function& target) {
    void* symbol = dlsym(handle, name);
    // dlsym hands back an object pointer; POSIX guarantees that it holds a
    // function address of the same size, so copy its bits.
    static_assert(sizeof(symbol) == sizeof(target));
    std::memcpy(&target, &symbol, sizeof(target));
    return symbol != nullptr;
}

// An engine library in the program folder wins over one shipped beside the
// executable; empty when there is none.
QString ExternalEnginePath(const ProgramFolders& folders) {
    for (const QString& folder : {folders.program, folders.shipped}) {
        const QString path = folder + QStringLiteral("libm1.so");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The built-in engine reads the driver list beside the executable unless
// told otherwise; one in the program folder comes first.
void PointBuiltInEngineAtDriverList(const ProgramFolders& folders) {
    const QString driverList = folders.program + QStringLiteral("m1drivers.ini");
    if (folders.program != folders.shipped && QFileInfo::exists(driverList) &&
        qEnvironmentVariableIsEmpty("M1ENGINE_DRIVER_LIST"))
        qputenv("M1ENGINE_DRIVER_LIST", QFile::encodeName(driverList));
}

} // namespace

void EngineLibrary::StartReadingDriverList(const ProgramFolders& folders) {
    if (!ExternalEnginePath(folders).isEmpty())
        return;
    PointBuiltInEngineAtDriverList(folders);
    m1engine_preload_driver_list();
}

EngineApi EngineLibrary::BuiltIn() {
    EngineApi api;
    api.init = &m1snd_init;
    api.shutdown = &m1snd_shutdown;
    api.run = &m1snd_run;
    api.setoption = &m1snd_setoption;
    api.get_info_int = &m1snd_get_info_int;
    api.get_info_str = &m1snd_get_info_str;
    api.set_info_int = &m1snd_set_info_int;
    api.set_info_str = &m1snd_set_info_str;
    return api;
}

EngineLibrary::EngineLibrary(const ProgramFolders& folders) {
    const QString path = ExternalEnginePath(folders);
    if (!path.isEmpty()) {
        handle_ = dlopen(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            qCWarning(lcEngineLibrary) << "cannot load" << path << dlerror();
        } else {
            EngineApi loaded;
            const bool all =
                Resolve(handle_, "m1snd_init", loaded.init) && Resolve(handle_, "m1snd_shutdown", loaded.shutdown) &&
                Resolve(handle_, "m1snd_run", loaded.run) && Resolve(handle_, "m1snd_setoption", loaded.setoption) &&
                Resolve(handle_, "m1snd_get_info_int", loaded.get_info_int) &&
                Resolve(handle_, "m1snd_get_info_str", loaded.get_info_str) &&
                Resolve(handle_, "m1snd_set_info_int", loaded.set_info_int) &&
                Resolve(handle_, "m1snd_set_info_str", loaded.set_info_str);
            if (all) {
                api_ = loaded;
                return;
            }
            qCWarning(lcEngineLibrary) << path
                                       << "does not export all eight engine functions; using the built-in engine";
            dlclose(handle_);
            handle_ = nullptr;
        }
    }
    api_ = BuiltIn();
    PointBuiltInEngineAtDriverList(folders);
}

EngineLibrary::~EngineLibrary() {
    if (handle_)
        dlclose(handle_);
}

} // namespace vornel
