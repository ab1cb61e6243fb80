/*
 * Checks the maze command at two levels. Most tests call runMazeCommand with string streams and
 * look at its exit code and text. The last one goes through the subcommand that addMazeCommand
 * puts on a CLI11 app, where output lands on the process's own streams and has to be captured.
 * Game state is reset around each test, since carving moves a position shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <sstream>
#include <string>

#include "app/maze_command.h"
#include "game/core/GameState.h"

namespace gold {
namespace {

struct CommandRun {
    int code;
    std::string out, err;
};

// The defaults ask for one undrawn maze from position 0, which for 3 x 3 prints exactly
// threeByThree.
CommandRun maze(int rows, int columns, int position = 0, int builds = 1, bool draw = false) {
    std::ostringstream out, err;
    const int code = runMazeCommand(rows, columns, position, builds, draw, out, err);
    return {code, out.str(), err.str()};
}

class MazeCommand : public ::testing::Test {
protected:
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }
};

// The whole output for 3 x 3 from position 0: eight walls in the order they were removed, then the
// digit count.
const char* const threeByThree =
    "South Wall 0,0\nEast Wall 1,0\nSouth Wall 1,1\nEast Wall 2,0\n"
    "South Wall 0,1\nEast Wall 0,1\nSouth Wall 0,2\nSouth Wall 1,2\n"
    "digits drawn: 14\n";

TEST_F(MazeCommand, ListsRemovedWallsThenTheDigitCount) {
    const CommandRun run = maze(3, 3);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, threeByThree);
    EXPECT_EQ(run.err, "");
}

TEST_F(MazeCommand, LaterBuildsContinueTheSequence) {
    const CommandRun twice = maze(3, 3, 0, 2);
    const CommandRun fromFourteen = maze(3, 3, 14);
    // The first build uses 14 digits, so the second must print what a run from position 14 prints.
    // Each build reports its own count rather than a running total, and nothing is printed between
    // the two.
    EXPECT_EQ(twice.out, threeByThree + fromFourteen.out);
}

TEST_F(MazeCommand, DrawsTheCarvedMaze) {
    // In the drawing, all three south walls of row 0 are gone, so the middle line has only corner
    // posts. East Wall 0,0 and East Wall 1,1 are the inner walls left standing.
    EXPECT_EQ(maze(2, 3, 0, 1, true).out,
              "South Wall 0,0\nEast Wall 1,0\nSouth Wall 0,1\nEast Wall 0,1\nSouth Wall 0,2\n"
              "digits drawn: 12\n"
              "+---+---+---+\n"
              "|   |       |\n"
              "+   +   +   +\n"
              "|       |   |\n"
              "+---+---+---+\n");
    EXPECT_EQ(maze(1, 1, 0, 1, true).out, "digits drawn: 0\n+---+\n|   |\n+---+\n");
}

TEST_F(MazeCommand, RejectsValuesOutOfRange) {
    struct Case {
        int rows, columns, position, builds;
        const char* message;
    };
    // Each message is a piece of text to look for in the error output. The last case passes both
    // lower limits but asks for 10,000,000,000 cells, more than a 32-bit number can count.
    for (const Case& c : {Case{0, 3, 0, 1, "--rows must be 1 or more (got 0)"},
                          Case{3, -2, 0, 1, "--columns must be 1 or more (got -2)"},
                          Case{3, 3, -1, 1, "--position must be from 0 to 44, a place in the sequence of 45 digits (got -1)"},
                          Case{3, 3, 45, 1, "--position must be from 0 to 44"},
                          Case{3, 3, 2147483647, 1, "(got 2147483647)"},
                          Case{3, 3, 0, 0, "--builds must be 1 or more (got 0)"},
                          Case{100000, 100000, 0, 1, "too large"}}) {
        const CommandRun run = maze(c.rows, c.columns, c.position, c.builds);
        EXPECT_NE(run.code, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Values are checked before anything is printed, so a refused run leaves no partial wall
        // list.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(MazeCommand, CommandLineRunsItOrFailsClearly) {
    {
        CLI::App app;
        // A value the command does not return, so it shows later whether the command ran at all.
        int code = -1;
        CLI::App& sub = addMazeCommand(app, code);
        testing::internal::CaptureStdout();
        // false tells CLI11 that the text starts with the arguments and has no program name in
        // front.
        app.parse("maze --rows 3 --columns 3 --builds 1", false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), threeByThree);
        EXPECT_TRUE(sub.parsed());
        EXPECT_EQ(code, 0);
    }
    // A word for a number, a missing --rows, and a word for the position: each must fail in
    // parsing, before the command is reached.
    for (const char* line : {"maze --rows three --columns 3", "maze --columns 3", "maze --rows 2 --columns 3 --position x"}) {
        SCOPED_TRACE(line);
        CLI::App app;
        int code = -1;
        addMazeCommand(app, code);
        try {
            app.parse(line, false);
            ADD_FAILURE() << "parsed";
        } catch (const CLI::ParseError& e) {
            std::ostringstream out, err;
            // CLI11's exit writes the error to the given streams and returns the exit code for it.
            EXPECT_NE(app.exit(e, out, err), 0);
            EXPECT_NE(err.str(), "");
        }
        EXPECT_EQ(code, -1) << "the command must not run";
    }
    {
        CLI::App app;
        int code = -1;
        addMazeCommand(app, code);
        testing::internal::CaptureStderr();
        // 0 is a proper integer, so parsing succeeds here and the command itself refuses it,
        // setting code to 2.
        app.parse("maze --rows 0 --columns 3", false);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("--rows must be 1 or more"), std::string::npos);
        EXPECT_EQ(code, 2);
    }
}

}  // namespace
}  // namespace gold
