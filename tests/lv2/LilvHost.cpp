/*
 * Loads the built plug-in bundle through lilv and runs the plug-in block by block, as a host
 * would. A World finds the plug-in; an Instance made from it offers the features, connects the
 * ports and activates, and needs that World to outlive it. From then on runBlock feeds sine and
 * atoms and collects the answers, while render goes straight to the plug-in's own drawing function
 * on the calling thread. The plug-in calls back through the map and queueDraw functions, whose
 * tables each have their own mutex.
 */
#include "LilvHost.h"

#include "support/BundleLocation.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace velmora::lv2_host
{

namespace
{
    constexpr const char* velmoraUri = "https://torresonante.com/plugins/velmora";
    // In bytes, and a multiple of eight, because the buffers are allocated as 64-bit words: 8192
    // bytes are 1024 words.
    constexpr size_t atomCapacity = 8192;
}

World::World() : world (lilv_world_new())
{
    // The closing slash is needed: LV2 resolves the names inside a bundle against its folder's
    // URI.
    const std::string path = velmora::test::lv2BundleFolder (VELMORA_LV2_BUNDLE) + "/";
    bundle = lilv_new_file_uri (world, nullptr, path.c_str());
    lilv_world_load_bundle (world, bundle);

    // The LV2 core, where the plug-in classes are declared, as hosts find it among the system's
    // bundles (Debian's lv2-dev).
    LilvNode* core = lilv_new_file_uri (world, nullptr, "/usr/lib/lv2/core.lv2/");
    lilv_world_load_bundle (world, core);
    lilv_node_free (core);
    // Specifications come after the bundles that announce them and before the classes, which are
    // read from the data loaded here.
    lilv_world_load_specifications (world);
    lilv_world_load_plugin_classes (world);

    LilvNode* uri = lilv_new_uri (world, velmoraUri);
    velmora = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);

    // The tests only see that there is no plug-in; which bundle was read says why.
    if (velmora == nullptr)
        std::fprintf (stderr, "no %s in the bundle %s\n", velmoraUri, path.c_str());
}

World::~World()
{
    lilv_node_free (bundle);
    lilv_world_free (world);
}

// Takes ownership of the collection and frees it, so callers can pass lilv's fresh result
// directly. A null collection counts as not having the feature.
bool World::featureIn (LilvNodes* features, const char* uri) const
{
    LilvNode* node = lilv_new_uri (world, uri);
    const bool found = features != nullptr && lilv_nodes_contains (features, node);
    lilv_node_free (node);
    lilv_nodes_free (features);
    return found;
}

bool World::declaresExtensionData (const char* uri) const { return velmora != nullptr && featureIn (lilv_plugin_get_extension_data (velmora), uri); }

bool World::declaresOptionalFeature (const char* uri) const { return velmora != nullptr && featureIn (lilv_plugin_get_optional_features (velmora), uri); }

bool World::declaresRequiredFeature (const char* uri) const { return velmora != nullptr && featureIn (lilv_plugin_get_required_features (velmora), uri); }

