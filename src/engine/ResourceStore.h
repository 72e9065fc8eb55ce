#pragma once
// The host's resources: the content folders, the loaders of files by kind,
// the providers registered in code, and what was loaded (shared per host).
// Only engine sources include this file.
#include <sys/types.h>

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
    // The descriptor of the file being loaded, if `file` is that file and it
    // is still open: the caller closes it. -1 otherwise.
    int TakeOpened(const std::filesystem::path& file);
    void SetSearchFolders(std::vector<std::filesystem::path> folders) {
        searchFolders = std::move(folders);
        realFolders_.clear();
        knownFolders_.clear();
    }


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
    enum class Presence { Absent, Inside, Refused };
    // Whether `file` is there, and if so whether its real place lies inside
    // the folder's (the reason in `error` when not).
    // When it is there as a file that could be opened, `opened` is its
    // descriptor, open for reading, else -1.
    Presence Find(const std::filesystem::path& file, const std::filesystem::path& folder, std::string& error,
                  int& opened);
    // The folder's real place, symbolic links followed, resolved the first
    // time a file is found in it; null while it cannot be found.
    const std::filesystem::path* RealFolder(const std::filesystem::path& folder);

    // A folder files were found in: which it is (device and inode, so that
    // a folder made again or turned into a link is looked up again), its
    // real place and whether that lies inside its content folder.
    struct KnownFolder {
        dev_t device;
        ino_t inode;
        bool inside;
        std::filesystem::path real;
    };
    const KnownFolder* KnownFolderOf(const std::filesystem::path& dir, const std::filesystem::path& root);

    HostImpl& host_;
    std::unordered_map<std::string, KnownFolder> knownFolders_;
    std::map<std::filesystem::path, std::filesystem::path> realFolders_;
    struct Opened {
        std::filesystem::path file;
        int fd = -1;
    };
    Opened opened_;
};

}  // namespace engine
