// Resources: the search folders, loaders, providers and what they refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HostServicesTest.h"
#include "engine/AudioClip.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// Gives each test its own folder tree with a user and a shipped content folder, both searched by
// Resources, and removes it afterwards.
class ResourcesTest : public HostServicesTest {
protected:
    ResourcesTest() {
        // The test's name keeps the folders of different tests apart when they run at the same
        // time in separate processes.
        root = std::filesystem::temp_directory_path() /
               ("engine-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same name can come up again in a later run, so files left by a run that was cut
        // short are cleared before the tree is made.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "user/Charts");
        std::filesystem::create_directories(root / "shipped/Charts");
        // The order matters: the user folder comes first and wins over the shipped one.
        Resources::SetSearchFolders({root / "user", root / "shipped"});
    }
    ~ResourcesTest() override { std::filesystem::remove_all(root); }
    // Makes the parent folders as needed and writes in binary mode, so the bytes land exactly as
    // given. The stream is a temporary that closes at the end of its statement, so the file is
    // complete before a load reads it.
    void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path root;
};

TEST_F(ResourcesTest, UserFolderIsSearchedBeforeTheShippedOne) {
    Write(root / "shipped/Charts/song.json", "shipped");
    Write(root / "shipped/Charts/other.txt", "only shipped");
    Write(root / "user/Charts/song.json", "user");
    // Paths carry no extension: the same call finds a .json file here and a .txt file below.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->text, "user");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/other")->text, "only shipped");
    // The piece remembers the path it was asked for, not the file or folder it came from.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->path, "Charts/song");
}

TEST_F(ResourcesTest, LoadsAreShared) {
    Write(root / "shipped/Charts/song.json", "a");
    auto first = Resources::Load<TextAsset>("Charts/song");
    // The file changes while the first piece is still held. The same pointer coming back shows
    // that the second load was answered with the shared piece and not read from the file.
    Write(root / "shipped/Charts/song.json", "b");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song"), first);
}

// What a scene held goes when the scene changes, before the next scene
// makes its own: a song's tracks do not pile up song after song. What is
// kept for good (the menus' music) stays, and so does a piece an object kept
// across the change holds (the next song's, made ahead); a piece let go is
// made again when asked for.
TEST_F(ResourcesTest, AScenesPiecesGoWhenTheSceneChanges) {
    // Counts the provider's runs, which tells a piece made again from one that was shared.
    int made = 0;
    Resources::RegisterPrefixProvider<TextAsset>("Songs/", [&made](const std::string& path) {
        ++made;
        return std::make_shared<TextAsset>(TextAsset{path, "tracks"});
    });
    Resources::KeepLoaded<TextAsset>("Songs/menu");
    // Owns a share of a piece for as long as its object lives, as a game object holding its tracks
    // would.
    struct Holder : Component {
        std::shared_ptr<const TextAsset> held;
    };
    // Weak pointers watch the pieces without keeping them alive; a shared pointer here would spoil
    // the checks for expiry.
    std::weak_ptr<const TextAsset> first, next, menu, unheld;
    bool firstGoneBeforeNextMade = false;
    // The scene builders capture the test's locals by reference and run later, at each load of
    // their scene, so those locals must outlive the loads.
    SceneManager::Register("Song", [&](Scene& scene) {
        scene.Create("GameManager").Add<Holder>().held = Resources::Load<TextAsset>("Songs/first");
    });
    SceneManager::Register("NextSong", [&](Scene& scene) {
        // Read before this scene loads its own piece, so it shows the order: the old scene's piece
        // has to be gone by now, not just by the end of the change.
        firstGoneBeforeNextMade = first.expired();
        scene.Create("GameManager").Add<Holder>().held = Resources::Load<TextAsset>("Songs/next");
    });
    run.LoadScene("Song");
    run.RunFrame();
    first = Resources::Load<TextAsset>("Songs/first");
    menu = Resources::Load<TextAsset>("Songs/menu");
    // No object holds this one. It lives through the store alone, and has to go with the scene.
    unheld = Resources::Load<TextAsset>("Songs/unheld");
    // Made ahead and handed over by an object that outlives the scene.
    engine::GameObject& carrier = Make("Carrier");
    engine::DontDestroyOnLoad(carrier);
    // This is the path NextSong asks for. The carrier's share keeps the piece alive across the
    // change, so the load in that scene can find it.
    carrier.Add<Holder>().held = Resources::Preload<TextAsset>("Songs/next");
    next = carrier.Get<Holder>()->held;
    EXPECT_FALSE(unheld.expired()) << "while its scene runs";
    // The next song's piece is already counted here, so an unchanged count after the change means
    // it was shared.
    const int madeBefore = made;
    run.LoadScene("NextSong");
    run.RunFrame();
    EXPECT_TRUE(firstGoneBeforeNextMade) << "the last song's tracks";
    EXPECT_TRUE(unheld.expired());
    EXPECT_FALSE(menu.expired()) << "kept for good";
    EXPECT_FALSE(next.expired());
    EXPECT_EQ(made, madeBefore) << "the next song's tracks were not made again";
    EXPECT_EQ(Resources::Load<TextAsset>("Songs/menu"), menu.lock());
    // With the carrier gone, the other holder of the next song's piece is the object in NextSong,
    // which goes at the change of scene below.
    engine::Destroy(carrier);
    run.LoadScene("Song");
    run.RunFrame();
    EXPECT_TRUE(next.expired());
    EXPECT_FALSE(menu.expired());
    // One more run only: the menu piece was kept, and nothing asks for the next song's piece
    // again.
    EXPECT_EQ(made, madeBefore + 1) << "the first song's tracks made again";
}

TEST_F(ResourcesTest, MissingPathLogsOneLineNamingItAndGivesNothing) {
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/none"), nullptr);
    EXPECT_EQ(run.log().Count("Resource not found: \"Charts/none\""), 1);
    // Together with the count above, this makes the message the only line in the whole log.
    EXPECT_EQ(run.log().Lines().size(), 1u);
}

TEST_F(ResourcesTest, FilesComeBeforeProvidersAndExactBeforePrefix) {
    struct Record {
        std::string from;
    };
    // This prefix also matches each of the other Weeks paths below, so those checks show what is
    // chosen ahead of it.
    Resources::RegisterPrefixProvider<Record>("Weeks/", [](const std::string& p) {
        return std::make_shared<Record>(Record{"prefix " + p});
    });
    // Weeks/Special1 starts with both prefixes, and the longer one answers.
    Resources::RegisterPrefixProvider<Record>("Weeks/Special", [](const std::string& p) {
        return std::make_shared<Record>(Record{"longer prefix " + p});
    });
    Resources::RegisterProvider<Record>("Weeks/Week1", [] { return std::make_shared<Record>(Record{"exact"}); });
    Resources::RegisterFileLoader<Record>({".rec"}, [](const std::filesystem::path&, const std::string& p) {
        return std::make_shared<Record>(Record{"file " + p});
    });
    // The file may be empty, as the loader above builds its record from the path alone. Its being
    // there is enough to come before the prefix provider.
    Write(root / "user/Weeks/Week2.rec", "");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week1")->from, "exact");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week2")->from, "file Weeks/Week2");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Week3")->from, "prefix Weeks/Week3");
    EXPECT_EQ(Resources::Load<Record>("Weeks/Special1")->from, "longer prefix Weeks/Special1");
    EXPECT_EQ(Resources::Load<Record>("Other"), nullptr);
}

