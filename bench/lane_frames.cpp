// Plays frames of a lane board for a cache model to count (bench/cache_model.sh): the board is
// filled and warmed first, and only the frames themselves are counted when the program runs
// under callgrind. Instruction and miss counts are exact where timings on a shared machine are
// not, so changes to what a frame touches are compared with them.
//   lane_frames [size 0..3] [frames]   (sizes as the scaling bench: 6x8, 12x20, 24x40, 36x60)

#include "lane_board.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <cstdlib>
#include <iterator>

int main(int argc, char** argv) {
    const int size = argc > 1 ? std::atoi(argv[1]) : 2;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 30;
    if (size < 0 || size >= static_cast<int>(std::size(bench::kSizes)) || frames < 1) {
        std::fprintf(stderr, "usage: lane_frames [size 0..3] [frames >= 1]\n");
        return 2;
    }
    const bench::Size board = bench::kSizes[size];
    bench::LaneBoard lanes(board.width, board.height);
    // A few frames more, so that the first counted one is like the rest.
    for (int f = 0; f < 10; ++f) lanes.scene->Frame(0.02f);
    CALLGRIND_TOGGLE_COLLECT;
    for (int f = 0; f < frames; ++f) lanes.scene->Frame(0.02f);
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%dx%d board, %.0f carriers, %d frames\n", board.width, board.height,
                lanes.Carriers(), frames);
    return 0;
}
