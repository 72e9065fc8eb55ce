// Every file a player's content folder holds is read by the bounded reader:
// a song description that is a pipe, a link to a device, a huge file or a
// link out of the folder is refused in one line, at once, and the song is
// left out; a description with a byte-order mark reads as without.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backends/headless/HeadlessRunner.h"
#include "content/ShippedContent.h"
#include "data/Catalogue.h"
#include "engine/Audio.h"
#include "engine/Resources.h"
#include "platform/FileLimits.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

// The smallest song used here. Its id stays "mine" even where it is saved as linked.json, which
// still loads as "linked": the song is looked up by file name.
const char* kDescription = R"({"id": "mine", "name": "Mine", "week": 1, "tempo": 120, "bars": 8, "style": "funk"})";

class ContentReaders : public ::testing::Test {
protected:
    ContentReaders() {
        // Process id and test name together give each test its own folder, also when tests run
        // side by side. Anything left there by an earlier run is cleared first, since mkfifo and
        // create_symlink fail on a name that exists.
        root = fs::temp_directory_path() / ("content-readers-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "mine/songs");
        // Only root/mine is searched. Root itself lies one level above it, which gives the tests a
        // place for files that are outside the content folder yet still cleaned up with it.
        Resources::SetSearchFolders({root / "mine"});
        content::RegisterShippedContent();
    }
    ~ContentReaders() override { fs::remove_all(root); }
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Members are built before the constructor's body runs, so the runner exists before the
    // content is registered. Its log is where the tests read why a song was refused.
    headless::HeadlessRunner run;
    fs::path root;
};

TEST_F(ContentReaders, ASongDescriptionThatIsNoSmallRegularFileInsideItsFolderIsRefusedInOneLine) {
    // Opening a pipe for reading waits until someone writes to it, and nobody does here, so a
    // reader that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo((root / "mine/songs/pipe.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "mine/songs/zero.json");
    Write(root / "mine/songs/huge.json", "");
    // 300u << 20 is 300 MiB against a cap of 1 MiB, so the refusal has to come from the file's
    // size and not from reading it through.
    fs::resize_file(root / "mine/songs/huge.json", 300u << 20);  // sparse: no disk used
    Write(root / "outside.json", kDescription);
    fs::create_symlink(root / "outside.json", root / "mine/songs/away.json");
    // A folder whose name ends in .json passes any check made on the name alone.
    fs::create_directories(root / "mine/songs/folder.json");
    struct Case {
        const char* id;
        const char* says;
    };
    // The link to /dev/zero is reported as leading outside, not as irregular, so where a link ends
    // is judged before what kind of file is there.
    const Case cases[] = {
        {"pipe", "not a regular file"},
        {"zero", "leads outside its folder"},
        {"huge", "more than a song description may (1 MiB)"},
        {"away", "leads outside its folder"},
        {"folder", "not a regular file"},
    };
    for (const Case& c : cases) {
        // The log grows through the whole loop. Remembering its length lets Since return just the
        // lines this load added.
        const size_t before = run.log().Lines().size();
        EXPECT_EQ(Resources::Load<engine::AudioClip>(std::string("Songs/") + c.id + "/Inst"), nullptr) << c.id;
        auto said = run.log().Since(before);
        ASSERT_GE(said.size(), 1u) << c.id;
        // The first new line has to name both the file and the reason, so a player can tell which
        // song was left out and why.
        EXPECT_NE(said[0].find(std::string(c.id) + ".json"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    }
}

TEST_F(ContentReaders, ADescriptionWithAByteOrderMarkOrBehindALinkInsideTheFolderIsRead) {
    Write(root / "mine/songs/mine.json", std::string("\xEF\xBB\xBF") + kDescription);
    fs::create_directories(root / "mine/elsewhere");
    Write(root / "mine/elsewhere/linked.json", std::string(kDescription));
    // The target lies outside songs but inside root/mine. That it loads, while away.json above
    // does not, shows that the boundary is the search folder and not the songs folder.
    fs::create_symlink(root / "mine/elsewhere/linked.json", root / "mine/songs/linked.json");
    for (const char* id : {"mine", "linked"}) {
        auto clip = Resources::Load<engine::AudioClip>(std::string("Songs/") + id + "/Inst");
        ASSERT_NE(clip, nullptr) << id << ": " << (run.log().Lines().empty() ? "" : run.log().Lines().back());
        // A clip that is not null could still hold next to nothing, so its length is checked too.
        EXPECT_GT(clip->Length(), 1.0) << id;
    }
}

TEST(BoundedReader, ReadsRegularFilesToTheirCapAndNothingElse) {
    const fs::path folder = fs::temp_directory_path() / ("bounded-reader-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "inside");
    std::ofstream(folder / "inside/small.txt") << "twelve bytes";
    std::ofstream(folder / "inside/big.txt") << std::string(2000, 'x');
    std::ofstream(folder / "out.txt") << "outside";
    fs::create_symlink(folder / "out.txt", folder / "inside/out.txt");
    // A relative target is resolved from the link's own folder, so this one stays inside.
    fs::create_symlink("small.txt", folder / "inside/near.txt");
    // The cap carries the wording for its messages as well as its limit: "a test file" and 1024
    // come back as "more than a test file may (1 KiB)".
    const platform::FileCap cap{"a test file", 1024};
    struct Case {
        fs::path file;
        bool confined;
        const char* says;  // "" when it reads
        const char* text;
    };
    // The same out.txt link reads when unconfined and is refused when confined, so only the folder
    // argument makes the difference. The path with ".." begins with the allowed folder's name yet
    // ends outside it, which a comparison of the written paths would miss.
    const Case cases[] = {
        {folder / "inside/small.txt", true, "", "twelve bytes"},
        {folder / "inside/near.txt", true, "", "twelve bytes"},
        {folder / "inside/out.txt", false, "", "outside"},
        {folder / "inside/out.txt", true, "leads outside its folder", ""},
        {folder / "inside/../out.txt", true, "leads outside its folder", ""},
        {folder / "inside/big.txt", true, "it holds 2000 bytes, more than a test file may (1 KiB)", ""},
        {folder / "inside/none.txt", true, "does not exist", ""},
        {"/dev/zero", false, "not a regular file", ""},
        {folder / "inside", false, "not a regular file", ""},
    };
    for (const Case& c : cases) {
        std::string bytes, error;
        // An empty folder path switches confinement off; the size cap and the check for a regular
        // file still apply.
        const bool read = platform::ReadBoundedFile(c.file, cap, bytes, error, c.confined ? folder / "inside" : fs::path());
        EXPECT_EQ(read, *c.says == '\0') << c.file << ": " << error;
        if (read) EXPECT_EQ(bytes, c.text);
        else EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
    }
    // There is no fixture to clean up here. The checks in the loop are EXPECTs, which do not leave
    // the function, so this line is reached after a failed case too.
    fs::remove_all(folder);
}

}  // namespace
