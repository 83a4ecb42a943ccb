// Sound output: renders a Song, or pulls a MusicSource, into a ring of
// 16-bit stereo blocks that the sound device plays in an endless loop, and
// refills each block from a thread of its own once the device has played it.
#pragma once

#include <atomic>
#include <cstdint>

#include "mix_rate.h"
#include "music_source.h"
#include "song.h"

// Sets the ring's length: (bufferLengthMs / 20) * 2 blocks.
constexpr int32_t bufferLengthMs = 1000;

// The output's state, owned by output.cpp and read elsewhere through the
// const references below.
//
// Sizes worked out by PlaySong: 884, 88400 and 100 at 44100 Hz.
extern const int32_t& blockFrames;
extern const int32_t& ringFrames;
extern const int32_t& blockCount;

// blockFrames float stereo frames, 16-byte aligned, that every block is mixed
// in before it is converted into its place in outputRing. One block's worth,
// used over and over, stays in the processor's cache, where a slice of a
// ring-sized buffer would have left it a whole ring before. Null while
// stopped.
extern float* const& mixBuffer;
// ringFrames 16-bit stereo frames, left first, that the device loops over.
// Null while stopped.
extern int16_t* const& outputRing;
// The block RenderBlock fills next; 0 while stopped.
extern const int32_t& fillBlock;
// The song RenderBlock renders; null while stopped and while a source plays.
extern Song* const& playingSong;
// The source RenderBlock pulls its block from: the playing song's own path
// (sequencer and mixer) while a song plays, the source PlaySource was given
// while that plays; null while stopped.
extern MusicSource* const& playingSource;

// The only synchronisation between the calling thread and the output thread.
// Each is written by one side and read by the other: stores release, loads
// acquire.
extern const std::atomic<bool>& stopRequested;   // set by StopSong
extern const std::atomic<bool>& rendering;       // set by the output thread around each block
extern const std::atomic<bool>& threadFinished;  // set by the output thread as its last act

// Resets the song's playback state, opens the sound device, renders the
// whole ring on the calling thread, hands it to the device and starts the
// output thread. Stops whatever played before. False for a null song or when
// no device can be opened (nothing then plays and nothing stays allocated).
bool PlaySong(Song* song);

// PlaySong without the sound: the same play-start state and buffers, but no
// device, no output thread and nothing rendered yet. The caller renders the
// song on its own thread with RenderBlock, block 0 first, reads each block
// from outputRing, and ends with StopSong. Stops whatever played before.
// False for a null song.
bool StartSongWithoutDevice(Song* song);

// Ends the output thread, stops and closes the device and releases the
// buffers. False for a null song, else true. Makes no device call when
// nothing plays.
bool StopSong(Song* song);

// PlaySong for a source: the same sizes, device, ring, first fill and output
// thread, with every block pulled from `source` instead of mixed from a song.
// The caller keeps the source alive until StopSource. Stops whatever played
// before. False for a null source or when no device can be opened.
bool PlaySource(MusicSource* source);

// StopSong for a source: once it returns the source is no longer called.
// False for a null source, else true.
bool StopSource(MusicSource* source);

// Fills block fillBlock of the ring from playingSource and moves fillBlock
// on. For a song: runs the song's tick whenever one is due and mixes the
// voices between ticks.
void RenderBlock();

// RenderBlock of a song with the mix scaled by gain before it is converted to
// 16 bits (values beyond the 16-bit range clip there as always). RenderBlock
// itself never scales.
void RenderBlockWithGain(float gain);

// The output thread: every 5 ms renders the blocks the device has finished
// playing, until stopRequested.
void OutputThread();

// Puts the song back at its start, as PlaySong does before the first block:
// order 0, row 0, tick 0, no pending jump, the default speed, tempo and
// global volume, and a tick due at the first frame.
void ResetPlaybackState(Song* song);

// The play-start state that PlaySong sets, without a sound device or buffers:
// the mixer's ramp, voices zeroed with their index and a step of 1.0, all 32
// channels zeroed, each on the voice of its own number, and the song at
// order 0, row 0, tick 0 with its default speed, tempo and global volume.
// For rendering a song by other means than the output (PlainRenderer).
void ResetSequencerState(Song& song);

// Sets the song's samplesPerTick for a tempo of bpm beats per minute. A tempo
// below 1 counts as 1, so the result is always at least 1.
void SetTempo(Song* song, int32_t bpm);
