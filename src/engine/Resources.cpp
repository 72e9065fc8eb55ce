// The resource store: files in the search folders (user content first), then
// providers registered in code; loads are shared per host.
#include "engine/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <utility>

#include "engine/Audio.h"
#include "engine/HostImpl.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "platform/FileLimits.h"

namespace engine {

// ---- Prefab -------------------------------------------------------------------

Prefab::Prefab(std::string name) : holder_(std::make_unique<Scene>("Prefab " + name)) {
    // The holder scene took its name from a copy in the initializer, so the name is still whole
    // here and can be moved into the root. root_ is a plain pointer into that scene; holder_ is
    // what owns it.
    root_ = &holder_->Create(std::move(name));
}

// Defaulted here and not in a header, because destroying holder_ needs the whole Scene type, which
// this file includes.
Prefab::~Prefab() = default;

// ---- Registration ------------------------------------------------------------------

namespace detail {

// Entries of a kind add up in the order they are registered, and Load tries them in that order.
// With no current host the loader is dropped without a message.
void RegisterFileLoader(std::type_index kind, std::vector<std::string> extensions, ErasedFileLoader loader) {
    HostImpl* h = CurrentImpl();
    if (!h) return;
    h->resources.fileLoaders[kind].push_back({std::move(extensions), std::move(loader)});
}

void RegisterProvider(std::type_index kind, std::string path, ErasedProvider make) {
    HostImpl* h = CurrentImpl();
    if (!h) return;
    // The cached piece goes first, so that the next Load asks the new provider; those who hold the
    // old piece keep it. This has to come before the next statement, which moves the path away. A
    // second provider for the same kind and path replaces the first.
    h->resources.resourceCache.erase({kind, path});
    h->resources.providers[{kind, std::move(path)}] = std::move(make);
}

void RegisterPrefixProvider(std::type_index kind, std::string prefix, ErasedProvider make) {
    HostImpl* h = CurrentImpl();
    if (!h) return;
    h->resources.prefixProviders.emplace_back(kind, std::move(prefix), std::move(make));
    // Longest prefix first; equal lengths keep their order.
    auto& prefixProviders = h->resources.prefixProviders;
    // With "a/" and "a/b/" registered, "a/b/c" is offered to "a/b/" first, and to "a/" only if
    // that one gives null.
    std::stable_sort(prefixProviders.begin(), prefixProviders.end(), [](const auto& a, const auto& b) {
        return std::get<1>(a).size() > std::get<1>(b).size();
    });
}

std::shared_ptr<void> LoadErased(std::type_index kind, const std::string& path) {
    HostImpl* h = CurrentImpl();
    if (!h) return nullptr;
    return h->resources.Load(kind, path);
}

// Marks the key without loading anything, so it may be called before or after the piece is loaded.
// ReleaseUnused is where the mark counts.
void KeepLoaded(std::type_index kind, const std::string& path) {
    if (HostImpl* h = CurrentImpl()) h->resources.keptForGood.insert({kind, path});
}

std::shared_ptr<void> PreloadErased(std::type_index kind, const std::string& path) {
    HostImpl* h = CurrentImpl();
    if (!h) return nullptr;
    // A counter and not a flag: when a preload runs inside another, the end of the inner one
    // leaves the count above zero for the rest of the outer one.
    ++h->silentLoads;
    std::shared_ptr<void> found = h->resources.Load(kind, path);
    --h->silentLoads;
    return found;
}

}  // namespace detail

void Resources::SetSearchFolders(std::vector<std::filesystem::path> folders) {
    if (HostImpl* h = CurrentImpl()) h->resources.SetSearchFolders(std::move(folders));
}

const std::vector<std::filesystem::path>& Resources::SearchFolders() {
    // Something lasting to refer to when there is no host, since the function returns a reference.
    static const std::vector<std::filesystem::path> none;
    HostImpl* h = CurrentImpl();
    return h ? h->resources.searchFolders : none;
}

void Resources::RegisterPrefab(std::string path, std::function<void(GameObject& root)> build) {
    std::string name = path;
    // The last step of the path becomes the root's name: "ui/menu/Button" gives "Button". The name
    // is copied out before the path is moved below.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // The build function is copied into the provider and runs at the first Load, not now. The
    // prefab is then shared from the cache; if ReleaseUnused lets it go, the next Load builds a
    // new one.
    RegisterProvider<Prefab>(std::move(path), [build, name]() {
        auto prefab = std::make_shared<Prefab>(name);
        if (build) build(prefab->Root());
        return prefab;
    });
}

// ---- Loading ------------------------------------------------------------------------------

bool IsContainedPath(const std::string& path) {
    // A zero character is refused because the system's file calls would end the path there, and so
    // open another name than the one checked.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that a slash at the end is noticed: for "songs/" start becomes 6,
    // equal to the size, and the empty step found there refuses the path. After a proper last
    // step, start is size + 1 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view step(path.data() + start, end - start);
        // Whole steps are compared, so "a//b" and "a/../b" are refused while "a/..b" passes.
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ReadTextFile(const std::filesystem::path& file, const FileKind& kind, std::string& text, std::string& error) {
    const platform::FileCap cap{kind.name, kind.maxBytes};
    platform::BoundedFile f;
    // The file the store is loading comes already open and checked.
    HostImpl* h = CurrentImpl();
    // Taking the descriptor makes this function responsible for it, and it is handed to Adopt
    // below. With no host, or for a file other than the one being loaded, this is -1 and the file
    // is opened by name.
    const int fd = h ? h->resources.TakeOpened(file) : -1;
    if (!(fd >= 0 ? f.Adopt(fd, cap, error) : f.Open(file, cap, error)) || !f.ReadAll(text, error)) return false;
    // Drops a UTF-8 byte order mark, so that parsers see the text's own first character. A text
    // shorter than three bytes does not match and stays as it is.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return true;
}

bool InsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    const auto root = std::filesystem::canonical(folder, ec);
    if (ec) {
        error = "is in a folder that cannot be found";
        return false;
    }
    // The weak form also resolves a file whose last steps do not exist, where canonical would
    // fail. The folder above has to exist.
    const auto real = std::filesystem::weakly_canonical(file, ec);
    if (ec || !platform::BoundedFile::Inside(real, root)) {
        error = "leads outside its content folder" + (ec ? std::string() : " (to " + real.string() + ")");
        return false;
    }
    return true;
}

const std::filesystem::path* ResourceStore::RealFolder(const std::filesystem::path& folder) {
    if (auto it = realFolders_.find(folder); it != realFolders_.end()) return &it->second;
    std::error_code ec;
    auto real = std::filesystem::canonical(folder, ec);
    if (ec) return nullptr;  // tried again next time: the folder may yet be made
    // Only a success is remembered. Map entries do not move when others are added, so the pointer
    // stays good until SetSearchFolders clears the map.
    return &realFolders_.emplace(folder, std::move(real)).first->second;
}

ResourceStore::Presence ResourceStore::Find(const std::filesystem::path& file, const std::filesystem::path& folder,
                                            std::string& error, int& opened) {
    // Set first, so that each early return leaves the caller nothing to close.
    opened = -1;
#ifndef __EMSCRIPTEN__
    // The common case: the file opened for reading (never blocking, a link
    // as its last step not followed), its folder's real place known (looked
    // up once while the folder stays the same folder), the descriptor handed
    // on to the loader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        // ENOTDIR means that a step before the last is a plain file, so this candidate is as
        // absent as with ENOENT.
        if (errno == ENOENT || errno == ENOTDIR) return Presence::Absent;
        // A link, or a file that cannot be opened: looked up the long way.
        std::error_code ec;
        // This follows links, so a link to nothing counts as absent. A file that exists but may
        // not be read goes on, without a descriptor, and its loader has to open it by name.
        if (!std::filesystem::exists(file, ec)) return Presence::Absent;
        return InsideFolder(file, folder, error) ? Presence::Inside : Presence::Refused;
    }
    const std::filesystem::path* root = RealFolder(folder);
    // Checking the parent folder is enough here: the open above refused a link as the last step,
    // so the file lies where its folder really is.
    const KnownFolder* known = root ? KnownFolderOf(file.parent_path(), *root) : nullptr;
    if (!known) {
        ::close(fd);
        return InsideFolder(file, folder, error) ? Presence::Inside : Presence::Refused;
    }
    if (!known->inside) {
        ::close(fd);
        error = "leads outside its content folder (to " + (known->real / file.filename()).string() + ")";
        return Presence::Refused;
    }
    opened = fd;
    return Presence::Inside;
#else
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return Presence::Absent;
    return InsideFolder(file, folder, error) ? Presence::Inside : Presence::Refused;
#endif
}

