#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::lv2_host
{

/** The inline-display extension as a host speaks it, declared here from its published layout. */
namespace inline_display
{
    inline constexpr const char* interfaceUri = "http://harrisonconsoles.com/lv2/inlinedisplay#interface";
    inline constexpr const char* queueDrawUri = "http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw";

    struct ImageSurface
    {
        unsigned char* data;
        int width, height, stride;
    };

    struct Interface
    {
        ImageSurface* (*render) (void* instance, uint32_t width, uint32_t maxHeight);
    };

    struct QueueDraw
    {
        void* handle;
        void (*queueDraw) (void* handle);
    };
}

/** The LV2 world with the built bundle loaded, as a host sees it. */
class World
{
public:
    World();
    ~World();

    const LilvPlugin* plugin() const { return velmora; }
    LilvWorld* lilvWorld() const { return world; }
    bool declaresExtensionData (const char* uri) const;
    bool declaresOptionalFeature (const char* uri) const;
    bool declaresRequiredFeature (const char* uri) const;

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* velmora = nullptr;
    LilvNode* bundle = nullptr;

    bool featureIn (LilvNodes* features, const char* uri) const;
};

/** One instance of the plug-in with the features a mixer offers (URID map, options with the block
    lengths, bounded block length) and a queue_draw that counts and notes where in the audio it was
    asked for. Stereo audio in blocks; the atom ports get an empty sequence and room for one. */
class Instance
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    explicit Instance (const World& world, bool offerQueueDraw = true);
    ~Instance();

    bool isReady() const { return instance != nullptr; }

    /** The inline-display interface, or nullptr. */
    const inline_display::Interface* inlineDisplay() const;
    inline_display::ImageSurface* render (uint32_t width, uint32_t maxHeight) const;

    /** A sine of a peak amplitude on both channels (0 for silence), in blocks. */
    void play (double seconds, double amplitude, double frequency = 1000.0);

    /** One block of the sine with these atoms (each whole, header first) at its start on the atom
        input; the atoms the plug-in wrote to its atom output. */
    std::vector<std::vector<uint8_t>> runBlock (const std::vector<std::vector<uint8_t>>& atoms, double amplitude, double frequency = 1000.0);

    /** What a window of this instance reaches it through: its URID map and its handle. */
    LV2_URID_Map* uridMapFeature() { return &uridMap; }
    LV2_Handle handle() const;

    /** Sample positions at which queue_draw was called. */
    std::vector<long> drawRequests() const;

private:
    LV2_URID map (const char* uri);
    static LV2_URID mapUri (LV2_URID_Map_Handle self, const char* uri);
    static void queueDraw (void* self);

    std::mutex mapLock;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map uridMap { this, &Instance::mapUri };
    int32_t maxBlock = block, minBlock = 1, nominalBlock = block;
    float sampleRateOption = static_cast<float> (rate);
    std::vector<LV2_Options_Option> options;
    inline_display::QueueDraw queueDrawFeature { this, &Instance::queueDraw };

    LilvInstance* instance = nullptr;
    std::vector<float> in[2], out[2];
    std::vector<uint64_t> atomIn, atomOut; // 8-byte aligned buffers
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    long position = 0;
    double phase = 0.0;

    mutable std::mutex requestsLock;
    std::vector<long> requests;
};

} // namespace velmora::lv2_host
