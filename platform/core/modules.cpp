// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/core/messages.h"
#include "platform/core/trace.h"

namespace {

using ScriptFunction = const char* (*)();

std::string searchDirectory;  // set by tests only

// RTLD_NOW resolves the symbols at once, so an incomplete library fails here and not in a later
// call. RTLD_LOCAL keeps the names that modules have in common, such as LanguageResourceScript,
// apart between two loaded modules.
void* openLibrary(const std::string& path, std::string& error)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        // dlerror may return null, and then the path serves as the reason.
        if (error.empty()) error = why ? why : path + ": cannot be loaded";
    }
    return h;
}

}  // namespace

void setModuleSearchDirectory(std::string directory) { searchDirectory = std::move(directory); }

std::string programDirectory()
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string p(buf, size_t(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
}

// Everything is checked on local variables and each failure after dlopen closes the handle; `out`
// is touched only once nothing can fail any more.
bool loadModuleFile(std::string_view fileName, const char* markerName, LanguageModule& out,
                    std::string& error)
{
    error.clear();
    std::string name(fileName);
    // dlopen takes a name with a slash as a path, which would bypass the search order below.
    if (name.empty() || name.find('/') != std::string::npos) {
        error = "bad module file name \"" + name + "\"";
        return false;
    }
    void* h = nullptr;
    std::string dir = searchDirectory.empty() ? programDirectory() : searchDirectory;
    std::string path;
    // A test directory is used without looking whether the file exists, so a missing module fails
    // there. In the normal search a file present beside the program is final: if it does not load,
    // the library search path is not tried.
    if (!searchDirectory.empty() || (!dir.empty() && access((dir + "/" + name).c_str(), F_OK) == 0)) {
        path = dir + "/" + name;
        h = openLibrary(path, error);
    } else {
        // a plain name goes through the library search path (LD_LIBRARY_PATH, RUNPATH, cache)
        path = name;
        h = openLibrary(name, error);
    }
    if (!h) return false;
    if (!dlsym(h, markerName)) {
        error = path + ": no marker function " + markerName;
        dlclose(h);
        return false;
    }
    auto script = reinterpret_cast<ScriptFunction>(dlsym(h, "LanguageResourceScript"));
    const char* text = script ? script() : nullptr;
    if (!text) {
        error = path + ": holds no resource script";
        dlclose(h);
        return false;
    }
    Module resources;
    ResourceError bad;
    if (!parseResourceScript(text, name, resources, bad)) {
        error = bad.message();
        dlclose(h);
        return false;
    }
    // Whatever `out` held is closed first, as overwriting its handle would leak the library.
    freeModule(out);
    out.handle = h;
    out.path = path;
    out.resources = std::move(resources);
    return true;
}

const char* moduleLookup(const void* module, int id)
{
    return module ? findModuleString(static_cast<const LanguageModule*>(module)->resources, id) : nullptr;
}

void freeModule(LanguageModule& module)
{
    if (module.handle) dlclose(module.handle);
    module.handle = nullptr;
    module.path.clear();
    // The strings go with the handle, so a lookup on the emptied module finds none.
    module.resources = Module{};
}

bool failLanguageLoad(const std::string& fileName, const std::string& why, LanguageLoad mode,
                      const ModuleSwap& swap)
{
    traceLogf("\nlanguage module %s: %s\n", fileName.c_str(), why.c_str());
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    showError("%s", swap.failureText);
    if (mode == LanguageLoad::StartUp) {
        if (swap.exitProcess) swap.exitProcess(1);
        else std::exit(1);
    }
    return false;
}

// The new module is fully loaded beside the old one before anything changes; from beforeFree on no
// step reports failure.
bool replaceLanguageModule(const std::string& fileName, LanguageLoad mode, const ModuleSwap& swap,
                           LanguageModule& current)
{
    LanguageModule next;
    std::string why;
    if (!loadModuleFile(fileName, swap.markerName, next, why)) return failLanguageLoad(fileName, why, mode, swap);
    if (swap.beforeFree) swap.beforeFree();
    // no lookup may reach the old module's strings while it is freed
    setStringLookup(nullptr);
    freeModule(current);
    // The handle is a plain pointer and LanguageModule has no destructor, so the copy left in
    // `next` closes nothing when it goes out of scope.
    current = std::move(next);
    // The lookup keeps the address of `current`, so that object must stay in place while strings
    // are looked up.
    setStringLookup(moduleLookup, &current);
    return true;
}