TEST_F(ResourcesTest, PicturesAndSoundsGoThroughTheBackend) {
    // A PNG header of 64 x 32 pixels is enough for the headless renderer.
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the bytes hold zeros, at which a plain C string would end.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are stored high byte first: 0x40 is 64 and 0x20 is 32.
    png += std::string("\0\0\0\x40\0\0\0\x20", 8);
    Write(root / "shipped/Pics/box.png", png);
    auto sprite = Resources::Load<Sprite>("Pics/box");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->Width(), 64);
    // A picture file is taken at 100 pixels to the world unit, so 64 pixels make 0.64.
    EXPECT_NEAR(sprite->Size().x, 0.64f, 1e-6);
    EXPECT_NEAR(sprite->Size().y, 0.32f, 1e-6);

    // A WAV header: 8000 Hz mono 16-bit, 16000 data bytes = 1 second.
    std::string wav = "RIFF";
    // WAV numbers are stored low byte first: 16000 is 0x3E80 and comes out as 80 3E 00 00.
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then the data. The byte rate is 8000 samples of 2 bytes, 16000 a second,
    // which gives the length of 1 second.
    wav += le32(36 + 16000) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) +
           le16(16) + "data" + le32(16000) + std::string(16000, '\0');
    Write(root / "shipped/Songs/beat.wav", wav);
    auto clip = Resources::Load<AudioClip>("Songs/beat");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 1.0, 1e-9);
    // It starts with the Ogg mark but no stream follows, so the load must give nothing and name
    // the piece in the log.
    Write(root / "shipped/Songs/other.ogg", "OggS not really");
    EXPECT_EQ(Resources::Load<AudioClip>("Songs/other"), nullptr);
    EXPECT_TRUE(run.log().Contains("Songs/other"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheContentFoldersAreRefused) {
    // The file really exists where the first three paths lead, so a null result comes from the
    // refusal and not from a missing file.
    Write(root / "outside.json", "not content");
    Write(root / "user/Charts/song.json", "inside");
    const std::string outside = (root / "outside").string();
    // The last two paths stay inside the content folder and would reach song.json; they are
    // refused for their spelling.
    for (const std::string& path : {std::string("../outside"), std::string("Charts/../../outside"), outside,
                                   std::string("./Charts/song"), std::string("Charts//song")}) {
        const size_t before = run.log().Lines().size();
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
        auto said = run.log().Since(before);
        // An assertion that ends the test, since the line after it reads the first entry.
        ASSERT_EQ(said.size(), 1u) << path;
        EXPECT_NE(said[0].find("refused"), std::string::npos) << said[0];
    }
    // The plain spelling still loads, so the refusals before it left nothing behind that blocks
    // the piece.
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/song")->text, "inside");
}

TEST_F(ResourcesTest, AFileThatCannotBeUsedRefusesThePieceInsteadOfFallingBack) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {{"Charts/huge", "more than a chart may"},
                          {"Charts/endless", "leads outside its content folder"},
                          {"Charts/pipe", "not a regular file"},
                          {"Charts/folder", "not a regular file"},
                          {"Charts/away", "leads outside its content folder"}};
    Write(root / "user/Charts/huge.json", "");
    // One byte over the limit, so the size alone is what gets the file refused.
    std::filesystem::resize_file(root / "user/Charts/huge.json", kChartFile.maxBytes + 1);  // sparse: no disk used
    std::filesystem::create_symlink("/dev/zero", root / "user/Charts/endless.json");
    // Opening a pipe for reading waits for a writer, and none ever comes here, so the load has to
    // see what kind of file it is before it opens it.
    ASSERT_EQ(::mkfifo((root / "user/Charts/pipe.json").c_str(), 0600), 0);  // a pipe never blocks the load
    std::filesystem::create_directories(root / "user/Charts/folder.json");
    // A link out of the folder to a file that would read well is refused too.
    Write(root / "elsewhere.json", "{}");
    std::filesystem::create_symlink(root / "elsewhere.json", root / "user/Charts/away.json");
    for (const Case& c : cases) {
        // A good copy lies in the shipped folder for each case. Getting nothing shows that a bad
        // user file stops the search there.
        Write(root / "shipped" / (std::string(c.path) + ".json"), "shipped");
        const size_t before = run.log().Lines().size();
        EXPECT_EQ(Resources::Load<TextAsset>(c.path), nullptr) << c.path;
        std::string said;
        // The lines are joined because the number of lines is not fixed here; the reason and the
        // refused path may stand anywhere among them.
        for (auto& line : run.log().Since(before)) said += line + "\n";
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("\"") + c.path + "\" refused"), std::string::npos) << said;
    }
}

