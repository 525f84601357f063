#include "arrangement.h"

#include <algorithm>
#include <thread>

#include "drums.h"
#include "effects.h"
#include "synths.h"

namespace compose {
namespace {

// Scene boundaries in beats.
constexpr double kStream = 32;     // the bar stream: the drop
constexpr double kFlashes = 64;    // white flashes on every second beat from beat 65
constexpr double kCube = 96;       // the cube under the fountain
constexpr double kSlides = 111.75; // the cube scene's bars start sliding in, one every 2 beats
constexpr double kTilted = 160;    // the tilted bar stream
constexpr double kSwing = 192;     // its second half opens with a flash
constexpr double kOutro = 224;     // back on the water; the picture fades to black
constexpr double kEnd = 236.8;    // the demo closes

struct Chord {
  int root;                // bass note
  std::vector<int> notes;  // pad voicing
};

// A minor for the water and the first stream, D minor for the cube, B minor for the tilted stream.
const std::vector<Chord> kStreamChords = {{33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}};
const std::vector<Chord> kCubeChords = {{38, {57, 62, 65}}, {34, {58, 62, 65}}, {41, {57, 60, 65}}, {36, {55, 60, 64}}};
const std::vector<Chord> kTiltedChords = {{35, {59, 62, 66}}, {31, {59, 62, 67}}, {38, {57, 62, 66}}, {33, {57, 61, 64}}};

// Chord of the bar that holds `beat`, changing every `beatsPerChord` from `from`.
const Chord& ChordAt(const std::vector<Chord>& chords, double beat, double from, double beatsPerChord) {
  const auto index = static_cast<std::size_t>((beat - from) / beatsPerChord);
  return chords[index % chords.size()];
}

const std::vector<Chord>& ChordsAt(double beat) {
  if (beat >= kCube && beat < kTilted) return kCubeChords;
  if (beat >= kTilted && beat < kOutro) return kTiltedChords;
  return kStreamChords;
}

std::uint32_t Seed(double beat, std::uint32_t salt) {
  return static_cast<std::uint32_t>(beat * 64.0) * 2654435761u + salt;
}

// ---- drums ------------------------------------------------------------------------------

bool KickPlays(double beat) {
  if (beat >= 16 && beat < 28) return true;                      // the intro's pulse
  if (beat >= kStream && beat < 62) return true;                 // the drop
  if (beat >= kFlashes && beat < 94) return true;                // the flashes
  if (beat >= kSlides && beat < 154) {                           // half time under the cube
    const double inBar = std::fmod(beat - 112.0, 4.0);
    return beat >= 112 && (inBar == 0.0 || inBar == 2.5);
  }
  if (beat >= kTilted && beat < 220) return true;                // the tilted stream
  return false;
}

// A snare roll that speeds up from sixteenths to thirty-seconds and swells: the strobes.
void SnareRoll(Track& out, double from, double to) {
  const double half = from + (to - from) / 2.0;
  for (double b = from; b < to - 1e-9; b += b < half ? 0.25 : 0.125) {
    const double f = (b - from) / (to - from);
    Snare(out, BeatTime(b), static_cast<float>(0.12 + 0.4 * f * f), Seed(b, 7), static_cast<float>(0.3 * (f - 0.5)));
  }
}

void RenderDrums(Stems& s) {
  for (double b = 0; b < kTrackBeats; b += 0.5) {
    if (std::fmod(b, 1.0) == 0.0 || (b >= kSlides && b < 154)) {
      if (KickPlays(b)) {
        Kick(s.drums, BeatTime(b), b < kStream ? 0.55f : 0.8f);
        s.kickTimes.push_back(BeatTime(b));
      }
    }
  }
  // Hats: sixteenths in the streams, off-beat opens, eighths under the cube.
  for (double b = 20; b < kOutro; b += 0.25) {
    const double inBeat = std::fmod(b, 1.0);
    const bool stream = (b >= kStream && b < 60) || (b >= kFlashes && b < 92) || (b >= kTilted && b < 216);
    const bool cube = b >= 128 && b < 154;
    const bool intro = b < 28;
    if (inBeat == 0.5 && (stream || intro)) Hat(s.drums, BeatTime(b), intro ? 0.05f : 0.09f, 0.22, Seed(b, 3), 0.2f);
    if (stream && inBeat != 0.5) Hat(s.drums, BeatTime(b), inBeat == 0.0 ? 0.05f : 0.035f, 0.045, Seed(b, 5), -0.3f);
    if (cube && (inBeat == 0.0 || inBeat == 0.5)) Hat(s.drums, BeatTime(b), 0.05f, 0.06, Seed(b, 5), -0.2f);
  }
  // Claps on the back beat; from beat 65 every second beat carries a flash and hits harder.
  for (double b = kStream + 1; b < kOutro; b += 2) {
    if (b < 60 || (b >= kTilted && b < 216)) Clap(s.snares, BeatTime(b), 0.35f, Seed(b, 11));
    if (b >= 65 && b < kCube) {
      Clap(s.snares, BeatTime(b), 0.32f, Seed(b, 11));
      Snare(s.snares, BeatTime(b), 0.3f, Seed(b, 13));
    }
    if (b >= 192 && b < 216) Snare(s.snares, BeatTime(b), 0.15f, Seed(b, 13));
  }
  for (double b = 114; b < 154; b += 4) Snare(s.snares, BeatTime(b), 0.3f, Seed(b, 17));  // half-time back beat
  // The strobes.
  SnareRoll(s.snares, 28, kStream);
  SnareRoll(s.snares, 60, kFlashes);
  SnareRoll(s.snares, 92, kCube);
  SnareRoll(s.snares, 154, kTilted);
  SnareRoll(s.snares, 216, kOutro);
}

// ---- bass -------------------------------------------------------------------------------

void RenderBass(Stems& s) {
  const double step = 0.25;
  for (double b = kStream; b < kOutro; b += step) {
    const Chord& chord = ChordAt(ChordsAt(b), b, b < kCube ? kStream : (b < kTilted ? kCube : kTilted),
                                 (b >= kCube && b < kTilted) ? 8.0 : 4.0);
    const double inBeat = std::fmod(b, 1.0);
    const double inBar = std::fmod(b, 4.0);
    if ((b >= 32 && b < 62) || (b >= 64 && b < 94)) {
      // Rolling sixteenths around the kick; brighter once the flashes start.
      if (inBeat != 0.0) Bass(s.bass, BeatTime(b), BeatTime(0.2), chord.root + 12, 0.5f, b < 64 ? 0.35 : 0.5);
    } else if (b >= 112 && b < 154) {
      // A slow syncopated line under the cube.
      static const double kHits[] = {0.0, 0.75, 1.5, 2.5, 3.0};
      static const double kLengths[] = {0.7, 0.5, 0.5, 0.45, 0.9};
      for (int h = 0; h < 5; ++h) {
        if (inBar == kHits[h]) {
          const int octave = h == 2 ? 12 : 0;
          Bass(s.bass, BeatTime(b), BeatTime(kLengths[h]), chord.root + 12 + octave, 0.32f, 0.25);
        }
      }
    } else if (b >= kTilted && b < 218) {
      // The variation: off-beat eighths jumping between root and octave.
      if (inBeat == 0.5) {
        const int octave = std::fmod(b, 2.0) < 1.0 ? 0 : 12;
        Bass(s.bass, BeatTime(b), BeatTime(0.4), chord.root + 12 + octave, 0.5f, 0.45);
      }
      if (inBeat == 0.75 && b >= kSwing) Bass(s.bass, BeatTime(b), BeatTime(0.2), chord.root + 12, 0.3f, 0.6);
    }
  }
  // The outro holds the home note under the last chord.
  Bass(s.bass, BeatTime(kOutro), BeatTime(8), 33, 0.3f, 0.15);
}

// ---- pads, keys -------------------------------------------------------------------------

void RenderPads(Stems& s) {
  // The intro opens from dark to bright over its 32 beats, two bars per chord.
  for (int i = 0; i < 4; ++i) {
    const double from = i * 8.0;
    const double open = 250.0 * std::pow(12.0, from / 32.0);
    Pad(s.pads, BeatTime(from), BeatTime(8), kStreamChords[i].notes, 0.55f, open, open * std::pow(12.0, 0.25));
  }
  for (double b = kStream; b < kCube; b += 4) {
    if (b >= 60 && b < 64) continue;  // the strobe before the flashes is left to the roll
    Pad(s.pads, BeatTime(b), BeatTime(4), ChordAt(kStreamChords, b, kStream, 4).notes, 0.45f, 1500, 2400);
  }
  for (double b = kCube; b < kTilted; b += 8) {
    Pad(s.pads, BeatTime(b), BeatTime(8), ChordAt(kCubeChords, b, kCube, 8).notes, 0.6f, 900, 2200);
  }
  for (double b = kTilted; b < kOutro; b += 4) {
    Pad(s.pads, BeatTime(b), BeatTime(4), ChordAt(kTiltedChords, b, kTilted, 4).notes, 0.42f, 1800, 2600);
  }
  // The last chord, long, closing down while the picture fades.
  Pad(s.pads, BeatTime(kOutro), BeatTime(12), {45, 57, 60, 64, 69}, 0.7f, 2400, 300);
}

// An arpeggio over the chord: root and fifth an octave up, climbing and falling in sixteenths.
int ArpNote(const Chord& chord, int step) {
  static const int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
  const int tones[] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12, chord.notes[0] + 24};
  return tones[kPattern[step % 8]];
}

// The lead tune of the tilted stream, one phrase over the four chords (beat, length, note).
struct Note {
  double beat, length;
  int note;
};
const std::vector<Note> kTiltedTune = {
    {0, 1, 78},    {1, 0.5, 74},  {1.5, 0.5, 71}, {2, 1, 74},    {3, 1, 78},    {4, 1.5, 79},  {5.5, 0.5, 78},
    {6, 1, 76},    {7, 1, 74},    {8, 1.5, 81},   {9.5, 0.5, 78}, {10, 1, 74},  {11, 1, 69},   {12, 1, 73},
    {13, 1, 76},   {14, 1.5, 81}, {15.5, 0.5, 79}};

void RenderKeys(Stems& s) {
  // Plucked arpeggio: enters in the intro and opens with it, runs through the first stream.
  for (double b = 8; b < kCube; b += 0.25) {
    if (b >= 28 && b < kStream) continue;
    if (b >= 60 && b < 64) continue;
    const Chord& chord = b < kStream ? kStreamChords[static_cast<std::size_t>(b / 8) % 4]
                                     : ChordAt(kStreamChords, b, kStream, 4);
    const int step = static_cast<int>(std::lround(b * 4));
    const double bright = b < kStream ? 0.1 + 0.7 * (b - 8) / 20.0 : (b < 64 ? 0.6 : 0.8);
    const float gain = b < kStream ? static_cast<float>(0.05 + 0.1 * (b - 8) / 20.0) : 0.13f;
    Pluck(s.keys, BeatTime(b), ArpNote(chord, step), gain, step % 2 ? 0.45f : -0.45f, bright);
  }
  // Stabs on every flash from beat 65.
  for (double b = 65; b < kCube; b += 2) {
    std::vector<int> notes = ChordAt(kStreamChords, b, kStream, 4).notes;
    for (int& n : notes) n += 12;
    Stab(s.keys, BeatTime(b), notes, 0.3f);
  }
  // Bells under the fountain: quarters first, eighths once the bars start sliding.
  for (double b = kCube; b < 154; b += 0.5) {
    if (b < 112 && std::fmod(b, 1.0) != 0.0) continue;
    const Chord& chord = ChordAt(kCubeChords, b, kCube, 8);
    const int step = static_cast<int>(std::lround(b * 2));
    const int note = ArpNote(chord, step * 3) + 12;
    Bell(s.keys, BeatTime(b), note, b < 112 ? 0.09f : 0.07f, static_cast<float>(0.6 * std::sin(step * 1.3)));
  }
  // The tune of the tilted stream, an octave higher in its second half, with stabs on every
  // second beat there.
  for (double phrase = kTilted; phrase < 216; phrase += 16) {
    const int lift = phrase >= kSwing ? 12 : 0;
    for (const Note& n : kTiltedTune) {
      if (phrase + n.beat >= 216) break;
      Lead(s.keys, BeatTime(phrase + n.beat), BeatTime(n.length * 0.9), n.note + lift - 12, 0.16f);
    }
  }
  for (double b = kSwing + 1; b < 216; b += 2) {
    std::vector<int> notes = ChordAt(kTiltedChords, b, kTilted, 4).notes;
    for (int& n : notes) n += 12;
    Stab(s.keys, BeatTime(b), notes, 0.2f);
  }
  // The outro: the arpeggio comes back slowly and thins out.
  for (double b = kOutro; b < kEnd; b += 0.5) {
    const int step = static_cast<int>(std::lround(b * 2));
    const double f = (b - kOutro) / (kEnd - kOutro);
    Pluck(s.keys, BeatTime(b), ArpNote(kStreamChords[0], step), static_cast<float>(0.12 * (1.0 - f)),
          step % 2 ? 0.5f : -0.5f, 0.5 - 0.4 * f);
  }
}

// ---- effects ----------------------------------------------------------------------------

void RenderFx(Stems& s) {
  // Water drops while the bar floats on the water (every 900 ms, as in the picture).
  for (double t = 0.9; t < BeatTime(kStream); t += 0.9) {
    Drop(s.fx, t, 0.1f, static_cast<float>(0.5 * std::sin(t * 3.7)), 700.0 + 150.0 * std::sin(t * 1.9));
  }
  for (double t = BeatTime(kOutro) + 0.9; t < BeatTime(kEnd) + 4.0; t += 0.9) {
    const double f = std::min(1.0, (t - BeatTime(kOutro)) / 8.0);
    Drop(s.fx, t, static_cast<float>(0.1 * (1.0 - f)), static_cast<float>(0.5 * std::sin(t * 3.7)), 700.0);
  }
  // Risers into the white flash at beat 24 and through each strobe into the next scene.
  Riser(s.fx, BeatTime(16), BeatTime(8), 0.08f, 101);
  Riser(s.fx, BeatTime(24), BeatTime(8), 0.14f, 102);
  Riser(s.fx, BeatTime(56), BeatTime(8), 0.12f, 103);
  Riser(s.fx, BeatTime(88), BeatTime(8), 0.12f, 104);
  Riser(s.fx, BeatTime(148), BeatTime(12), 0.12f, 105);
  Riser(s.fx, BeatTime(208), BeatTime(16), 0.12f, 106);
  // Crashes and deep hits on the flashes that open scenes and halves.
  for (double b : {24.0, kStream, 48.0, kFlashes, 80.0, kCube, 128.0, kTilted, 176.0, kSwing, kOutro}) {
    Crash(s.fx, BeatTime(b), b == 24.0 ? 0.1f : 0.16f, Seed(b, 23));
  }
  for (double b : {24.0, kStream, kFlashes, kCube, kTilted, kSwing, kOutro}) Boom(s.drums, BeatTime(b), 0.45f);
  // A whoosh for every bar that slides in under the cube, peaking as it reaches the middle.
  for (double b = kSlides; b < kTilted - 1; b += 2) {
    Whoosh(s.fx, BeatTime(b), 0.3, 0.12f, Seed(b, 29), -0.6f);
  }
}

}  // namespace

