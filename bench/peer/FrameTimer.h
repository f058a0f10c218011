#pragma once

#include <functional>
#include <vector>

/** The measuring method of the peer comparison: each run gets the same looped stereo pink noise in
    blocks; after a warm-up every run is timed for a number of blocks with a steady clock (only the
    processing call, not the copying of the input), and that is repeated. The repetitions go round
    the runs in turn, so that a change of machine load between them falls on every run alike. The
    figure of a run is the median over its repetitions of nanoseconds per stereo frame. */
class FrameTimer
{
public:
    struct Options
    {
        int blockSize = 512;
        int warmUpBlocks = 200;
        int blocksPerRepetition = 400;
        int repetitions = 9;
    };

    struct Result
    {
        double medianNs = 0.0, minNs = 0.0, maxNs = 0.0;
        double levelChangeDb = 0.0; // output over input level during the timed blocks
    };

    /** Processes one block in place; blockIndex counts the run's blocks from 0. */
    using BlockFunction = std::function<void (float* left, float* right, int numSamples, long blockIndex)>;

    explicit FrameTimer (Options options);

    /** Adds a run and returns its index into the results of measure(). */
    int add (BlockFunction process);

    std::vector<Result> measure();

private:
    struct Run
    {
        BlockFunction process;
        long blocks = 0;
        double inputEnergy = 0.0, outputEnergy = 0.0;
        std::vector<double> nsPerFrame;
    };

    double timeBlocks (Run& run, int numBlocks, bool accumulateLevel);

    Options options;
    std::vector<Run> runs;
    std::vector<float> noiseLeft, noiseRight, left, right;
};