// The store remembers where a folder of files it found really lies; a folder
// replaced after a load (by a link out of the content folder, or made anew
// inside it) is looked up again, not taken on trust.
TEST_F(ResourcesTest, AFolderReplacedAfterALoadIsCheckedAgain) {
    // This first load makes the store learn where the Charts folder lies, which is what the
    // replacement below puts out of date.
    Write(root / "user/Charts/first.json", "first");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/first")->text, "first");
    Write(root / "elsewhere/Charts/second.json", "{}");
    // With this copy in place, a null result means a refusal: a search that went on past the user
    // folder would find it.
    Write(root / "shipped/Charts/second.json", "shipped");
    std::filesystem::remove_all(root / "user/Charts");
    std::filesystem::create_directory_symlink(root / "elsewhere/Charts", root / "user/Charts");
    const size_t before = run.log().Lines().size();
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/second"), nullptr);
    std::string said;
    for (auto& line : run.log().Since(before)) said += line + "\n";
    EXPECT_NE(said.find("\"Charts/second\" refused"), std::string::npos) << said;
    EXPECT_NE(said.find("leads outside its content folder"), std::string::npos) << said;

    // Removes the link itself, not the folder it points to. Write then makes a real Charts folder
    // in the same place, which must be accepted again.
    std::filesystem::remove(root / "user/Charts");
    Write(root / "user/Charts/third.json", "third");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/third")->text, "third");
}

TEST_F(ResourcesTest, ATextWithAByteOrderMarkReadsAsWithout) {
    // The three bytes of the mark are dropped from the text. The brace ends the last hex escape,
    // as it is no hex digit.
    Write(root / "user/Charts/marked.json", "\xEF\xBB\xBF{\"song\": {}}");
    EXPECT_EQ(Resources::Load<TextAsset>("Charts/marked")->text, "{\"song\": {}}");
}

TEST(ResourcesHostTest, RegistriesBelongToTheHost) {
    struct Record {
        int n;
    };
    {
        // The block ends the first host, and its provider with it, before the second one is made.
        headless::HeadlessRunner run;
        Resources::RegisterProvider<Record>("R", [] { return std::make_shared<Record>(Record{1}); });
        EXPECT_TRUE(Resources::Load<Record>("R"));
    }
    headless::HeadlessRunner fresh;
    EXPECT_FALSE(Resources::Load<Record>("R"));
}

}  // namespace