Stems RenderStems(int threads) {
  const std::size_t frames = FrameAt(BeatTime(kTrackBeats));
  Stems s{Track(frames), Track(frames), Track(frames), Track(frames), Track(frames), Track(frames), {}};
  auto heavy = [&] {
    RenderPads(s);
    RenderKeys(s);
  };
  auto light = [&] {
    RenderDrums(s);
    RenderBass(s);
    RenderFx(s);
  };
  if (threads > 1) {
    std::thread worker(heavy);
    light();
    worker.join();
  } else {
    heavy();
    light();
  }
  return s;
}

Track MixSong(int threads) {
  Stems s = RenderStems(threads);
  const std::size_t frames = s.drums.Frames();

  const std::vector<float> duck = DuckCurve(frames, s.kickTimes, 0.6, kSecondsPerBeat * 0.8);
  const std::vector<float> lightDuck = DuckCurve(frames, s.kickTimes, 0.35, kSecondsPerBeat * 0.6);
  ApplyCurve(s.pads, duck);
  ApplyCurve(s.bass, lightDuck);
  PingPongDelay(s.keys, kSecondsPerBeat * 0.75, 0.35, 0.3);

  Track send(frames);
  send.Mix(s.pads, 0.5f);
  send.Mix(s.keys, 0.6f);
  send.Mix(s.snares, 0.35f);
  send.Mix(s.fx, 0.6f);
  Track wet = Reverb(send, 0.75, 0.5);

  Track mix(frames);
  mix.Mix(s.drums, 1.0f);
  mix.Mix(s.snares, 1.0f);
  mix.Mix(s.bass, 1.0f);
  mix.Mix(s.pads, 1.0f);
  mix.Mix(s.keys, 1.0f);
  mix.Mix(s.fx, 1.0f);
  mix.Mix(wet, 1.0f);

  // The outro fades over the demo's last 13 beats and leaves only the tail of the room.
  const std::size_t fadeFrom = FrameAt(BeatTime(kOutro)), fadeTo = FrameAt(BeatTime(kEnd));
  for (std::size_t i = fadeFrom; i < frames; ++i) {
    const double f = std::min(1.0, static_cast<double>(i - fadeFrom) / static_cast<double>(fadeTo - fadeFrom));
    const auto gain = static_cast<float>(std::pow(1.0 - f, 1.5) + 0.02 * (1.0 - f));
    mix.left[i] *= gain;
    mix.right[i] *= gain;
  }
  return mix;
}

}  // namespace compose
