/*
 * Samples go through libvorbis, which turns them into packets, and libogg, which gathers packets
 * into pages that are appended to one byte vector. The three header packets must enter the stream
 * before any audio. The main loop then feeds blocks and drains finished packets until the last
 * page is out.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace compose {
namespace {

constexpr int kSerialNumber = 0x51564F47;
constexpr long kBlockFrames = 1024;

// The page only points into memory owned by the stream, so its bytes are copied before the next
// libogg call.
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& interleaved, const VorbisSettings& settings) {
  std::vector<std::uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, settings.rate, settings.quality) != 0) {
    // Only `info` has been set up here, so only it is cleared.
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  if (!settings.title.empty()) vorbis_comment_add_tag(&comment, "TITLE", settings.title.c_str());

  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerialNumber);

  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);  // audio starts on a fresh page

  // A leftover single sample is ignored: five floats make two frames.
  const long frames = static_cast<long>(interleaved.size() / 2);
  long position = 0;
  bool endOfStream = false;
  while (!endOfStream) {
    const long n = std::min(kBlockFrames, frames - position);
    if (n > 0) {
      // libvorbis wants one array per channel, so the interleaved pairs are split here.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      const float* src = interleaved.data() + 2 * position;
      for (long i = 0; i < n; ++i) {
        buffer[0][i] = src[2 * i];
        buffer[1][i] = src[2 * i + 1];
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      position += n;
    } else {
      // Writing zero frames tells the encoder to finish; empty input gets here on the first round.
      vorbis_analysis_wrote(&dsp, 0);  // end of the samples
    }
    // One chunk may yield no block or several, so every stage is drained before more samples go
    // in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(page, out);
          if (ogg_page_eos(&page)) endOfStream = true;
        }
      }
    }
    // Guarantees that the loop ends even if no end-of-stream page came out, and writes what the
    // stream still holds.
    if (n <= 0 && !endOfStream) {
      while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
      endOfStream = true;
    }
  }

  // Taken down in reverse order of setup, as the block depends on `dsp` and `dsp` on `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace compose
