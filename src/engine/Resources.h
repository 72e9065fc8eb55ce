#pragma once
// The resource store: typed pieces by text path ("Weeks/Week1", "Players/0").
//
// A path is answered, in this order, by
//   1. a file "<folder>/<path><extension>" in each search folder in turn (the
//      user content folder comes first, the shipped content after it), for
//      each extension registered for the kind;
//   2. a provider registered in code for exactly that path;
//   3. a provider registered for a prefix of the path (longest prefix first).
// Loads are shared: the second load of a path gives the same piece. A path
// that nothing answers writes one log line naming it and yields nullptr.
// A piece nothing holds is let go when the scene changes (a song's tracks
// go with its scene), unless it is kept (KeepLoaded); it is made again when
// asked for.
//
// A path names a piece inside the content folders: an absolute path, or one
// with a ".." step, is refused with one log line (a record names its charts
// and tracks by path, and a record may come from anywhere).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// The text of a text resource (a chart, a record).
struct TextAsset {
    std::string path;
    std::string text;
};

// How big one file of a kind may be: far above any real piece, low enough
// that a wrong or hostile file is refused before it is read.
struct FileKind {
    const char* name;          // "a chart", in messages
    std::uintmax_t maxBytes;
};
inline constexpr FileKind kChartFile{"a chart", std::uintmax_t(16) << 20};
inline constexpr FileKind kRecordFile{"a record", std::uintmax_t(1) << 20};

// Reads a whole text file of the kind: a regular file (not a device, a pipe
// or a folder) no bigger than the kind's cap. A leading UTF-8 byte-order
// mark, as some editors write, is dropped. False with the reason, one line
// such as "it is not a regular file", in `error`.
bool ReadTextFile(const std::filesystem::path& file, const FileKind& kind, std::string& text, std::string& error);

// Whether `file`, symbolic links followed, lies inside `folder`; false with
// the reason ("leads outside its content folder (to /etc/passwd)").
bool InsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder, std::string& error);

// Whether a resource path stays inside the folder it is looked up in:
// relative, and without "." or ".." steps or empty steps.
bool IsContainedPath(const std::string& path);

// A template tree kept outside every scene. Copy it with Instantiate(prefab.Root()).
// Its objects get no host calls.
class Prefab {
public:
    explicit Prefab(std::string name);
    ~Prefab();
    GameObject& Root() const { return *root_; }

private:
    std::unique_ptr<Scene> holder_;
    GameObject* root_;
};

namespace detail {
using ErasedFileLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)>;
using ErasedProvider = std::function<std::shared_ptr<void>(const std::string&)>;
void RegisterFileLoader(std::type_index kind, std::vector<std::string> extensions, ErasedFileLoader loader);
void RegisterProvider(std::type_index kind, std::string path, ErasedProvider make);
void RegisterPrefixProvider(std::type_index kind, std::string prefix, ErasedProvider make);
std::shared_ptr<void> LoadErased(std::type_index kind, const std::string& path);
std::shared_ptr<void> PreloadErased(std::type_index kind, const std::string& path);
void KeepLoaded(std::type_index kind, const std::string& path);
}  // namespace detail

class Resources {
public:
    static void SetSearchFolders(std::vector<std::filesystem::path> folders);
    static const std::vector<std::filesystem::path>& SearchFolders();

    template <class T>
    using FileLoader = std::function<std::shared_ptr<T>(const std::filesystem::path& file, const std::string& path)>;
    template <class T>
    using Provider = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T>
    static void RegisterFileLoader(std::vector<std::string> extensions, FileLoader<T> loader) {
        detail::RegisterFileLoader(typeid(T), std::move(extensions),
                                   [loader](const std::filesystem::path& f, const std::string& p) {
                                       return std::static_pointer_cast<void>(loader(f, p));
                                   });
    }
    template <class T>
    static void RegisterProvider(std::string path, std::function<std::shared_ptr<T>()> make) {
        detail::RegisterProvider(typeid(T), std::move(path),
                                 [make](const std::string&) { return std::static_pointer_cast<void>(make()); });
    }
    template <class T>
    static void RegisterPrefixProvider(std::string prefix, Provider<T> make) {
        detail::RegisterPrefixProvider(typeid(T), std::move(prefix), [make](const std::string& p) {
            return std::static_pointer_cast<void>(make(p));
        });
    }
    // A piece built in code: `build` fills the template's root on first load.
    static void RegisterPrefab(std::string path, std::function<void(GameObject& root)> build);

    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        return std::static_pointer_cast<const T>(detail::LoadErased(typeid(T), path));
    }
    // A piece that stays loaded once it is, whatever scene comes (the menus'
    // music, which every menu plays and which takes long to make). Every
    // other piece goes once no scene holds or asks for it.
    template <class T>
    static void KeepLoaded(const std::string& path) {
        detail::KeepLoaded(typeid(T), path);
    }
    // Loads ahead of need, saying nothing: a piece that cannot be loaded is
    // not kept, so the Load that needs it later reports it as usual.
    template <class T>
    static std::shared_ptr<const T> Preload(const std::string& path) {
        return std::static_pointer_cast<const T>(detail::PreloadErased(typeid(T), path));
    }
};

// A reference to a resource by path, loaded on first use (records hold these).
template <class T>
class Asset {
public:
    Asset() = default;
    explicit Asset(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    bool Empty() const { return path_.empty(); }
    std::shared_ptr<const T> Get() const { return path_.empty() ? nullptr : Resources::Load<T>(path_); }

private:
    std::string path_;
};

}  // namespace engine
