#pragma once
// What the menus show about the shipped weeks: names, song lists and the
// difficulty names. The week pictures and emblems are the resources
// "Pictures/Weeks/Week<n>" and "Pictures/Weeks/Emblem<n>"; the song pictures
// "Pictures/Freeplay/<1..18>".
#include <array>

#include "base/Math.h"

namespace content {

// The lanes' note colours, 0 left .. 3 right: the shipped notes are drawn in
// them, and the settings name each lane's keys in its colour.
inline constexpr std::array<engine::Color, 4> kLaneColors = {
    engine::Color::Hex(0xFF9F1C), engine::Color::Hex(0x2EC4B6), engine::Color::Hex(0x9BE564), engine::Color::Hex(0xA06CFF)};

inline constexpr std::array<const char*, 6> kWeekNames = {
    "WARM-UP", "ROOFTOP RHYTHM", "NEON FUNK", "HAUNTED HALL", "NIGHT DRIVE", "STORM SUMMIT",
};

// One text per week, the songs in playing order; the two characters "\n"
// (backslash, n) stand for a line break, as the week selector expects.
inline constexpr std::array<const char*, 6> kWeekSongLists = {
    "First Steps",
    "Sunny Loop\\nPaper Planes\\nSkyline Skip",
    "Odd Friend\\nVelvet Groove\\nBassline Alley",
    "Creaky Steps\\nMoonlit Hollow\\nPhantom Parade",
    "Chrome Horizon\\nTail Lights\\nOverdrive",
    "Thunderclap\\nLightning Rod\\nEye of the Storm",
};

// By difficulty index: 0 the chart "normal", 1 "easy", 2 "hard".
inline constexpr std::array<const char*, 3> kDifficultyNames = {"NORMAL", "EASY", "HARD"};

// The free-play songs by index 0..17 (the names the list shows and stores).
inline constexpr std::array<const char*, 18> kFreePlaySongNames = {
    "First Steps",   "Sunny Loop",    "Paper Planes",   "Skyline Skip",     "Odd Friend",    "Velvet Groove",
    "Bassline Alley", "Creaky Steps", "Moonlit Hollow", "Phantom Parade",   "Chrome Horizon", "Tail Lights",
    "Overdrive",     "Thunderclap",   "Lightning Rod",  "Eye of the Storm", "Pocket Parade", "Last Light",
};

}  // namespace content