//==============================================================================
Instance::Instance (const World& world, bool offerQueueDraw)
{
    // Leaves the instance null, which isReady reports. render then gives nullptr, but play and
    // runBlock use the instance unchecked, so ask isReady first.
    if (world.plugin() == nullptr)
        return;

    const auto intType = map (LV2_ATOM__Int), floatType = map (LV2_ATOM__Float);
    // The options point at members, not copies, so the values live as long as the instance. The
    // all-zero entry ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &nominalBlock },
                { LV2_OPTIONS_INSTANCE, 0, map ("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float), floatType, &sampleRateOption },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature queueDraw { inline_display::queueDrawUri, &queueDrawFeature };
    // Without the draw request, its null ends the list one place early.
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, offerQueueDraw ? &queueDraw : nullptr, nullptr };

    instance = lilv_plugin_instantiate (world.plugin(), rate, features);

    if (instance == nullptr)
        return;

    // The plug-in keeps these addresses, so the vectors must not be resized after this. The port
    // numbers here and below have to match the order in the bundle's description.
    for (int c = 0; c < 2; ++c)
    {
        in[c].assign (block, 0.0f);
        out[c].assign (block, 0.0f);
        lilv_instance_connect_port (instance, static_cast<uint32_t> (c), in[c].data());
        lilv_instance_connect_port (instance, static_cast<uint32_t> (2 + c), out[c].data());
    }

    atomIn.assign (atomCapacity / 8, 0);
    atomOut.assign (atomCapacity / 8, 0);
    lilv_instance_connect_port (instance, 4, atomIn.data());
    lilv_instance_connect_port (instance, 5, atomOut.data());
    lilv_instance_connect_port (instance, 6, &latency);
    lilv_instance_connect_port (instance, 7, &freeWheeling);
    lilv_instance_connect_port (instance, 8, &enabled);
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        // Runs before the members are destroyed, so the buffers and callbacks still exist while
        // the plug-in shuts down.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

const inline_display::Interface* Instance::inlineDisplay() const
{
    return instance != nullptr ? static_cast<const inline_display::Interface*> (lilv_instance_get_extension_data (instance, inline_display::interfaceUri))
                               : nullptr;
}

inline_display::ImageSurface* Instance::render (uint32_t width, uint32_t maxHeight) const
{
    const auto* display = inlineDisplay();
    return display != nullptr ? display->render (lilv_instance_get_handle (instance), width, maxHeight) : nullptr;
}

void Instance::play (double seconds, double amplitude, double frequency)
{
    // Rounds up to whole blocks: 0.5 s is 24000 samples, which takes 47 blocks, or 24064 samples.
    for (long done = 0; done < static_cast<long> (seconds * rate); done += block)
        runBlock ({}, amplitude, frequency);
}

std::vector<std::vector<uint8_t>> Instance::runBlock (const std::vector<std::vector<uint8_t>>& atoms, double amplitude, double frequency)
{
    const auto sequence = map (LV2_ATOM__Sequence), chunk = map (LV2_ATOM__Chunk);

    for (size_t n = 0; n < block; ++n)
    {
        in[0][n] = in[1][n] = static_cast<float> (amplitude * std::sin (phase));
        // The phase carries over between blocks and calls, so the sine has no jump at a block's
        // edge.
        phase += 2.0 * 3.141592653589793 * frequency / rate;
    }

    // The atoms as events at the block's start, each padded to eight bytes; the whole output
    // buffer offered for the plug-in's messages.
    auto* input = reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data());
    // An atom's size leaves out its own header, so an empty sequence already counts the eight
    // bytes of its body.
    input->atom = { sizeof (LV2_Atom_Sequence_Body), sequence };
    input->body = { 0, 0 };

    for (const auto& atom : atoms)
    {
        // A time stamp precedes each atom. A 20-byte atom makes a 28-byte event, padded to 32.
        const auto eventSize = static_cast<uint32_t> (sizeof (int64_t) + atom.size());
        const auto padded = (eventSize + 7u) & ~7u;

        // Atoms that no longer fit are dropped, along with those after them.
        if (sizeof (LV2_Atom) + input->atom.size + padded > atomCapacity)
            break;

        auto* event = reinterpret_cast<uint8_t*> (input) + sizeof (LV2_Atom) + input->atom.size;
        // Clearing also sets the time stamp to zero, the block's first sample.
        std::memset (event, 0, padded);
        std::memcpy (event + sizeof (int64_t), atom.data(), atom.size());
        input->atom.size += padded;
    }

    auto* output = reinterpret_cast<LV2_Atom*> (atomOut.data());
    *output = { static_cast<uint32_t> (atomCapacity - sizeof (LV2_Atom)), chunk };

    lilv_instance_run (instance, block);
    // Moves on only after the run, so a draw request made during it is noted at the block's start:
    // 0, 512, 1024 and so on.
    position += block;

    std::vector<std::vector<uint8_t>> written;
    const auto* messages = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());

    // If the type is still the chunk set before the run, the plug-in wrote no sequence and the
    // result stays empty.
    if (messages->atom.type == sequence && messages->atom.size <= atomCapacity - sizeof (LV2_Atom))
        LV2_ATOM_SEQUENCE_FOREACH (messages, event)
        {
            const auto* bytes = reinterpret_cast<const uint8_t*> (&event->body);
            // Copies header and body without the time stamp, the same form that runBlock takes as
            // input.
            written.emplace_back (bytes, bytes + sizeof (LV2_Atom) + event->body.size);
        }

    return written;
}

LV2_Handle Instance::handle() const { return instance != nullptr ? lilv_instance_get_handle (instance) : nullptr; }

std::vector<long> Instance::drawRequests() const
{
    const std::lock_guard<std::mutex> locked (requestsLock);
    return requests;
}

LV2_URID Instance::map (const char* uri)
{
    const std::lock_guard<std::mutex> locked (mapLock);
    // Numbers start at 1 because LV2 reserves 0 for no URID. A URI seen before keeps its first
    // number, since emplace leaves an existing entry alone.
    auto [where, added] = urids.emplace (uri, static_cast<LV2_URID> (urids.size() + 1));
    return where->second;
}

LV2_URID Instance::mapUri (LV2_URID_Map_Handle self, const char* uri) { return static_cast<Instance*> (self)->map (uri); }

// The handle is the Instance itself, set in queueDrawFeature. The lock lets drawRequests copy the
// list while another thread is playing.
void Instance::queueDraw (void* self)
{
    auto* instance = static_cast<Instance*> (self);
    const std::lock_guard<std::mutex> locked (instance->requestsLock);
    instance->requests.push_back (instance->position);
}

} // namespace velmora::lv2_host