const ResourceStore::KnownFolder* ResourceStore::KnownFolderOf(const std::filesystem::path& dir,
                                                               const std::filesystem::path& root) {
    struct stat st {};
    // stat follows links, so the device and inode are those of the target: a link pointed
    // elsewhere no longer matches its entry and is resolved again.
    if (::stat(dir.c_str(), &st) != 0) return nullptr;
    auto it = knownFolders_.find(dir.native());
    if (it != knownFolders_.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino)
        return &it->second;
    // New, or no longer the folder it was (made again, or a link now).
    std::error_code ec;
    auto real = std::filesystem::canonical(dir, ec);
    if (ec) return nullptr;
    KnownFolder known{st.st_dev, st.st_ino, false, std::move(real)};
    // A file directly in the content folder has the root itself as its parent, hence the test for
    // equality beside Inside.
    known.inside = known.real == root || platform::BoundedFile::Inside(known.real, root);
    return &(knownFolders_[dir.native()] = std::move(known));
}

int ResourceStore::TakeOpened(const std::filesystem::path& file) {
    if (opened_.fd < 0 || opened_.file != file) return -1;
    // Emptying the slot passes ownership on: a second call gets -1, and Load does not close the
    // descriptor again.
    return std::exchange(opened_.fd, -1);
}

