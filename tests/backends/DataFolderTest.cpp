/*
 * Runs a table of rows through ResolveDataFolder, each with a flag, a made-up environment and the
 * folder expected, then checks the file name ProgressFile puts in a folder. The environment is
 * handed in as a lookup over a map, so a row can set variables without touching the process's own.
 */
#include "backends/sqlite/DataFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using sqlite_store::ResolveDataFolder;

struct Case {
    const char* name;
    std::string flag;
    std::map<std::string, std::string> env;
    std::string expected;
};

TEST(DataFolder, FlagThenEnvironmentThenXdgThenHome) {
    const Case cases[] = {
        {"flag wins", "/flag/dir", {{"ARROWDUEL_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/flag/dir"},
        {"variable next", "", {{"ARROWDUEL_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/env"},
        {"xdg next", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/arrowduel"},
        {"relative xdg ignored", "", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}}, "/home/p/.local/share/arrowduel"},
        {"empty variables ignored", "", {{"ARROWDUEL_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/arrowduel"},
        {"home last", "", {{"HOME", "/home/p"}}, "/home/p/.local/share/arrowduel"},
        {"nothing at all", "", {}, "arrowduel-data"},
    };
    for (const auto& c : cases) {
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            // An absent name gives null, as getenv does, while a variable set to nothing gives an
            // empty string; the row "empty variables ignored" needs the two kept apart.
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(ResolveDataFolder(c.flag, env).string(), c.expected) << c.name;
    }
    EXPECT_EQ(sqlite_store::ProgressFile("/d").string(), "/d/progress.sqlite");
}

}  // namespace
