#pragma once
// The host's resources: the content folders, the loaders of files by kind,
// the providers registered in code, and what was loaded (shared per host).
// Only engine sources include this file.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Resources.h"

namespace engine {

class HostImpl;

class ResourceStore {
public:
    explicit ResourceStore(HostImpl& host) : host_(host) {}

    // A piece of a kind by its path: from the cache, then a file of the
    // search folders, a provider for the path, a provider for a prefix.
    std::shared_ptr<void> Load(std::type_index kind, const std::string& path);
    // Texts, pictures and sounds read from files.
    void RegisterDefaultLoaders();
    // Between two scenes, the old one gone and the new one not yet built:
    // lets go of every piece nothing holds (the last song's tracks and
    // pictures) but those kept for good, so that one song's tracks are never
    // made while the last one's are still there. A piece for the next scene,
    // made ahead, stays while an object kept across the change holds it.
    void ReleaseUnused();


    struct FileLoaderEntry {
        std::vector<std::string> extensions;
        detail::ErasedFileLoader loader;
    };
    std::vector<std::filesystem::path> searchFolders;
    std::unordered_map<std::type_index, std::vector<FileLoaderEntry>> fileLoaders;
    std::map<std::pair<std::type_index, std::string>, detail::ErasedProvider> providers;
    std::vector<std::tuple<std::type_index, std::string, detail::ErasedProvider>> prefixProviders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> resourceCache;
    std::set<std::pair<std::type_index, std::string>> keptForGood;  // the menus' music

private:
    HostImpl& host_;
};

}  // namespace engine
