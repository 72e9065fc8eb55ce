// The player's song folders: what a folder holds, the names a row shows,
// the chart a song plays, and the catalogue's scans with their cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GameHarness.h"
#include "SongFolders.h"
#include "engine/AudioClip.h"
#include "engine/Resources.h"
#include "library/SongLibrary.h"

namespace {

namespace fs = std::filesystem;
using library::SongCatalogue;
using library::SongRecord;
using testsongs::Write;

// A temporary folder, removed afterwards; the catalogue is left empty.
class Folders : public testing::Test {
protected:
    testing_game::GameHarness h;  // a host, for the log
    fs::path root;
    void SetUp() override {
        // The process id keeps two test processes running at once apart, and the counter keeps
        // apart the tests of one process: the first test of process 4321 gets a folder ending in
        // 4321-0, the next one 4321-1.
        static int counter = 0;
        root = fs::temp_directory_path() / ("arrowduel-library-test-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
        fs::create_directories(root);
    }
    void TearDown() override {
        // The catalogue is one object shared by the whole process, so it would carry this test's
        // roots and songs into the next test. It is reset while the folders it points to still
        // exist.
        SongCatalogue::Get().Configure({});
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A simfile with one measure of four rows, one note in each lane in turn. At 120 BPM a row is
    // one beat, so the notes stand 500 ms apart. The music may be left empty, and the type can be
    // changed to make a chart that is not for a single pad.
    static std::string Sm(const std::string& music, const std::string& type = "dance-single") {
        return "#TITLE:T;\n#MUSIC:" + music + ";\n#BPMS:0=120;\n#NOTES:\n" + type +
               ":\n:\nMedium:\n3:\n0:\n1000\n0100\n0010\n0001\n;\n";
    }
    // The same song in the .ssc form, where each field of a chart is a tag of its own after
    // NOTEDATA.
    static std::string Ssc(const std::string& music) {
        return "#VERSION:0.83;\n#TITLE:T;\n#MUSIC:" + music +
               ";\n#BPMS:0=120;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Medium;\n#NOTES:\n1000\n;\n";
    }
};

// One folder to build and what reading it must give. The name serves as the folder's name on disk
// too, so it also ends up in the expected key and must be unique among the cases.
struct FolderCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, text ("" for a silent track)
    // Null and "" mean different things here: null is tested as a pointer and expects a refusal,
    // while "" expects a song with its own charts.
    const char* simfile;  // the simfile chosen, or "" (our own charts), or null: refused
    std::vector<std::string> why;  // pieces of the reason when refused
};

// Each case gets its own folder under the root, so no case sees another's files. In the case with
// both simfile kinds the names are chosen so that alphabetical order would give a.sm; z.ssc can
// only win by its kind.
TEST_F(Folders, AFolderPlaysWithItsOwnChartsOrASimfileAndItsMusicElseSaysWhichFileAndWhy) {
    const std::string chart = testsongs::OwnChart({{2000, 0}});
    const std::vector<FolderCase> cases = {
        {"own charts", {{"normal.json", chart}, {"Inst.wav", ""}}, "", {}},
        {"own charts, HARD only, names in capitals", {{"HARD.JSON", chart}, {"INST.WAV", ""}}, "", {}},
        {"ssc before sm", {{"a.sm", Sm("song.wav")}, {"z.ssc", Ssc("song.wav")}, {"song.wav", ""}}, "z.ssc", {}},
        {"music named in another case", {{"song.sm", Sm("SONG.WAV")}, {"song.wav", ""}}, "song.sm", {}},
        {"music not named, the one track of the folder", {{"song.sm", Sm("")}, {"other.wav", ""}}, "song.sm", {}},
        {"charts without Inst", {{"normal.json", chart}, {"Voices.wav", ""}}, nullptr, {"Inst"}},
        {"a broken chart", {{"easy.json", "{\"song\": "}, {"Inst.wav", ""}}, nullptr, {"easy.json"}},
        {"music missing, two tracks",
         {{"song.sm", Sm("gone.ogg")}, {"a.wav", ""}, {"b.wav", ""}},
         nullptr,
         {"song.sm", "gone.ogg", "not in its folder", "2 audio files"}},
        {"no dance-single chart", {{"song.sm", Sm("song.wav", "dance-double")}, {"song.wav", ""}}, nullptr,
         {"song.sm", "dance-single"}},
        {"only pictures", {{"banner.png", "x"}}, nullptr, {"no chart", "no simfile"}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / c.name;
        for (const auto& [name, text] : c.files) {
            // An empty text stands for a track only when the name ends in .wav, in any case, so
            // INST.WAV counts as well. The length is checked first because size() - 4 would wrap
            // around for a shorter name.
            if (name.size() > 4 && library::Lower(name.substr(name.size() - 4)) == ".wav" && text.empty())
                testwav::WriteSilence(dir / name, 2);
            else
                Write(dir / name, text);
        }
        std::string why;
        auto song = library::ReadSongFolder(dir, why);
        if (!c.simfile) {
            EXPECT_FALSE(song);
            // Only pieces of the reason are looked for, so its wording can change as long as it
            // still names the file and the cause. All pieces of a case must be there.
            for (const std::string& piece : c.why) EXPECT_NE(why.find(piece), std::string::npos) << why;
            continue;
        }
        // The checks below dereference the song, so a refusal has to end the test here, with the
        // reason shown.
        ASSERT_TRUE(song) << why;
        EXPECT_EQ(song->key, std::string("@song/") + c.name);
        EXPECT_FALSE(song->music.empty());
        // Compared as a std::string, so the text decides and not the address of the literal.
        if (std::string(c.simfile).empty()) {
            EXPECT_EQ(song->kind, library::ChartKind::Own);
        } else {
            EXPECT_EQ(song->kind, library::ChartKind::Simfile);
            EXPECT_EQ(song->simfile.filename(), c.simfile);
        }
    }
}

// The simfile names plain "song.wav" and a file of that name is in the folder, but it is a link to
// a track in a sibling folder. The track itself is a real one, which leaves the place it leads to
// as the reason to refuse, and "outside" in the message confirms it.
TEST_F(Folders, MusicThatLeadsOutOfItsFolderIsRefused) {
    testwav::WriteSilence(root / "elsewhere" / "song.wav", 2);
    const fs::path dir = root / "Linked";
    Write(dir / "song.sm", Sm("song.wav"));
    fs::create_symlink(root / "elsewhere" / "song.wav", dir / "song.wav");
    std::string why;
    EXPECT_FALSE(library::ReadSongFolder(dir, why));
    EXPECT_NE(why.find("outside"), std::string::npos) << why;
}

// The choice goes title, transliteration, folder name, and each text must be non-empty and
// drawable to be taken. The fifth case has a transliteration that the font cannot draw either, so
// it falls through to the folder name just as an empty title does.
TEST(SongNames, ATitleTheFontCannotDrawShowsItsTransliterationOrElseTheFolderName) {
    struct Case {
        const char* title;
        const char* translit;
        const char* shown;
    };
    const Case cases[] = {
        {"Hand Test", "", "Hand Test"},
        {"Déjà Vu Ελλάδα Москва", "", "Déjà Vu Ελλάδα Москва"},
        {"夜明けの歌", "Yoake no Uta", "Yoake no Uta"},
        {"夜明けの歌", "", "my-folder"},
        {"夜明けの歌", "夜明け", "my-folder"},
        {"", "", "my-folder"},
    };
    for (const Case& c : cases) {
        SongRecord song;
        song.folder = "my-folder";
        song.title = c.title;
        song.titleTranslit = c.translit;
        EXPECT_EQ(library::DisplayTitle(song, library::GameFontShows), c.shown) << c.title;
    }
    SongRecord song;
    song.folder = "f";
    song.artist = "歌手";
    song.artistTranslit = "Kashu";
    EXPECT_EQ(library::DisplayArtist(song, library::GameFontShows), "Kashu");
    EXPECT_FALSE(library::GameFontShows("\xe6\xad\x8c"));  // a broken or CJK text is not drawn
    EXPECT_FALSE(library::GameFontShows("\xff"));
}

// The record is filled step by step: with nothing set the text is empty, with both ends at 120 it
// is one figure, and raising only the upper end to 180.4 gives a range with whole numbers.
TEST(SongNames, TheTempoIsOneFigureOrItsRange) {
    SongRecord song;
    EXPECT_EQ(library::TempoText(song), "") << "not known";
    song.bpmLow = song.bpmHigh = 120;
    EXPECT_EQ(library::TempoText(song), "120 BPM");
    song.bpmHigh = 180.4;
    EXPECT_EQ(library::TempoText(song), "120-180 BPM");
}

// Gathers the entries of one side's sections, the player's or the opponent's, in chart order. In
// each entry the first number is the time in ms and the second the lane, which is how the tests
// below index them.
std::vector<std::vector<float>> Entries(const data::Song& song, bool player) {
    std::vector<std::vector<float>> out;
    for (const data::Note& section : song.notes)
        if (section.mustHitSection == player)
            for (const auto& e : section.sectionNotes) out.push_back(e.Numbers());
    return out;
}

TEST_F(Folders, ASimfileSongsMusicStartsLateByWhatItsFirstNoteNeedsAndItsOpponentDancesOnTheBeat) {
    const fs::path dir = root / "Early";
    testsongs::SimpleSong(dir, "Early", 1);  // notes at 0, 500, 1000, 1500 ms of the music
    std::string why;
    auto song = library::ReadSongFolder(dir, why);
    ASSERT_TRUE(song) << why;
    // Starts at a value no load should leave, so the check below shows that the lead-in was really
    // written.
    double leadIn = -1;
    std::vector<float> beats;
    auto chart = library::LoadSongChart(*song, 0, leadIn, why, nullptr, &beats);
    ASSERT_TRUE(chart) << why;
    // A note needs 1960 ms to fall from the spawn row to its receptor. The first note is at 0 in
    // the music, so the music has to wait that whole time.
    EXPECT_DOUBLE_EQ(leadIn, 1960);
    EXPECT_EQ(chart->song, "@song/Early") << "bests are kept under the song's key";
    const auto notes = Entries(*chart, true);
    ASSERT_EQ(notes.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The four notes come out at 1960, 2460, 2960 and 3460 ms.
        EXPECT_FLOAT_EQ(notes[i][0], 1960 + 500 * i);  // on the game's clock: the music's position + the lead-in
        EXPECT_EQ(notes[i][1], i);
    }
    // The opponent has no notes of its own: it dances on every beat, from
    // beat 0 to past the last note.
    EXPECT_TRUE(Entries(*chart, false).empty());
    ASSERT_GE(beats.size(), 4u);
    // Beats are on the same shifted clock as the notes: at 120 BPM beat 0 is at 1960 ms and beat 3
    // at 3460 ms.
    for (std::size_t k = 0; k < beats.size(); ++k) EXPECT_FLOAT_EQ(beats[k], 1960 + 500 * static_cast<float>(k));

    // A first note late enough to fall from the top: no lead-in.
    const fs::path later = root / "Later";
    // An offset of -3 puts beat 0 three seconds into the music. That is more than the 1960 ms a
    // note needs to fall, so the chart's times stay as they are.
    testsongs::SimfileSong(later, "song.sm",
                           testsongs::Sm("#MUSIC:song.wav;\n#OFFSET:-3;\n#BPMS:0=120;\n", {{"Medium", "1000\n"}}));
    song = library::ReadSongFolder(later, why);
    ASSERT_TRUE(song) << why;
    chart = library::LoadSongChart(*song, 0, leadIn, why);
    ASSERT_TRUE(chart) << why;
    // The variable still held 1960 from the song before, so a load must write the lead-in even
    // when it is zero.
    EXPECT_DOUBLE_EQ(leadIn, 0);
    EXPECT_FLOAT_EQ(Entries(*chart, true).at(0)[0], 3000);
}

TEST_F(Folders, TheChosenDifficultyPlaysWholeAndOneMissingTakesTheNearestChart) {
    // Easy: one note a lane; Hard: two notes in the left lane 250 ms apart
    // (the second cannot be hit after the first) and one more.
    const fs::path dir = root / "Two";
    // At 240 BPM a row lasts 250 ms. The Hard chart has left-lane notes at 3000 and 3250 ms and a
    // right-lane note at 3750 ms; dropping the second leaves the two notes expected below.
    testsongs::SimfileSong(dir, "song.sm",
                           testsongs::Sm("#MUSIC:song.wav;\n#OFFSET:-3;\n#BPMS:0=240;\n",
                                         {{"Easy", "1000\n0100\n0010\n0001\n"}, {"Hard", "1000\n1000\n0000\n0001\n"}}));
    std::string why;
    auto song = library::ReadSongFolder(dir, why);
    ASSERT_TRUE(song) << why;
    double leadIn = 0;
    std::vector<std::string> log;
    // The difficulty numbers are not in order of hardness: 1 is EASY, 0 is NORMAL and 2 is HARD.
    auto easy = library::LoadSongChart(*song, 1, leadIn, why, &log);
    auto normal = library::LoadSongChart(*song, 0, leadIn, why, &log);
    // Emptied so that the lines read below come from the HARD load alone.
    log.clear();
    auto hard = library::LoadSongChart(*song, 2, leadIn, why, &log);
    ASSERT_TRUE(easy && normal && hard) << why;
    EXPECT_EQ(Entries(*easy, true).size(), 4u) << "EASY plays its chart whole";
    EXPECT_EQ(Entries(*normal, true).size(), 4u) << "no Medium: NORMAL takes Easy, the easier of two as near";
    EXPECT_EQ(Entries(*hard, true).size(), 2u);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("(HARD): 1 notes left out (1 too close in their lane to hit"), std::string::npos)
        << log.back();

    // Our own charts: only hard.json; every difficulty plays it.
    const fs::path own = root / "Own";
    Write(own / "hard.json", testsongs::OwnChart({{2000, 0}, {3000, 1}}));
    testwav::WriteSilence(own / "Inst.wav", 4);
    song = library::ReadSongFolder(own, why);
    ASSERT_TRUE(song) << why;
    for (int diff : {0, 1, 2}) {
        auto c = library::LoadSongChart(*song, diff, leadIn, why);
        ASSERT_TRUE(c) << why;
        EXPECT_EQ(Entries(*c, true).size(), 2u);
        EXPECT_EQ(leadIn, 0) << "our own charts play as the shipped ones do";
    }
}

// Two song roots with six folders: four in the first and two in the second. Three of them must not
// be listed: the shipped song's folder, the one without a chart, and ALPHA, whose name differs
// from Alpha only in case. The tests count on these numbers, so a folder added here changes their
// expected reads and keys.
class Catalogue : public Folders {
protected:
    fs::path a, b, cache;
    void SetUp() override {
        // The base class makes the root that the paths below are built from, so it has to run
        // first.
        Folders::SetUp();
        a = root / "content" / "Songs";
        b = root / "data" / "Songs";
        // The cache lies beside the second Songs folder, not inside it, so a scan does not meet it
        // as an entry of a root.
        cache = root / "data" / "songfolders.cache";
        testsongs::SimpleSong(a / "beta", "Beta");
        testsongs::SimpleSong(a / "Alpha", "Alpha");
        testsongs::SimpleSong(a / "sunny-loop", "Shipped");  // a shipped song's replacement files
        Write(a / "bad" / "notes.txt", "no chart here");
        testsongs::SimpleSong(b / "ALPHA", "Second Alpha");
        testsongs::SimpleSong(b / "gamma", "Gamma");
    }
    // Calling this again with the same roots and cache stands for a new run of the game: the
    // catalogue starts over and only the cache file carries anything across.
    void Configure(SongCatalogue::Mode mode = SongCatalogue::Mode::Inline) {
        SongCatalogue::Config config;
        config.roots = {a, b};
        config.cacheFile = cache;
        config.shippedIds = {"sunny-loop"};
        config.mode = mode;
        SongCatalogue::Get().Configure(config);
    }
    static std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (const SongRecord& s : SongCatalogue::Get().Songs()) out.push_back(s.key);
        return out;
    }
};

TEST_F(Catalogue, ListsFoldersInOrderLeavingOutShippedSongsSecondNamesAndUnusableFoldersWithOneLineEach) {
    // The order matters: Configure sets the roots, Refresh asks for a check, and Poll does the
    // work in this mode and returns whether the list changed.
    Configure();
    SongCatalogue& catalogue = SongCatalogue::Get();
    catalogue.Refresh();
    EXPECT_TRUE(catalogue.Poll());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta", "@song/gamma"}));
    EXPECT_EQ(catalogue.Find("@SONG/alpha")->title, "Alpha") << "keys compare case-blind; the first folder wins";
    EXPECT_EQ(h.LogContaining("bad left out: the folder holds no chart"), 1);
    EXPECT_EQ(h.LogContaining("ALPHA left out: a folder of the same name"), 1);
    EXPECT_EQ(catalogue.After("@song/Alpha")->key, "@song/beta");
    EXPECT_EQ(catalogue.After("@song/gamma"), nullptr) << "after the last one, none";

    // A second check finds nothing new and says nothing again.
    catalogue.Refresh();
    EXPECT_FALSE(catalogue.Poll());
    // The log is not cleared between the two checks, so a total of 2 means the second one added no
    // line.
    EXPECT_EQ(h.LogContaining("left out"), 2);

    // The tracks are resources by key.
    library::RegisterLibraryResources();
    auto inst = engine::Resources::Load<engine::AudioClip>("@song/beta/Inst");
    ASSERT_TRUE(inst);
    EXPECT_NEAR(inst->Length(), 6, 0.01);
}

TEST_F(Catalogue, ALaterOpenReadsOnlyTheFoldersThatChanged) {
    Configure();
    SongCatalogue::Get().ScanNow();
    EXPECT_EQ(SongCatalogue::Get().FoldersRead(), 5);  // every folder but the shipped one
    ASSERT_TRUE(fs::exists(cache));

    Configure();  // as a later run of the game does
    SongCatalogue::Get().ScanNow();
    // Zero also covers the folder without a chart and the second Alpha: the cache remembers
    // folders that were left out, or they would be read again on each run.
    EXPECT_EQ(SongCatalogue::Get().FoldersRead(), 0);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta", "@song/gamma"}));
    EXPECT_EQ(SongCatalogue::Get().Find("@song/gamma")->title, "Gamma") << "the records come back whole";

    // One simfile changes: only its folder is read; a folder removed leaves.
    testsongs::SimpleSong(a / "beta", "Beta Changed", 3);
    fs::remove_all(b / "gamma");
    Configure();
    SongCatalogue::Get().ScanNow();
    // Only beta is read. The removed gamma costs no read, and it still has to drop out of the list
    // although the cache holds its record.
    EXPECT_EQ(SongCatalogue::Get().FoldersRead(), 1);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta"}));
    EXPECT_EQ(SongCatalogue::Get().Find("@song/beta")->title, "Beta Changed");

    // A cache that is not ours is read anew, not trusted.
    Write(cache, "something else\n");
    Configure();
    SongCatalogue::Get().ScanNow();
    // With the cache of no use, all remaining folders are read: Alpha, beta, bad and ALPHA. Gamma
    // is gone by now and the shipped one is not counted.
    EXPECT_EQ(SongCatalogue::Get().FoldersRead(), 4);
}

TEST_F(Catalogue, AScanOnAWorkerFindsWhatAScanWithinTheFramesFinds) {
    Configure(SongCatalogue::Mode::Worker);
    SongCatalogue& catalogue = SongCatalogue::Get();
    catalogue.Refresh();
    EXPECT_TRUE(catalogue.Scanning());
    EXPECT_TRUE(catalogue.Songs().empty()) << "no cache yet: nothing to show before the scan";
    bool changed = false;
    while (catalogue.Scanning()) {
        // Poll stands on the left so that it is called on every turn; the other way round, ||
        // would skip it once a change had been seen.
        changed = catalogue.Poll() || changed;
        std::this_thread::yield();
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta", "@song/gamma"}));
}

// No Refresh or scan comes before the lookup, so the song has to be found on disk. The key it
// returns has the folder's own spelling, gamma, and not the one asked for.
TEST_F(Catalogue, ALookupReadsAFolderNotListedYetByItsNameInAnyCase) {
    Configure();
    auto song = SongCatalogue::Get().Lookup("@song/GAMMA");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->key, "@song/gamma");
    EXPECT_FALSE(SongCatalogue::Get().Lookup("@song/sunny-loop")) << "a shipped song's folder is not a song of its own";
    EXPECT_FALSE(SongCatalogue::Get().Lookup("@song/nothing"));
    // Without the "@song/" prefix the text is not a key of this library, even though a folder of
    // that name exists.
    EXPECT_FALSE(SongCatalogue::Get().Lookup("sunny-loop"));
}

TEST_F(Catalogue, ALaterRunListsTheSongsItsCacheHoldsBeforeItsWorkerHasLookedAtAFolder) {
    Configure();
    SongCatalogue::Get().ScanNow();
    Configure(SongCatalogue::Mode::Worker);
    SongCatalogue& catalogue = SongCatalogue::Get();
    catalogue.Refresh();
    // Checked before the first Poll, so the songs can only have come from the cache during
    // Refresh.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta", "@song/gamma"}));
    while (catalogue.Scanning()) {
        EXPECT_FALSE(catalogue.Poll()) << "the scan finds what the cache said";
        std::this_thread::yield();
    }
    EXPECT_EQ(Keys(), (std::vector<std::string>{"@song/Alpha", "@song/beta", "@song/gamma"}));
}

TEST_F(Catalogue, AFirstListingReadAFewFoldersAFrameGrowsAsTheyAreFound) {
    // Counting from 100 keeps the names equally long, so their alphabetical order is also their
    // numeric order.
    for (int i = 0; i < 20; ++i) testsongs::SimpleSong(b / ("more-" + std::to_string(100 + i)), "More");
    // Built by hand instead of through the fixture's Configure because it needs a limit per poll.
    // No cache file is set, so every folder has to be read.
    SongCatalogue::Config config;
    config.roots = {a, b};
    config.shippedIds = {"sunny-loop"};
    config.foldersPerPoll = 4;  // as the browser page reads them
    SongCatalogue::Get().Configure(config);
    SongCatalogue& catalogue = SongCatalogue::Get();
    catalogue.Refresh();
    // 25 folders: Alpha, bad, beta, ALPHA (a second name), gamma, more-100 ...
    // The list grows by at least 8 folders, then by half again.
    std::vector<std::size_t> sizes;
    while (catalogue.Scanning())
        if (catalogue.Poll()) sizes.push_back(Keys().size());
    // The first 8 folders include bad and the second Alpha, which gives 6 songs; 16 folders give
    // 14, 24 give 22, and the last one makes 23. At four folders a poll, the polls that reach 4,
    // 12 and 20 folders report no change and so add no size.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 14, 22, 23})) << "after 8, 16 and 24 folders, then all 25";
    EXPECT_EQ(Keys().front(), "@song/Alpha");
    EXPECT_EQ(Keys().size(), 23u);
}

}  // namespace
