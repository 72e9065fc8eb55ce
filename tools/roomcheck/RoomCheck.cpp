// roomcheck SRC_DIR: lists which folder of the source tree includes which
// (a folder is a room: src/engine, src/backends/sdl, ...), with how many
// includes make each edge, and exits 1 when the rooms include each other in
// a circle, naming each circle and one include line of each of its edges.
// The game's code is meant to read in one direction: front doors, then
// scenes, then the game, then data and backends, then the engine, then the
// platform's interfaces; a circle is where that direction is lost.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Edge {
    int count = 0;
    std::string example;  // file:line of the first include that makes it
};

using Graph = std::map<std::string, std::map<std::string, Edge>>;

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

std::string RoomOf(const fs::path& root, const fs::path& file) {
    const std::string room = fs::relative(file.parent_path(), root).generic_string();
    return room == "." ? "(top)" : room;
}

// The quoted name of an #include line, or "" for any other line.
std::string IncludedName(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    const std::size_t open = line.find('"', i + 7);
    if (open == std::string::npos) return "";
    const std::size_t close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

Graph ReadIncludes(const fs::path& root) {
    Graph graph;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        const std::string from = RoomOf(root, entry.path());
        graph[from];
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string name = IncludedName(line);
            if (name.empty()) continue;
            // A name beside the including file is its own room's; one from the
            // top of the tree is the room of the folder it names.
            fs::path target = root / name;
            if (fs::exists(entry.path().parent_path() / name) || !fs::exists(target)) continue;
            const std::string to = RoomOf(root, target);
            if (to == from) continue;
            Edge& edge = graph[from][to];
            if (edge.count++ == 0)
                edge.example = fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number);
        }
    }
    return graph;
}

// The rooms that reach each other (Tarjan's strongly connected components),
// each group of more than one room a circle.
std::vector<std::vector<std::string>> Circles(const Graph& graph) {
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& room) {
        index[room] = low[room] = next++;
        stack.push_back(room);
        onStack.insert(room);
        for (const auto& [to, edge] : graph.at(room)) {
            if (!index.count(to)) {
                visit(to);
                low[room] = std::min(low[room], low[to]);
            } else if (onStack.count(to)) {
                low[room] = std::min(low[room], index[to]);
            }
        }
        if (low[room] != index[room]) return;
        std::vector<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.push_back(member);
        } while (member != room);
        if (group.size() > 1) {
            std::sort(group.begin(), group.end());
            circles.push_back(group);
        }
    };
    for (const auto& [room, edges] : graph) {
        (void)edges;
        if (!index.count(room)) visit(room);
    }
    return circles;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: roomcheck SRC_DIR\n");
        return 2;
    }
    const fs::path root = fs::canonical(argv[1]);
    Graph graph = ReadIncludes(root);
    for (const auto& [from, edges] : graph)
        for (const auto& [to, edge] : edges) std::printf("%-22s -> %-22s %4d\n", from.c_str(), to.c_str(), edge.count);

    const auto circles = Circles(graph);
    for (const auto& group : circles) {
        std::printf("circle:");
        for (const auto& room : group) std::printf(" %s", room.c_str());
        std::printf("\n");
        const std::set<std::string> members(group.begin(), group.end());
        for (const auto& from : group)
            for (const auto& [to, edge] : graph[from])
                if (members.count(to))
                    std::printf("  %s -> %s (%d), first at %s\n", from.c_str(), to.c_str(), edge.count,
                                edge.example.c_str());
    }
    std::printf("roomcheck: %zu rooms, %zu circles\n", graph.size(), circles.size());
    return circles.empty() ? 0 : 1;
}
