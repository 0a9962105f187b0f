/*
 * Grabs one picture from a video file and writes it as a still image. Run opens the input and
 * picks the best moving-picture stream, falling back to cover art. DecodeFrameAt then seeks and
 * decodes up to the start time. WritePicture plans the size, runs the frame through a filter graph
 * that turns it upright and converts it, and encodes it into the output file with a picture
 * encoder. Every failure goes through Fail, so Run returns 1 on failure and 0 on success.
 */
#include "frame_grab.h"

#include "encoder_names.h"
#include "encoder_setup.h"
#include "filter_graph.h"
#include "input_file.h"
#include "libav_encoder.h"
#include "output_file.h"
#include "target_limits.h"

#include "common/tools/display_orientation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

extern "C" {
#include <libavutil/display.h>
}

namespace tulmek {
namespace {

// The picture format from the name: PNG and BMP when asked for, JPEG otherwise
// (callers often grab into temporary names without a picture extension).
std::string PictureEncoderFor(const std::string& path) {
    // The extension is lowercased so that "shot.PNG" also gives "png"; a name without an extension
    // gives an empty string and falls through to "mjpeg".
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png")
        return "png";
    if (ext == ".bmp")
        return "bmp";
    return "mjpeg";
}

// How the picture is shown: the stream's display matrix, else one the decoder
// found in the frame. A cover picture is shown as stored.
tools::DisplayOrientation OrientationOf(const AVStream* stream, const AVFrame* frame) {
    // A cover picture keeps the default orientation, whatever matrix the stream carries.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return {};
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The stream's matrix is preferred; the frame's is used when the stream has none or its data
    // is shorter than a 3×3 matrix of int32 (36 bytes).
    if (!data || size < 9 * sizeof(int32_t)) {
        const AVFrameSideData* side = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
        data = side ? side->data : nullptr;
        size = side ? side->size : 0;
    }
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    int32_t matrix[9];
    // The matrix is copied into a local 3×3 array, the form OrientationFromDisplayMatrix takes.
    std::memcpy(matrix, data, sizeof matrix);
    return tools::OrientationFromDisplayMatrix(matrix);
}

// JPEG at a fine fixed quantiser: the picture is small and is scaled down afterwards.
constexpr double kJpegQuantiser = 2;

}  // namespace

FrameGrab::FrameGrab(const Options& options, const AVOutputFormat* format, ToolChannel& channel, StopControl& stop,
                     Watchdog& watchdog)
    : options_(options), format_(format), channel_(channel), stop_(stop), watchdog_(watchdog), reporter_(channel, stop) {}

int FrameGrab::Fail(const std::string& message) {
    // After an abort the stop's reason is reported instead of the caller's message, and the
    // progress report is ended either way.
    channel_.Text(TextLevel::Error, stop_.aborted() ? stop_.ReasonText() : message);
    reporter_.End();
    return 1;
}

int FrameGrab::Run() {
    std::string error;
    auto input = InputFile::Open(options_.inputs.front(), stop_, &error);
    if (!input)
        return Fail(error);
    // Without the flag, attached pictures are skipped, so cover art is chosen only when the file
    // has no moving picture.
    int index = input->BestStream(AVMEDIA_TYPE_VIDEO);
    if (index < 0)
        index = input->BestStream(AVMEDIA_TYPE_VIDEO, true);  // cover art beats nothing
    if (index < 0)
        return Fail("'" + input->path() + "' has no picture to grab");
    FramePtr frame = DecodeFrameAt(*input, index, &error);
    if (!frame)
        return Fail(error);
    if (!WritePicture(*input, index, frame.get(), &error))
        return Fail(error);
    reporter_.End();
    return 0;
}

FramePtr FrameGrab::DecodeFrameAt(InputFile& input, int index, std::string* error) {
    AVStream* stream = input.stream(index);
    // One frame needs no decoder threads: frame threading only delays it, and
    // grabs for a list of files run side by side anyway.
    auto decoder = Decoder::Open(input.context(), stream, options_.threads > 0 ? options_.threads : 1, error);
    if (!decoder)
        return nullptr;
    // Only the chosen stream is demuxed; the stream_index check below still keeps other packets
    // from the decoder.
    input.DiscardAllBut({index});
    Adjustments notes;
    // The indexed key-frame seek is tried first; SeekTo is the fallback and may leave a note when
    // it cannot seek.
    if (!input.SeekToIndexedKeyFrame(index, options_.startUs))
        input.SeekTo(options_.startUs, &notes);
    for (const std::string& note : notes)
        channel_.Text(TextLevel::Info, note);

    // The start time in the stream's time base: with a file start of 0, no offset, a start of 1 s
    // and a time base of 1/90000, zeroUs is 1 000 000 and start is 90000.
    const int64_t start = input.ZeroIn(stream->time_base);
    FramePtr frame = MakeFrame(), chosen = MakeFrame();
    PacketPtr packet = MakePacket();
    bool have = false, draining = false;
    while (!stop_.aborted()) {
        if (!draining) {
            // A failed read, the end of the file included, switches to draining once by sending
            // the null packet.
            if (input.ReadPacket(packet.get()) < 0) {
                draining = true;
                decoder->Send(nullptr);
            } else {
                stop_.NoteActivity();
                if (packet->stream_index == index)
                    decoder->Send(packet.get());
                av_packet_unref(packet.get());
            }
        }
        int ret;
        // Each decoded frame replaces the previous one in chosen, so if the file ends before the
        // start, chosen holds the last frame. The first frame at or after the start, or one
        // without a timestamp, is returned at once.
        while ((ret = decoder->Receive(frame.get())) >= 0) {
            const int64_t ts = frame->best_effort_timestamp;
            av_frame_unref(chosen.get());
            av_frame_move_ref(chosen.get(), frame.get());
            have = true;
            if (ts == AV_NOPTS_VALUE || ts >= start)
                return chosen;
        }
        // Before draining, EAGAIN only asks for the next packet; while draining, any other result,
        // normally AVERROR_EOF, means the decoder has nothing left.
        if (draining && ret != AVERROR(EAGAIN))
            break;  // the decoder is empty: the time is past the end
    }
    if (stop_.aborted())
        *error = stop_.ReasonText();
    else if (!have)
        *error = "no picture could be decoded from '" + input.path() + "'";
    // The last decoded frame is returned when the file ended before the start; null is returned
    // after an abort or when nothing decoded.
    return have && !stop_.aborted() ? std::move(chosen) : nullptr;
}

bool FrameGrab::WritePicture(const InputFile& input, int index, AVFrame* frame, std::string* error) {
    // An explicit video codec option wins over the guess from the output name.
    const std::string requested =
        options_.video.codec.empty() ? PictureEncoderFor(options_.output) : options_.video.codec;
    EncoderChoice choice = ResolveEncoder(requested, AVMEDIA_TYPE_VIDEO, format_, options_.output, error);
    if (!choice.valid() || !choice.codec) {
        // A message already set by ResolveEncoder is kept; only an empty one gets the generic
        // text.
        if (error->empty())
            *error = "no picture encoder";
        return false;
    }
    // The picture is made upright first; sizes are planned for the upright picture.
    const tools::DisplayOrientation orientation = OrientationOf(input.stream(index), frame);
    // At 90 or 270 degrees the sizes swap: a 1920×1080 frame becomes a 1080×1920 source, and a 4:3
    // sample aspect becomes 3:4.
    const bool sideways = orientation.rotation == 90 || orientation.rotation == 270;
    VideoSource source;
    source.width = sideways ? frame->height : frame->width;
    source.height = sideways ? frame->width : frame->height;
    source.pixelFormat = static_cast<AVPixelFormat>(frame->format);
    source.sampleAspect = av_guess_sample_aspect_ratio(input.context(), input.stream(index), frame);
    if (sideways && source.sampleAspect.num > 0 && source.sampleAspect.den > 0)
        source.sampleAspect = av_inv_q(source.sampleAspect);
    VideoPlan plan;
    Adjustments notes;
    if (!PlanVideo(options_, source, choice, format_, &plan, &notes, error))
        return false;

    // Crop, size and pixel format through the same filters as a conversion, without timing.
    VideoChain chain;
    chain.crop = plan.crop;
    chain.width = plan.width;
    chain.height = plan.height;
    chain.displayAspect = plan.displayAspect;
    chain.pixelFormat = plan.pixelFormat;
    chain.palette = plan.palette;
    // With a time base of 1/25 and 25 fps, pts 0 and the Close(1) below make the input exactly one
    // frame long.
    frame->pts = 0;
    std::string description = tools::UprightFilterChain(orientation);
    // The upright filters run before the crop, scale and format chain, joined by a comma only when
    // there are any.
    description += (description.empty() ? "" : ",") + DescribeVideoChain(chain);
    auto graph = FilterGraph::CreateVideo(VideoInputOf(frame, AVRational{1, 25}, AVRational{25, 1}), description, 0,
                                          error);
    FramePtr picture = MakeFrame();
    if (!graph)
        return false;
    // Push takes over the frame's reference, Close ends the input after one frame, and Pull gets
    // the single converted picture; any negative result fails the grab.
    if (graph->Push(frame) < 0 || graph->Close(1) < 0 || graph->Pull(picture.get()) < 0) {
        *error = "cannot convert the picture";
        return false;
    }

    auto output = OutputFile::Create(format_, options_, error);
    if (!output)
        return false;
    // The slot is reserved before the encoder exists; SetStream fills it once the encoder has
    // opened.
    const int slot = output->ReserveStream();
    // The encoder is laid out from what the graph produced, not from the plan, at a nominal 25
    // fps.
    VideoLayout layout{graph->width(), graph->height(), graph->pixelFormat(), graph->sampleAspect(), {25, 1}};
    EncoderSetup setup;
    // Only MJPEG gets the fixed quantiser; the encoder turns it into QSCALE mode.
    if (choice.id == AV_CODEC_ID_MJPEG)
        setup.quantiser = kJpegQuantiser;
    auto encoder = LibavEncoder::OpenVideo(choice.codec, layout, setup, false, &notes, error);
    for (const std::string& note : notes)
        channel_.Text(TextLevel::Info, note);
    if (!encoder || output->SetStream(slot, *encoder) < 0)
        return false;
    reporter_.Begin(0);
    if (output->Start(&notes, error) < 0)
        return false;
    watchdog_.SetOutputPath(options_.output);
    picture->pts = 0;
    PacketPtr packet = MakePacket();
    // The null frame right after the picture drains the encoder, so the Receive loop below ends
    // once every packet is out.
    if (encoder->Send(picture.get()) < 0 || encoder->Send(nullptr) < 0) {
        *error = "cannot encode the picture";
        return false;
    }
    while (encoder->Receive(packet.get()) >= 0) {
        if (output->Write(slot, packet.get(), encoder->timeBase()) < 0) {
            *error = "cannot write '" + options_.output + "'";
            return false;
        }
    }
    if (output->Finish(error) < 0)
        return false;
    // The final report carries the size of the written file.
    reporter_.Update(0, output->bytesWritten());
    return true;
}

}  // namespace tulmek