std::shared_ptr<void> ResourceStore::Load(std::type_index kind, const std::string& path) {
    auto key = std::make_pair(kind, path);
    // The kind is part of the key, so one path can name both a text and a picture. Failures are
    // not cached, so a missing piece is looked for again at each call.
    if (auto it = resourceCache.find(key); it != resourceCache.end()) return it->second;
    if (!IsContainedPath(path)) {
        host_.Write("Resource path \"" + path + "\" refused: a resource is named by a path inside the content folders");
        return nullptr;
    }
    std::shared_ptr<void> found;
    // 1. Files, folder by folder.
    if (auto loaders = fileLoaders.find(kind); loaders != fileLoaders.end() && !path.empty()) {
        // The folder is the outermost loop, so it outranks the extension: "x.wav" in the first
        // folder wins over "x.ogg" in the second, though ".ogg" is listed earlier.
        for (const auto& folder : searchFolders) {
            for (const auto& entry : loaders->second) {
                for (const auto& ext : entry.extensions) {
                    std::filesystem::path file = folder / (path + ext);
                    // Not there: the next extension, the next folder. There,
                    // but a link inside a content folder leading out of it:
                    // refused.
                    std::string why;
                    int fd = -1;
                    const Presence presence = Find(file, folder, why, fd);
                    if (presence == Presence::Absent) continue;
                    if (presence == Presence::Refused) {
                        host_.Write("Resource \"" + path + "\" refused: " + file.string() + " " + why);
                        return nullptr;
                    }
                    // A loader reading the file as text reads it through
                    // the descriptor checked above.
                    const Opened outer = std::exchange(opened_, Opened{file, fd});
                    found = entry.loader(file, path);
                    // Still open when the loader did not take it, as with the picture and sound
                    // loaders below, which pass on the file's name.
                    if (opened_.fd >= 0) ::close(opened_.fd);
                    opened_ = outer;
                    if (found) break;
                    // A file that is there but cannot be used refuses the
                    // piece: it is not silently replaced by a shipped one.
                    host_.Write("Resource \"" + path + "\" refused: " + file.string() + " cannot be used");
                    return nullptr;
                }
                if (found) break;
            }
            if (found) break;
        }
    }
    // 2. A provider for exactly this path.
    if (!found) {
        if (auto it = providers.find(key); it != providers.end()) found = it->second(path);
    }
    // 3. Providers for a prefix, longest first.
    if (!found) {
        for (auto& [k, prefix, make] : prefixProviders) {
            // A path shorter than the prefix compares as different, and an empty prefix matches
            // every path of its kind.
            if (k != kind || path.compare(0, prefix.size(), prefix) != 0) continue;
            found = make(path);
            if (found) break;
        }
    }
    if (!found) {
        host_.Write("Resource not found: \"" + path + "\"");
        return nullptr;
    }
    resourceCache[key] = found;
    return found;
}

void ResourceStore::ReleaseUnused() {
    for (auto it = resourceCache.begin(); it != resourceCache.end();) {
        // A count of one means that the cache is the only holder. erase returns the next entry, so
        // the loop advances in one branch or the other.
        if (it->second.use_count() == 1 && !keptForGood.count(it->first)) it = resourceCache.erase(it);
        else ++it;
    }
}

void ResourceStore::RegisterDefaultLoaders() {
    // The order of extensions is the order of preference: "a.json" is taken before "a.txt" in the
    // same folder.
    fileLoaders[typeid(TextAsset)].push_back(
        {{".json", ".txt"}, [this](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<void> {
             std::string text, error;
             if (!ReadTextFile(file, kChartFile, text, error)) {
                 host_.Write("Text " + path + " cannot be read: " + error);
                 return nullptr;
             }
             return std::make_shared<TextAsset>(TextAsset{path, std::move(text)});
         }});
    fileLoaders[typeid(Sprite)].push_back(
        {{".png", ".jpg", ".jpeg"},
         [this](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<void> {
             // Without a renderer a picture file that is there makes Load refuse the piece; no
             // provider is asked in its place.
             if (!host_.services.renderer) return nullptr;
             auto texture = host_.services.renderer->LoadTexture(file.string());
             if (!texture) return nullptr;
             // The sprite covers the whole texture: one of 256 by 128 gives the rectangle 0, 0,
             // 256, 128.
             Rect rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
             auto sprite = Sprite::FromTexture(texture, rect, {0.5f, 0.5f}, 100);
             sprite->name = path;
             return sprite;
         }});
    fileLoaders[typeid(AudioClip)].push_back(
        {{".ogg", ".wav", ".flac", ".mp3"}, [this](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<void> {
             if (!host_.services.audio) return nullptr;
             auto data = host_.services.audio->LoadClip(file.string());
             if (!data) return nullptr;
             auto clip = std::make_shared<AudioClip>();
             clip->name = path;
             clip->data = std::move(data);
             return clip;
         }});
}

}  // namespace engine
