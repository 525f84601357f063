// The ffmpeg command line that turns the raw frames on its standard input into a video
// with the music as its sound track.
#pragma once

#include <string>
#include <vector>

#include "capture/capture_options.h"

constexpr const char* SoundTrackFile = "Quorvendalix.ogg";

// Frames arrive as width x height B,G,R,A bytes, rows top to bottom, at options.Fps.
// The sound is padded with silence and cut where the frames end, so the video lasts as
// long as the demo. Flags keep the file free of dates and build strings: the same frames
// give the same bytes.
std::vector<std::string> FfmpegArguments(const CaptureOptions& options, const std::string& soundTrack);

// Joins segment videos (listed in segmentList, see SegmentListText) into options.Out
// without re-encoding them, with the music as sound track from demo time 0, padded and
// cut like a whole capture's.
std::vector<std::string> FfmpegJoinArguments(const CaptureOptions& options, const std::string& segmentList,
                                             const std::string& soundTrack);

// The text of ffmpeg's concat list naming these files; a ' in a name is escaped.
std::string SegmentListText(const std::vector<std::string>& absolutePaths);
