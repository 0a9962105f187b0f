#include "frame_grab.h"

#include "encoder_names.h"
#include "encoder_setup.h"
#include "filter_graph.h"
#include "input_file.h"
#include "libav_encoder.h"
#include "output_file.h"
#include "target_limits.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tulmek {
namespace {

// The picture format from the name: PNG and BMP when asked for, JPEG otherwise
// (callers often grab into temporary names without a picture extension).
std::string PictureEncoderFor(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png")
        return "png";
    if (ext == ".bmp")
        return "bmp";
    return "mjpeg";
}

// JPEG at a fine fixed quantiser: the picture is small and is scaled down afterwards.
constexpr double kJpegQuantiser = 2;

}  // namespace

FrameGrab::FrameGrab(const Options& options, const AVOutputFormat* format, ToolChannel& channel, StopControl& stop,
                     Watchdog& watchdog)
    : options_(options), format_(format), channel_(channel), stop_(stop), watchdog_(watchdog), reporter_(channel, stop) {}

int FrameGrab::Fail(const std::string& message) {
    channel_.Text(TextLevel::Error, stop_.aborted() ? stop_.ReasonText() : message);
    reporter_.End();
    return 1;
}

int FrameGrab::Run() {
    std::string error;
    auto input = InputFile::Open(options_.inputs.front(), stop_, &error);
    if (!input)
        return Fail(error);
    int index = input->BestStream(AVMEDIA_TYPE_VIDEO);
    if (index < 0)
        index = input->BestStream(AVMEDIA_TYPE_VIDEO, true);  // cover art beats nothing
    if (index < 0)
        return Fail("'" + input->path() + "' has no picture to grab");
    AVStream* stream = input->stream(index);
    auto decoder = Decoder::Open(input->context(), stream, std::max(options_.threads, 0), &error);
    if (!decoder)
        return Fail(error);
    input->DiscardAllBut({index});
    Adjustments notes;
    input->SeekTo(options_.startUs, &notes);

    // Decode up to the first frame at or after the time; keep the latest one in case
    // the file ends before it.
    const int64_t zero = input->ZeroIn(stream->time_base);
    FramePtr frame = MakeFrame();
    FramePtr chosen = MakeFrame();
    bool have = false, reached = false, draining = false;
    PacketPtr packet = MakePacket();
    while (!reached && !stop_.aborted()) {
        if (!draining) {
            int ret = input->ReadPacket(packet.get());
            if (ret < 0) {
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
        while ((ret = decoder->Receive(frame.get())) >= 0) {
            int64_t ts = frame->best_effort_timestamp;
            av_frame_unref(chosen.get());
            av_frame_move_ref(chosen.get(), frame.get());
            have = true;
            if (ts == AV_NOPTS_VALUE || ts >= zero) {
                reached = true;
                break;
            }
        }
        if (draining && !reached && ret != AVERROR(EAGAIN))
            break;  // drained
    }
    if (stop_.aborted())
        return Fail(stop_.ReasonText());
    if (!have)
        return Fail("no picture could be decoded from '" + input->path() + "'");

    // Encoder and layout.
    std::string requested = options_.video.codec.empty() ? PictureEncoderFor(options_.output) : options_.video.codec;
    EncoderChoice choice = ResolveEncoder(requested, AVMEDIA_TYPE_VIDEO, format_, options_.output, &error);
    if (!choice.valid() || !choice.codec)
        return Fail(error.empty() ? "no picture encoder" : error);
    VideoSource source;
    source.width = chosen->width;
    source.height = chosen->height;
    source.pixelFormat = static_cast<AVPixelFormat>(chosen->format);
    source.sampleAspect = av_guess_sample_aspect_ratio(input->context(), stream, chosen.get());
    VideoPlan plan;
    if (!PlanVideo(options_, source, choice, format_, &plan, &notes, &error))
        return Fail(error);
    VideoChain chain;
    chain.crop = plan.crop;
    chain.width = plan.width;
    chain.height = plan.height;
    chain.displayAspect = plan.displayAspect;
    chain.pixelFormat = plan.pixelFormat;
    chain.palette = plan.palette;
    chosen->pts = 0;
    auto graph = FilterGraph::CreateVideo(VideoInputOf(chosen.get(), AVRational{1, 25}, AVRational{25, 1}),
                                          DescribeVideoChain(chain), 0, &error);
    if (!graph)
        return Fail(error);
    if (graph->Push(chosen.get()) < 0 || graph->Push(nullptr) < 0 || graph->Pull(frame.get()) < 0)
        return Fail("cannot convert the picture");

    auto output = OutputFile::Create(format_, options_, &error);
    if (!output)
        return Fail(error);
    watchdog_.SetOutputPath(options_.output);
    int slot = output->ReserveStream();
    VideoLayout layout{graph->width(), graph->height(), graph->pixelFormat(), graph->sampleAspect(), {25, 1}};
    EncoderSetup setup;
    if (choice.id == AV_CODEC_ID_MJPEG)
        setup.quantiser = kJpegQuantiser;
    auto encoder = LibavEncoder::OpenVideo(choice.codec, layout, setup, false, &notes, &error);
    for (const std::string& note : notes)
        channel_.Text(TextLevel::Info, note);
    if (!encoder)
        return Fail(error);
    if (output->SetStream(slot, *encoder) < 0)
        return Fail("cannot describe the picture");
    reporter_.Begin(0);
    if (output->Start(&notes, &error) < 0)
        return Fail(error);
    frame->pts = 0;
    if (encoder->Send(frame.get()) < 0 || encoder->Send(nullptr) < 0)
        return Fail("cannot encode the picture");
    int ret;
    while ((ret = encoder->Receive(packet.get())) >= 0)
        if (output->Write(slot, packet.get(), encoder->timeBase()) < 0)
            return Fail("cannot write '" + options_.output + "'");
    if (output->Finish(&error) < 0)
        return Fail(error);
    reporter_.Update(0, output->bytesWritten());
    reporter_.End();
    return 0;
}

}  // namespace tulmek
