#pragma once
// A shared library opened the first time a program needs one of its calls
// rather than when the program starts (dlopen): the headless game starts
// without SDL or libcurl and the dozens of libraries they bring, and opens
// them only for the picture or transfer that needs them. In a program linked
// with the library already, the loaded copy is the one used. The library
// stays open for the rest of the process.
#include <dlfcn.h>

#include <string>

namespace backends {

class OnDemandLibrary {
public:
    explicit OnDemandLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_) return;
        const char* why = ::dlerror();
        unavailable_ = std::string(soname) + " cannot be loaded (" + (why ? why : "no reason given") + ")";
    }

    // Points `call` at the library's function `name`; a missing one makes
    // the library unavailable.
    template <class Function>
    void Find(const char* name, Function& call) {
        call = handle_ ? reinterpret_cast<Function>(::dlsym(handle_, name)) : nullptr;
        if (!call && unavailable_.empty()) unavailable_ = std::string("the library has no ") + name;
    }

    // Empty when the library opened and every call asked for was found, else why not.
    const std::string& Unavailable() const { return unavailable_; }

private:
    void* handle_;
    std::string unavailable_;
};

}  // namespace backends
