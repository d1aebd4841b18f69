#pragma once

namespace quillbox {

// Lets playbin pick the light decoders where they decode the same formats as the FFmpeg ones.
// Among elements of equal rank decodebin goes by name, so an MP3 got avdec_mp3 and with it the
// whole libav stack (some 30 MB of resident memory, more CPU per frame); MPEG-1/2 video got
// avdec_mpeg2video over libmpeg2. Formats only FFmpeg decodes (WMA, WMV, ...) still get it.
// Once per process, after gst_init.
void preferLightDecoders();

// Whether the next playbin to preroll plays MPEG audio with mpg123 (true) or leaves it to
// FFmpeg: mpg123audiodec asks for empty output buffers, with a critical warning each, on short
// MPEG-2 and 2.5 files. Each playbin sorts the decoders by rank once, at its first preroll.
void preferMpg123(bool preferred);

} // namespace quillbox
